#pragma once
// What every Qt program of the suite sets up right after creating its
// QApplication: message boxes as Qt boxes, and the font substitutions that
// stand in for the Windows fonts the programs are designed with.
#include "platform/display.h"

class QString;

namespace platform {

// With a display chosen off screen nobody could answer a box: boxes then go
// to standard error and take their default button.
void installQtPlatform(const DisplayChoice& display = {});

// "Century Gothic" -> "URW Gothic" (else "DejaVu Sans"), "Fixedsys" -> the
// system's fixed font. Called by installQtPlatform; tests call it alone.
void installFontSubstitutions();

// Text of data files as Qt text: UTF-8 when valid, else Latin-1.
QString textFromBytes(const char* bytes, long long size);

} // namespace platform
