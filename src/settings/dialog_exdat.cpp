/*
 * Turns the six orientation numbers into box texts and back. Opening keeps the numbers beside
 * their texts, and reading back falls to them box by box. One table of member pointers, indexed by
 * box, serves the loops.
 */
#include "settings/dialog_exdat.h"

#include "text/format.h"
#include "text/parse.h"

#include <optional>

namespace tavrix {
namespace {

// The ExteriorOrientation field of each value, in Value order.
constexpr std::array<double ExteriorOrientation::*, CDialog_ExDAT::kValueCount> kFields = {
    &ExteriorOrientation::X0,
    &ExteriorOrientation::Y0,
    &ExteriorOrientation::Z0,
    &ExteriorOrientation::omega,
    &ExteriorOrientation::phi,
    &ExteriorOrientation::kappa};

// Positions in metres show three decimals; angles in degrees four.
std::string FormatValue(int value, double number) {
  // Relies on the enum order: indices 0 to 2 are positions, so a Y0 of -15 becomes "  -15.000",
  // while an omega of -90 becomes " -90.0000".
  return value <= CDialog_ExDAT::Z0 ? Format("%9.3f", number) : Format("%9.4f", number);
}

}  // namespace

ExteriorOrientation InitialExteriorOrientation() {
  ExteriorOrientation exterior;
  exterior.X0 = 0.0;
  exterior.Y0 = -15.0;
  exterior.Z0 = 1.5;
  exterior.omega = -90.0;
  exterior.phi = 0.0;
  exterior.kappa = 0.0;
  return exterior;
}

void CDialog_ExDAT::Open(const std::string& photoName, const ExteriorOrientation& values) {
  photoName_ = photoName;
  caption_ = "外部標定要素：" + photoName;
  opened_ = values;
  for (int value = 0; value < kValueCount; ++value) {
    texts_[value] = FormatValue(value, values.*kFields[value]);
  }
}

ExteriorOrientation CDialog_ExDAT::Values() const {
  // Starting from opened_ gives each unreadable box its fallback; the loop overwrites only what
  // parses.
  ExteriorOrientation values = opened_;
  for (int value = 0; value < kValueCount; ++value) {
    const std::optional<double> number = ParseTypedDouble(texts_[value]);
    if (number) {
      values.*kFields[value] = *number;
    }
  }
  return values;
}

void CDialog_ExDAT::OnDefaultsClicked() {
  // opened_ stays untouched, so a box made unreadable afterwards falls back to its opening value,
  // not to the default.
  const ExteriorOrientation initial = InitialExteriorOrientation();
  for (int value = 0; value < kValueCount; ++value) {
    texts_[value] = FormatValue(value, initial.*kFields[value]);
  }
}

}  // namespace tavrix
