#pragma once
// Internal to the platform (includes Qt): the bridge between the window layer and GDI.
// A window's device context draws into the window's back buffer; the window layer makes
// the DC with CreateSurfaceDC and gives it back with ReleaseSurfaceDC.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/wintypes.h"

namespace platform::gdi {

struct WindowSurface {
    QImage* image = nullptr; // the back buffer (QImage::Format_RGB32), owned by the window
    QPoint origin;           // where client (0,0) lies in the image
    QRegion clip;            // in client coordinates; empty means the whole client area
    HWND hwnd = 0;           // the window, for WindowFromDC
    std::function<void(const QRect&)> damaged; // pixels changed (image coordinates)
    QSize client; // size of the client area; empty: up to the image's right and bottom edge
};

HDC CreateSurfaceDC(const WindowSurface& surface);
void ReleaseSurfaceDC(HDC dc);

} // namespace platform::gdi

namespace platform::gdi {

// What a font is drawn with, for widgets that draw their text with Qt: the same face file
// family, size in pixels and style as GDI's text.
struct FontChoice {
    QString family;
    double emPixels = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};
FontChoice fontChoice(HFONT font);

} // namespace platform::gdi
