#pragma once
// The designed places of the four zoom views' controls, in pixels of the
// client area. Controls placed below or right of the client area exist and
// take the focus in turn, but are never seen.
#include <QPoint>
#include <QSize>

namespace composer {

struct ZoomLayout {
    const char* caption;
    QSize client;              // the visible client area (the window's set size less frame and caption)
    QPoint canvas;             // Picture2's outer top-left
    QSize labelBox;            // Label1 to Label3
    int label2Width;           // Label2 may be wider than the other two
    int selectorTops[4];       // Label4 to Label7, left 32, 113 wide
    int selectorHeight;
    bool centuryGothicSelectors;  // else the window's default font
    bool hasZoomIn;
    QPoint command9;           // zoom in, 89 x 33
    const char* command9Caption;
    QPoint command10;          // zoom out, 97 x 33
    const char* command10Caption;
    QPoint command2;           // nudge up; the other three around it
    bool instructionsInView;   // Label8 and Label10 shown on yellow
    QPoint label10;
    QPoint label8;
};

// view is 1 to 4 for Sub1 to Sub4.
const ZoomLayout& zoomLayout(int view);

} // namespace composer
