#pragma once
// A Glimmet whose windows are drawn where nobody sees them (the display was
// chosen off screen): a job's modal window is answered the way Enter answers
// it, and what it said goes to standard error, as message boxes do then.
// Without this a verb run would wait for ever for a click nobody can give.
class QDialog;

namespace logo_preparation {

// Writes the window's title and texts to standard error and clicks the
// button that has the focus when the window opens (the first enabled one):
// accepting a preview only when its accept button is enabled. A window
// still open after that is closed as by Escape.
void answerUnseenWindow(QDialog& dialog);

} // namespace logo_preparation
