#pragma once
// Where the command sender's windows stand: sizes given in twips, centred on
// the screen, or moved out of sight for a run that shows nothing.
#include <string>

class QWidget;
class QString;

namespace command_sender::app {

// Sets the fixed size of a window from twips.
void setSizeInTwips(QWidget& window, int widthTwips, int heightTwips);
// Places a widget inside its parent by twips.
void placeInTwips(QWidget& widget, int leftTwips, int topTwips, int widthTwips, int heightTwips);
// left = (screen width - window width) / 2, top likewise.
void centreOnScreen(QWidget& window);
// Left and top 100 twips beyond the screen's width and height.
void moveOffScreen(QWidget& window);
// A text of the settings file as a widget text.
QString qtText(const std::string& text);
std::string stdText(const QString& text);

} // namespace command_sender::app
