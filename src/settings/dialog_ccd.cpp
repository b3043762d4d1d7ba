#include "settings/dialog_ccd.h"

#include "app/main_frame_state.h"
#include "app/undo_history.h"
#include "platform/message_port.h"
#include "platform/settings_port.h"
#include "store/camera_range.h"
#include "store/data.h"
#include "store/records.h"
#include "text/format.h"
#include "text/parse.h"

#include <cmath>
#include <optional>

namespace tavrix {
namespace {

constexpr char kCaptionPrefix[] = "ＣＣＤサイズ補正：";
constexpr char kSection[] = "CAMDAT";

// The boxes of each pair: x then y.
constexpr std::array<std::array<int, 2>, 2> kPairBoxes = {{
    {CDialog_CCD::kTopX, CDialog_CCD::kTopY},
    {CDialog_CCD::kBottomX, CDialog_CCD::kBottomY},
}};

std::string PixelText(int value) { return value < 0 ? std::string() : Format("%6i", value); }

}  // namespace

CDialog_CCD::CDialog_CCD(CMainFrameState* frame) : frame_(frame) {}

void CDialog_CCD::OpenWindow() {
  if (windowOpen_) {
    ActivateWindow();
    return;
  }
  windowOpen_ = true;
  // A new window's buttons say what a press does to their pair.
  for (size_t pair = 0; pair < locked_.size(); ++pair) {
    lockLabels_[pair] = locked_[pair] ? kUnlockLabel : kLockLabel;
  }
  if (window_ != nullptr) {
    window_->Create();
  }
}

void CDialog_CCD::SetPhoto(const std::string& photoName) {
  caption_ = kCaptionPrefix + photoName;
  photoName_ = photoName;
}

void CDialog_CCD::OnOpened(const std::string& photoName) {
  SetPhoto(photoName);
  Refresh();
}

void CDialog_CCD::OnPick(const std::string& photoName, int x, int y) {
  SetPhoto(photoName);
  Refresh();
  for (size_t pair = 0; pair < locked_.size(); ++pair) {
    if (!locked_[pair]) {
      texts_[static_cast<size_t>(kPairBoxes[pair][0])] = PixelText(x);
      texts_[static_cast<size_t>(kPairBoxes[pair][1])] = PixelText(y);
    }
  }
  Show();
}

void CDialog_CCD::Refresh() {
  PhotoEntry photo;
  std::string name = photoName_;
  if (frame_->store()->GetPhoto(-1, &name, &photo) != 0) {
    texts_[kFocal] = Format("%9.3f", photo.cf);
    texts_[kWidth] = Format("%9.3f", photo.cw);
    texts_[kHeight] = Format("%9.3f", photo.ch);
  }
  Show();
}

void CDialog_CCD::OnLockClicked(int pair) {
  if (pair != kTop && pair != kBottom) {
    return;
  }
  const size_t p = static_cast<size_t>(pair);
  if (!locked_[p]) {
    locked_[p] = true;
    lockLabels_[p] = kUnlockLabel;
  } else {
    texts_[static_cast<size_t>(kPairBoxes[p][0])].clear();
    texts_[static_cast<size_t>(kPairBoxes[p][1])].clear();
    locked_[p] = false;
    lockLabels_[p] = kRelockLabel;
  }
  Show();
}

bool CDialog_CCD::Compute(Result* result) {
  std::array<double, kDistance + 1> v{};
  bool valid = true;
  for (int box = kFocal; box <= kDistance; ++box) {
    const std::optional<double> number = ParseTypedDouble(texts_[static_cast<size_t>(box)]);
    valid = valid && number.has_value();
    v[static_cast<size_t>(box)] = number.value_or(0.0);
  }
  PhotoEntry photo;
  std::string name = photoName_;
  valid = valid && frame_->store()->GetPhoto(-1, &name, &photo) != 0;
  const double f = v[kFocal];
  const double L = v[kStaffLength];
  const double D = v[kDistance];
  // Focal length, staff and distance must be positive; a pixel may be 0 (the image's first row
  // or column) but not negative. Written so that a NaN fails every test.
  valid = valid && f > 0.0 && L > 0.0 && D > 0.0;
  for (int box = kTopX; box <= kBottomY; ++box) {
    valid = valid && v[static_cast<size_t>(box)] >= 0.0;
  }
  const double dx = v[kTopX] - v[kBottomX];
  const double dy = v[kTopY] - v[kBottomY];
  // Only a staff whose two ends are the same pixel has no length on the photo; a vertical or
  // horizontal one is the ordinary case.
  valid = valid && (dx != 0.0 || dy != 0.0);
  if (valid) {
    const double g = D - f * 0.001;  // staff to projection centre (m)
    const double d = std::sqrt(dx * dx + dy * dy);
    result->f = f;
    result->width = photo.imageWidth * f / g * L / d;
    result->height = photo.imageHeight * f / g * L / d;
    // A distance at or inside the focal length gives an infinite or negative size; a size the
    // camera file would save as 0.000 is no camera either.
    valid = HasValidCameraSize(result->f, result->width, result->height);
  }
  if (!valid) {
    frame_->messages()->ShowMessage(kInvalidInputMessage);
  }
  return valid;
}

void CDialog_CCD::ShowSize(const Result& result) {
  texts_[kWidth] = Format("%9.3f", result.width);
  texts_[kHeight] = Format("%9.3f", result.height);
  Show();
}

bool CDialog_CCD::OnCalculateClicked() {
  Result result;
  if (!Compute(&result)) {
    return false;
  }
  ShowSize(result);
  return true;
}

bool CDialog_CCD::OnRegistryClicked() {
  // The store's part can be undone; the default camera written to the registry stays written.
  const UndoStep step(frame_->undo(), "ＣＣＤサイズ補正", kUndoPhotoValues);
  Result result;
  if (!Compute(&result)) {
    return false;
  }
  ShowSize(result);
  CData* store = frame_->store();
  PhotoEntry photo;
  std::string name = photoName_;
  store->GetPhoto(-1, &name, &photo);
  photo.cf = result.f;
  photo.cw = result.width;
  photo.ch = result.height;
  photo.cx0 = result.width * 0.5;
  photo.cy0 = result.height * 0.5;
  if (store->UpdatePhoto(photoName_, photo) == 0) {
    return false;
  }
  if (SettingsPort* registry = frame_->registry()) {
    registry->WriteString(kSection, "cf", Format("%9.3f", photo.cf));
    registry->WriteString(kSection, "cw", Format("%9.3f", photo.cw));
    registry->WriteString(kSection, "ch", Format("%9.3f", photo.ch));
    registry->WriteString(kSection, "cx0", Format("%9.3f", photo.cx0));
    registry->WriteString(kSection, "cy0", Format("%9.3f", photo.cy0));
    frame_->messages()->ShowMessage(kRegisteredMessage);
  }
  frame_->CloseFiveToolDialogs();
  store->ProjectRecordedPoints(photoName_);
  frame_->RedrawAllPhotos();
  return true;
}

void CDialog_CCD::OnCloseClicked() { CloseWindow(); }

void CDialog_CCD::Show() {
  if (windowOpen_ && window_ != nullptr) {
    window_->ShowState();
  }
}

}  // namespace tavrix
