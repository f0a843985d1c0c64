#pragma once
// The character set of a font face in the Windows numbering that the
// composer keeps per text line (0 ANSI, 2 symbol, 128 Shift-JIS, ...). Qt
// draws without character sets; the number is what the font system says the
// face is for.
#include <QFont>
#include <QString>

namespace composer {

// The set of the face that the font resolves to.
int characterSetOf(const QFont& font);
// The set of the face that the family name at the default size resolves to.
int characterSetOf(const QString& family);

} // namespace composer
