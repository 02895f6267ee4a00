/*
 * Grabs part of the X screen into a wxImage by reading the root window's pixels over its own
 * display connection. It returns an empty image when no display opens or the area lies off screen.
 */
#include "support/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace test {

wxImage CaptureScreen(const wxRect& rect) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return wxImage();
  const Window root = DefaultRootWindow(display);
  XWindowAttributes screen;
  XGetWindowAttributes(display, root, &screen);
  // The rectangle is clipped to the screen, so x -10 with width 100 becomes x 0 with width 90.
  const int x = std::max(0, rect.x), y = std::max(0, rect.y);
  const int width = std::min(rect.GetRight() + 1, screen.width) - x;
  const int height = std::min(rect.GetBottom() + 1, screen.height) - y;
  wxImage image;
  if (width > 0 && height > 0) {
    if (XImage* pixels = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap)) {
      image.Create(width, height);
      for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
          const unsigned long pixel = XGetPixel(pixels, column, row);
          // The shifts move masks at bits 16 and 8 down to the range 0..255.
          image.SetRGB(column, row, (pixel & pixels->red_mask) >> 16,
                       (pixel & pixels->green_mask) >> 8, pixel & pixels->blue_mask);
        }
      XDestroyImage(pixels);
    }
  }
  XCloseDisplay(display);
  return image;
}

}  // namespace test
