/*
 * Decides whether an orientation can run on the registered photos and, if it can, runs it.
 * RunAnalysis calls CheckAnalysisPreconditions, which copies the photos' control points out of the
 * store once and hands that snapshot to one of three checks, chosen by the selection flags. A
 * check stops at its first failure, shows the reason through Refuse and leads to kRefused;
 * otherwise the admitted kind picks the orientation to start. The checks themselves only read the
 * store.
 */
#include "tools/analysis_preconditions.h"

#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "store/records.h"
#include "text/format.h"
#include "tools/orientation_run.h"

#include <array>
#include <vector>

namespace tavrix {
namespace {

constexpr char kChoosePhotoMessage[] = "いずれかの写真を選択してください！";
constexpr char kTwoPhotosMessage[] = "２枚の画像が必要です！";
constexpr char kTwoOrMorePhotosMessage[] = "２枚以上の画像が必要です！";
// The point counts in this message and the next are fixed text, so they have to change together
// with kCalibrationPoints and kSinglePhotoPoints.
constexpr char kFivePlaneAndHeightMessage[] = "平面標高基準点を５点以上設定してください！";
constexpr char kThreePlaneAndHeightMessage[] = "平面標高基準点を３点以上設定してください！";
// Takes the photo name, then the point number. CheckRelative uses it directly and the last row of
// kReferenceChecks shares it.
constexpr char kUnreferencedPassPointFormat[] =
    "「%s」のNo.%2iのパスポイントは他写真で参照されていません！";

// The refusal text in CheckRelative spells this number out as ５点, so the two must agree.
constexpr int kRelativePassPoints = 5;
constexpr int kSinglePhotoPoints = 3;
constexpr int kCalibrationPoints = 5;

// The kinds whose points must be seen on another photo, with the message of each.
struct ReferenceCheck {
  ControlPointKind kind;
  const char* format;
};
// Row order decides which problem of a photo is reported first. PlaneAndHeight has no row, so such
// points may be registered on one photo alone. Each format must accept the photo name and then the
// number.
constexpr ReferenceCheck kReferenceChecks[] = {
    {ControlPointKind::Plane, "「%s」のNo.%2iの平面基準点は他写真で参照されていません！"},
    {ControlPointKind::Height, "「%s」のNo.%2iの標高基準点は他写真で参照されていません！"},
    {ControlPointKind::XOnly, "「%s」のNo.%2iの基準点Xは他写真で参照されていません！"},
    {ControlPointKind::XZ, "「%s」のNo.%2iの基準点XZは他写真で参照されていません！"},
    {ControlPointKind::YZ, "「%s」のNo.%2iの基準点YZは他写真で参照されていません！"},
    {ControlPointKind::PassPoint, kUnreferencedPassPointFormat},
};

// The control points of one registered photo.
struct PhotoPoints {
  std::string name;
  int count = 0;
  std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
  KindLists lists{};

