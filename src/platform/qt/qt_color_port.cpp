#include "platform/qt/qt_color_port.h"

#include <QColorDialog>

namespace tavrix {

QtColorPort::QtColorPort(QWidget* parent) : parent_(parent) {}

std::optional<int> QtColorPort::ChooseColor(int current) {
  const QColor chosen = QColorDialog::getColor(ToQColor(current), parent_);
  if (!chosen.isValid()) {
    return std::nullopt;
  }
  return FromQColor(chosen);
}

QColor ToQColor(int color) {
  return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

int FromQColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

}  // namespace tavrix
