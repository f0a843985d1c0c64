#pragma once
// What every Qt program of the suite sets up right after creating its
// QApplication: message boxes as Qt boxes, and the font substitutions that
// stand in for the Windows fonts the programs are designed with.
#include <string>

#include "platform/display.h"
#include "platform/result.h"

class QString;

namespace platform {

// Call right after the QApplication is created. When Qt could not connect
// to the display that chooseDisplay found (it went away, or takes no more
// clients) and fell back off screen: an unattended run goes on off screen
// (QT_QPA_PLATFORM=offscreen then, for the programs it starts too); any
// other start is not usable, `reason` saying why. Otherwise QT_QPA_PLATFORM
// is as it was. Returns display.usable.
bool confirmDisplay(DisplayChoice& display);

// Numbers in the "C" locale again (LC_NUMERIC), whatever the user's. With a
// display chosen off screen nobody could answer a box: boxes then go to
// standard error and take their default button.
void installQtPlatform(const DisplayChoice& display = {});

// "Century Gothic" -> "URW Gothic" (else "DejaVu Sans"), "Fixedsys" -> the
// system's fixed font. Called by installQtPlatform; tests call it alone.
void installFontSubstitutions();

// How the bytes of a data file became text.
enum class TextEncoding {
    Utf8,         // they were valid UTF-8
    AnsiCodePage, // they were not: each byte is one character of the PC's code page
};

// Text of data files as Qt text: UTF-8 when valid, else the PC's ANSI code
// page (platform/ansi_code_page.h); used, when given, tells which.
QString textFromBytes(const char* bytes, long long size, TextEncoding* used = nullptr);

// The bytes of text in encoding, so that text read with textFromBytes is
// written back byte for byte. A character the code page cannot hold is an
// error naming it and its line (lines end with LF); the text is never
// written in another encoding instead, since every byte of the file would
// change with it.
Result<std::string> bytesFromText(const QString& text, TextEncoding encoding);

} // namespace platform