  int ListCount(ControlPointKind kind) const { return lists[KindIndex(kind)].count; }
  // The lists hold indices into points, not point numbers, so k must be below ListCount(kind).
  int Number(ControlPointKind kind, int k) const {
    return points[lists[KindIndex(kind)].indices[k]].number;
  }
  bool HasNumber(ControlPointKind kind, int number) const {
    for (int k = 0; k < ListCount(kind); ++k) {
      if (Number(kind, k) == number) {
        return true;
      }
    }
    return false;
  }
};

// Every registered photo in slot order.
std::vector<PhotoPoints> RegisteredPhotos(const CData& store) {
  std::vector<PhotoPoints> photos;
  for (int slot = 0; slot < StoreLimits::maxPhotos; ++slot) {
    PhotoPoints photo;
    // The first slot that gives no points ends the scan, so photos[i] is the photo of slot i.
    // CheckSinglePhoto relies on this when it indexes the result with a slot.
    if (store.GetControlPoints(slot, &photo.name, &photo.count, &photo.points, &photo.lists) == 0) {
      break;
    }
    photos.push_back(photo);
  }
  return photos;
}

// Gives false in each case so that a check can show its message and fail in one return statement.
// With a null port the refusal still happens, only silently.
bool Refuse(MessagePort* messages, const std::string& text) {
  if (messages != nullptr) {
    messages->ShowMessage(text);
  }
  return false;
}

// Whether `number` is in the list of `kind` of some photo other than photos[self].
bool ReferencedElsewhere(const std::vector<PhotoPoints>& photos,
                         std::size_t self,
                         ControlPointKind kind,
                         int number) {
  // The photo itself is skipped because it holds the number being looked up and would otherwise
  // confirm its own point. The same number under another kind does not count as a reference.
  for (std::size_t other = 0; other < photos.size(); ++other) {
    if (other != self && photos[other].HasNumber(kind, number)) {
      return true;
    }
  }
  return false;
}

bool CheckRelative(const CData& store,
                   const std::string& currentPhoto,
                   const std::vector<PhotoPoints>& photos,
                   MessagePort* messages) {
  // Exactly two photos are needed, not at least two: the loop below finds the partner of photo p
  // as 1 - p.
  if (photos.size() != 2) {
    return Refuse(messages, kTwoPhotosMessage);
  }
  if (store.SlotOf(currentPhoto) < 0) {
    return Refuse(messages, kChoosePhotoMessage);
  }
  for (std::size_t p = 0; p < photos.size(); ++p) {
    const PhotoPoints& photo = photos[p];
    if (photo.ListCount(ControlPointKind::PassPoint) < kRelativePassPoints) {
      return Refuse(
          messages,
          "「" + photo.name + "」でパスポイント数が不足しています。５点以上設定してください！");
    }
    for (int k = 0; k < photo.ListCount(ControlPointKind::PassPoint); ++k) {
      const int number = photo.Number(ControlPointKind::PassPoint, k);
      // Both photos take their turn as p, so a pass point missing on either side is found. With
      // pass points 1 to 5 on one photo and 1 to 6 on the other, both pass the count test, but
      // number 6 is refused on the second.
      if (!photos[1 - p].HasNumber(ControlPointKind::PassPoint, number)) {
        return Refuse(messages, Format(kUnreferencedPassPointFormat, photo.name.c_str(), number));
      }
    }
  }
  return true;
}

bool CheckSinglePhoto(const CData& store,
                      const std::string& currentPhoto,
                      const std::vector<PhotoPoints>& photos,
                      bool internalOrientation,
                      MessagePort* messages) {
  const int slot = store.SlotOf(currentPhoto);
  if (slot < 0) {
    return Refuse(messages, kChoosePhotoMessage);
  }
  // Indexing by slot is valid because RegisteredPhotos keeps slot order without gaps. Only the
  // current photo is examined; the others have no influence on this check.
  const int planeAndHeight = photos[slot].ListCount(ControlPointKind::PlaneAndHeight);
  if (internalOrientation) {
    // Refuse runs only when the count is too small, and its false becomes the result.
    return planeAndHeight >= kCalibrationPoints || Refuse(messages, kFivePlaneAndHeightMessage);
  }
  return planeAndHeight >= kSinglePhotoPoints || Refuse(messages, kThreePlaneAndHeightMessage);
}

// A photo has enough control points with three plane-and-height points; or two and two other
// control points; or one with a plane, an X-Z and a Y-Z point. Pass points do not count.
bool EnoughControlPoints(const PhotoPoints& photo) {
  // Two plane-and-height points with one Plane and one Height point pass (A = 2, sum 2). One with
  // a Plane and two XZ points fails, since the last case needs a YZ point and does not accept a
  // substitute.
  const int A = photo.ListCount(ControlPointKind::PlaneAndHeight);
  const int P = photo.ListCount(ControlPointKind::Plane);
  const int H = photo.ListCount(ControlPointKind::Height);
  const int X1 = photo.ListCount(ControlPointKind::XOnly);
  const int XZ = photo.ListCount(ControlPointKind::XZ);
  const int YZ = photo.ListCount(ControlPointKind::YZ);
  return A >= 3 || (A == 2 && P + H + X1 + XZ + YZ >= 2) ||
         (A == 1 && P >= 1 && XZ >= 1 && YZ >= 1);
}

bool CheckSimultaneous(const CData& store,
                       const std::string& currentPhoto,
                       const std::vector<PhotoPoints>& photos,
                       MessagePort* messages) {
  if (photos.size() < 2) {
    return Refuse(messages, kTwoOrMorePhotosMessage);
  }
  if (store.SlotOf(currentPhoto) < 0) {
    return Refuse(messages, kChoosePhotoMessage);
  }
  for (std::size_t p = 0; p < photos.size(); ++p) {
    const PhotoPoints& photo = photos[p];
    // The count comes before the references, so a photo short of points is reported as such even
    // if its points are also unreferenced elsewhere. Photos are taken in slot order, and a later
    // photo is not looked at until the earlier ones pass.
    if (!EnoughControlPoints(photo)) {
      return Refuse(
          messages,
          "「" + photo.name +
              "」で標定点数が不足しています。以下のとおり設定してください！\r\n\r\n・平面標"
              "高基準点３点 以上\r\n・平面標高基準点２点＋その他の基準点２点以上\r\n\r\nなお、平面"
              "標高基準点以外は複数の写真で参照されている必要があります。");
    }
    for (const ReferenceCheck& check : kReferenceChecks) {
      for (int k = 0; k < photo.ListCount(check.kind); ++k) {
        const int number = photo.Number(check.kind, k);
        if (!ReferencedElsewhere(photos, p, check.kind, number)) {
          return Refuse(messages, Format(check.format, photo.name.c_str(), number));
        }
      }
    }
  }
  return true;
}

}  // namespace

AnalysisKind CheckAnalysisPreconditions(const CData& store,
                                        const std::string& currentPhoto,
                                        const AnalysisSelection& selection,
                                        MessagePort* messages,
                                        const std::function<void()>& photoChosen) {
  if (currentPhoto.empty()) {
    Refuse(messages, kChoosePhotoMessage);
    return AnalysisKind::kRefused;
  }
  // Runs before the points are read and before the remaining checks, so its effect stays even when
  // one of those checks refuses.
  if (photoChosen) {
    photoChosen();
  }
  const std::vector<PhotoPoints> photos = RegisteredPhotos(store);
  // relativeMode is tested first and wins over singlePhotoMode, which is true by default. The
  // simultaneous orientation is reached only with both flags off.
  if (selection.relativeMode) {
    return CheckRelative(store, currentPhoto, photos, messages) ? AnalysisKind::kRelative
                                                                : AnalysisKind::kRefused;
  }
  if (selection.singlePhotoMode) {
    return CheckSinglePhoto(store, currentPhoto, photos, selection.internalOrientation, messages)
               ? AnalysisKind::kSinglePhoto
               : AnalysisKind::kRefused;
  }
  return CheckSimultaneous(store, currentPhoto, photos, messages) ? AnalysisKind::kSimultaneous
                                                                  : AnalysisKind::kRefused;
}

AnalysisKind RunAnalysis(CPhotogrammetry* engine,
                         const std::string& currentPhoto,
                         const AnalysisSelection& selection,
                         const OrientationContext& context,
                         AnalysisDialogPort* dialogs,
                         const std::function<void()>& photoChosen) {
  // context.store is dereferenced here and must not be null, whereas Refuse accepts a null
  // context.messages.
  const AnalysisKind kind = CheckAnalysisPreconditions(
      *context.store, currentPhoto, selection, context.messages, photoChosen);
  switch (kind) {
    case AnalysisKind::kRelative:
      RunRelativeOrientation(engine, currentPhoto, context, dialogs);
      break;
    case AnalysisKind::kSinglePhoto:
      // This is the same flag that made the check ask for five points instead of three, so the run
      // matches what was admitted.
      RunSinglePhotoOrientation(
          engine, currentPhoto, selection.internalOrientation, context, dialogs);
      break;
    case AnalysisKind::kSimultaneous:
      RunSimultaneousOrientation(engine, currentPhoto, context, dialogs);
      break;
    case AnalysisKind::kRefused:
      break;
  }
  return kind;
}

}  // namespace tavrix
