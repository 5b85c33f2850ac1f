#pragma once
// Test helper (includes Qt): a window surface on a QImage of its own, with a DC on it, so
// tests read the pixels the drawing calls produced.

#include <QImage>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

struct Canvas {
    QImage image;
    WindowSurface surface;
    HDC dc = 0;
    std::vector<QRect> damaged;

    Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255), QPoint origin = {})
        : image(width, height, QImage::Format_RGB32) {
        image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
        surface.image = &image;
        surface.origin = origin;
        surface.damaged = [this](const QRect& r) { damaged.push_back(r); };
        dc = CreateSurfaceDC(surface);
    }
    ~Canvas() { ReleaseSurfaceDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Pixel in image coordinates as a COLORREF.
    COLORREF at(int x, int y) const {
        QRgb p = image.pixel(x, y);
        return RGB(static_cast<BYTE>(qRed(p)), static_cast<BYTE>(qGreen(p)),
                   static_cast<BYTE>(qBlue(p)));
    }
    void set(int x, int y, COLORREF c) {
        image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
    int count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += at(x, y) == c;
        return n;
    }
};

} // namespace platform::gdi
