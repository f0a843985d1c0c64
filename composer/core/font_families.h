#pragma once
// The names the font list offers: font families as a user knows them.
#include <QStringList>

namespace composer {

// The families of the font database in its order, each once and without the
// foundry ("URW Gothic [UKWN]") the database appends to a family that more
// than one foundry supplies: a name with a foundry is one no user types and
// no other program on the system shows.
QStringList userFontFamilies(const QStringList& databaseFamilies);

} // namespace composer
