#include "settings/dialog_camdat.h"

#include "platform/message_port.h"
#include "platform/settings_port.h"
#include "store/camera_range.h"
#include "text/format.h"
#include "text/parse.h"

#include <optional>

namespace tavrix {
namespace {

// CDialog_CCD writes its computed size to a section of the same name, and ReadRegistryDefaults
// reads it back from here, so the two names must stay equal.
constexpr const char* kSection = "CAMDAT";

// The CameraSpec field of each value, in Value order.
constexpr std::array<double CameraSpec::*, CDialog_CAMDAT::kValueCount> kFields = {
    &CameraSpec::cf,
    &CameraSpec::cw,
    &CameraSpec::ch,
    &CameraSpec::x0,
    &CameraSpec::y0,
    &CameraSpec::k1,
    &CameraSpec::k2,
    &CameraSpec::k3,
    &CameraSpec::kp1,
    &CameraSpec::kp2,
    &CameraSpec::p1,
    &CameraSpec::p2,
    &CameraSpec::p3,
    &CameraSpec::p4,
    &CameraSpec::p5,
    &CameraSpec::p6,
    &CameraSpec::cx0,
    &CameraSpec::cy0};

// The registry keys, in Value order.
constexpr std::array<const char*, CDialog_CAMDAT::kValueCount> kKeys = {"cf",
                                                                        "cw",
                                                                        "ch",
                                                                        "x0",
                                                                        "y0",
                                                                        "k1",
                                                                        "k2",
                                                                        "k3",
                                                                        "kp1",
                                                                        "kp2",
                                                                        "p1",
                                                                        "p2",
                                                                        "p3",
                                                                        "p4",
                                                                        "p5",
                                                                        "p6",
                                                                        "cx0",
                                                                        "cy0"};

// The order in which the registry is written.
constexpr std::array<int, CDialog_CAMDAT::kValueCount> kRegistryOrder = {CDialog_CAMDAT::cf,
                                                                         CDialog_CAMDAT::cw,
                                                                         CDialog_CAMDAT::ch,
                                                                         CDialog_CAMDAT::cx0,
                                                                         CDialog_CAMDAT::cy0,
                                                                         CDialog_CAMDAT::x0,
                                                                         CDialog_CAMDAT::y0,
                                                                         CDialog_CAMDAT::k1,
                                                                         CDialog_CAMDAT::k2,
                                                                         CDialog_CAMDAT::k3,
                                                                         CDialog_CAMDAT::kp1,
                                                                         CDialog_CAMDAT::kp2,
                                                                         CDialog_CAMDAT::p1,
                                                                         CDialog_CAMDAT::p2,
                                                                         CDialog_CAMDAT::p3,
                                                                         CDialog_CAMDAT::p4,
                                                                         CDialog_CAMDAT::p5,
                                                                         CDialog_CAMDAT::p6};

// Registry defaults, as text, in Value order.
constexpr std::array<const char*, CDialog_CAMDAT::kValueCount> kDefaults = {"6.5",
                                                                            "7.066",
                                                                            "5.300",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "0.000000",
                                                                            "3.533",
                                                                            "2.650"};

// Focal length, sensor size and image centre show three decimals; the corrections six.
std::string FormatValue(int value, double number) {
  // Relies on the enum order: cf, cw, ch (0 to 2) and cx0, cy0 (16, 17) get three decimals, and 3
  // to 15 get six. That includes x0 and y0, although their label is in mm too.
  const bool millimetres = value <= CDialog_CAMDAT::ch || value >= CDialog_CAMDAT::cx0;
  return millimetres ? Format("%9.3f", number) : Format("%9.6f", number);
}

}  // namespace

// `registry` may be null, but `messages` may not: a refused camera is reported through it without
// a null check.
CDialog_CAMDAT::CDialog_CAMDAT(SettingsPort* registry, MessagePort* messages)
    : registry_(registry), messages_(messages) {}

void CDialog_CAMDAT::Open(const std::string& photoName, const CameraSpec& values) {
  photoName_ = photoName;
  caption_ = "カメラ諸元：" + photoName;
  // Keeps the full precision that the texts lose. A cf of 6.51234 shows as "    6.512", and
  // Values() then returns 6.512, while numbers_ still holds 6.51234 as the fallback.
  numbers_ = values;
  for (int value = 0; value < kValueCount; ++value) {
    texts_[value] = FormatValue(value, values.*kFields[value]);
  }
}

CameraSpec CDialog_CAMDAT::Values() const {
  // Starting from the last read numbers means a text that fails to parse simply leaves its field
  // alone: with cf last read as 6.5, the text "abc" yields 6.5. numbers_ itself is not changed
  // here.
  CameraSpec values = numbers_;
  for (int value = 0; value < kValueCount; ++value) {
    const std::optional<double> number = ParseTypedDouble(texts_[value]);
    if (number) {
      values.*kFields[value] = *number;
    }
  }
  return values;
}

bool CDialog_CAMDAT::ReadAndReformat() {
  const CameraSpec values = Values();
  // A camera length typed as a value that is not usable ("inf", "nan", "1e308") describes no
  // camera either, rather than falling back to the number the box held.
  bool usableSize = true;
  // Values() has already replaced an unusable entry by the old number, so the size check below
  // cannot see it. With "1e308" typed over a cw of 7.066, `values.cw` is 7.066 and would pass;
  // ParseDouble still returns the typed number, which is then refused. A text without any number
  // gives no `typed` and passes with the old value.
  for (const int value : {cf, cw, ch}) {
    const std::optional<double> typed = ParseDouble(texts_[value]);
    usableSize = usableSize && (!typed || IsUsableTypedNumber(*typed));
  }
  // Must come before the first assignment to numbers_ or texts_, so that a refusal leaves both as
  // they were.
  if (!usableSize || !HasValidCameraSize(values.cf, values.cw, values.ch)) {
    messages_->ShowMessage(kInvalidCameraMessage);
    return false;
  }
  // From here on the typed values are the new fallback, unrounded, while the texts below show them
  // rounded.
  numbers_ = values;
  for (int value = 0; value < kValueCount; ++value) {
    texts_[value] = FormatValue(value, numbers_.*kFields[value]);
  }
  // The image centre is always the middle of the sensor, whatever it held.
  texts_[cx0] = Format("%9.3f", numbers_.cw * 0.5);
  texts_[cy0] = Format("%9.3f", numbers_.ch * 0.5);
  // The fallback has to follow the two texts just set, or it would keep the former centre. For a
  // cw of 7.066 and a ch of 5.3 the centre is 3.533 and 2.650.
  numbers_.cx0 = numbers_.cw * 0.5;
  numbers_.cy0 = numbers_.ch * 0.5;
  return true;
}

bool CDialog_CAMDAT::OnOkClicked() { return ReadAndReformat(); }

void CDialog_CAMDAT::OnRegistryClicked() {
  // The order of the two tests matters: ReadAndReformat runs even without a registry, so the texts
  // are still reformatted and a bad size is still reported.
  if (!ReadAndReformat() || registry_ == nullptr) {
    return;
  }
  for (const int value : kRegistryOrder) {
    // Writes the freshly formatted text, padding included: a cf of 6.5 is stored as "    6.500".
    registry_->WriteString(kSection, kKeys[value], texts_[value]);
  }
  messages_->ShowMessage("レジストリに記録しました！");
}

void CDialog_CAMDAT::OnDefaultsClicked() {
  // Covers the thirteen values from x0 to p6, which must stay adjacent in the enum. numbers_ is
  // untouched, so until a button parses the texts, an unreadable correction still falls back to
  // its earlier number.
  for (int value = x0; value <= p6; ++value) {
    texts_[value] = Format("%9.6f", 0.0);
  }
}

void CDialog_CAMDAT::SetExifCamera(const ExifCamera& camera) {
  exifCamera_ = camera;
  // The line is built once here, so ExifLine() can hand out a reference to it.
  exifLine_ = ExifCameraLine(camera);
}

void CDialog_CAMDAT::OnExifClicked() {
  // Without a source the camera's numbers mean nothing and must not reach the boxes.
  if (!ExifButtonEnabled()) {
    return;
  }
  texts_[cf] = Format("%9.3f", exifCamera_.cf);
  texts_[cw] = Format("%9.3f", exifCamera_.cw);
  texts_[ch] = Format("%9.3f", exifCamera_.ch);
  texts_[cx0] = Format("%9.3f", exifCamera_.cw * 0.5);
  texts_[cy0] = Format("%9.3f", exifCamera_.ch * 0.5);
  // Zeroing the corrections keeps those of the former camera from being combined with the new
  // size.
  for (int value = x0; value <= p6; ++value) {
    texts_[value] = Format("%9.6f", 0.0);
  }
}

CameraSpec CDialog_CAMDAT::ReadRegistryDefaults(const SettingsPort* registry) {
  CameraSpec values;
  for (int value = 0; value < kValueCount; ++value) {
    // The defaults are texts in both cases, so a null registry and an absent key take the same
    // parsing path below.
    const std::string text = registry == nullptr
                                 ? std::string(kDefaults[value])
                                 : registry->ReadString(kSection, kKeys[value], kDefaults[value]);
    const std::optional<double> number = ParseTypedDouble(text);
    // The default is dereferenced without a check, so every entry of kDefaults must hold a number.
    // Each key falls back on its own: an unreadable "cw" gives 7.066 while the other keys keep
    // what was stored. cx0 and cy0 come from their own keys here and are not derived from cw and
    // ch.
    values.*kFields[value] = number ? *number : *ParseDouble(kDefaults[value]);
  }
  return values;
}

}  // namespace tavrix
