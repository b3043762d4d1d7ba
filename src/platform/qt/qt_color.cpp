// The colour conversions of qt_color_port.h, apart from the colour chooser so that painting code
// built without Qt Widgets (the command line's printing) can use them.
#include "platform/qt/qt_color_port.h"

namespace tavrix {

QColor ToQColor(int color) {
  return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

int FromQColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace tavrix
