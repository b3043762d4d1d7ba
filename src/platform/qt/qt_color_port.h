#pragma once

#include "platform/color_port.h"

#include <QColor>

#include <optional>

class QWidget;

namespace tavrix {

// The standard colour chooser (QColorDialog), modal to `parent`.
class QtColorPort final : public ColorPort {
 public:
  // `parent` (may be null) is not owned and outlives the port.
  explicit QtColorPort(QWidget* parent);

  std::optional<int> ChooseColor(int current) override;

 private:
  QWidget* parent_;
};

// Converts an RGB int of the core (red in the lowest byte, green next, blue third) to a QColor.
QColor ToQColor(int color);
// Converts a QColor to the core's RGB int.
int FromQColor(const QColor& color);

}  // namespace tavrix
