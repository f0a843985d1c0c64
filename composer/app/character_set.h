#pragma once
// The character set of a font face in the Windows numbering that the
// composer keeps per text line (0 ANSI, 2 symbol, 128 Shift-JIS, ...). Qt
// draws without character sets; the number is what the font system says the
// face is for.
#include <QString>

namespace composer {

int characterSetOf(const QString& family);

} // namespace composer
