/*
 * Opens Qt's colour dialog on a core colour; an invalid QColor, Qt's sign of cancelling, becomes
 * an empty result.
 */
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

}  // namespace tavrix
