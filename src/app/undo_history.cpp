/*
 * Records changes to the store as pairs of snapshots, so undo and redo put states back instead of
 * reversing operations. Begin fills the before side of the open step and the matching End the
 * after side; a depth counter folds nested pairs into the outermost one. Undo restores the before
 * side and moves the step to the redo deque, Redo restores the after side and moves it back. A
 * burst key kept with an end time lets End merge quick successive steps into one.
 */
#include "app/undo_history.h"

#include "store/data.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>

namespace tavrix {
namespace {

// Doubles compare by their bits, so that a value put back is exactly the one taken.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof(double)) == 0; }

bool SamePhotoEntry(const PhotoEntry& a, const PhotoEntry& b) {
  const double PhotoEntry::*const kValues[] = {
      &PhotoEntry::cf,    &PhotoEntry::cw,  &PhotoEntry::ch,  &PhotoEntry::cx0,   &PhotoEntry::cy0,
      &PhotoEntry::X0,    &PhotoEntry::Y0,  &PhotoEntry::Z0,  &PhotoEntry::omega, &PhotoEntry::phi,
      &PhotoEntry::kappa, &PhotoEntry::x0,  &PhotoEntry::y0,  &PhotoEntry::k1,    &PhotoEntry::k2,
      &PhotoEntry::k3,    &PhotoEntry::kp1, &PhotoEntry::kp2, &PhotoEntry::p1,    &PhotoEntry::p2,
      &PhotoEntry::p3,    &PhotoEntry::p4,  &PhotoEntry::p5,  &PhotoEntry::p6};
  for (const auto value : kValues) {
    if (!SameBits(a.*value, b.*value)) return false;
  }
  return a.imageWidth == b.imageWidth && a.imageHeight == b.imageHeight;
}

bool SameControlPoint(const ControlPoint& a, const ControlPoint& b) {
  return a.number == b.number && a.imageX == b.imageX && a.imageY == b.imageY &&
         SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.Z, b.Z);
}

bool SameKindLists(const KindLists& a, const KindLists& b) {
  for (int kind = 0; kind < kControlPointKindCount; ++kind) {
    const KindList& x = a[static_cast<std::size_t>(kind)];
    const KindList& y = b[static_cast<std::size_t>(kind)];
    // The counts are compared first, since the range read from y is sized by x.count; entries past
    // the count are ignored.
    if (x.count != y.count ||
        !std::equal(x.indices.begin(), x.indices.begin() + x.count, y.indices.begin())) {
      return false;
    }
  }
  return true;
}

bool SameRecordedPoint(const RecordedPoint& a, const RecordedPoint& b) {
  return SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.Z, b.Z) &&
         a.linkCount == b.linkCount &&
         std::equal(a.links.begin(), a.links.begin() + a.linkCount, b.links.begin());
}

bool SameTransform(const RecordedTransform& a, const RecordedTransform& b) {
  return SameBits(a.shiftX, b.shiftX) && SameBits(a.shiftY, b.shiftY) &&
         SameBits(a.shiftZ, b.shiftZ) && SameBits(a.rotateX, b.rotateX) &&
         SameBits(a.rotateY, b.rotateY) && SameBits(a.rotateZ, b.rotateZ) &&
         SameBits(a.scaleX, b.scaleX) && SameBits(a.scaleY, b.scaleY) &&
         SameBits(a.scaleZ, b.scaleZ);
}

// Whether the store's recorded points lie where those of `snapshot` lie: the same count, the
// same coordinates bit for bit and the same transform.
bool SamePositions(const CData& store, const StoreSnapshot& snapshot) {
  StoreSnapshot current;
  TakeSnapshot(store, kUndoRecordedPoints, &current);
  if (!SameTransform(current.transform, snapshot.transform) ||
      current.recordedPoints.size() != snapshot.recordedPoints.size()) {
    return false;
  }
  for (std::size_t i = 0; i < current.recordedPoints.size(); ++i) {
    const RecordedPoint& a = current.recordedPoints[i];
    const RecordedPoint& b = snapshot.recordedPoints[i];
    if (!SameBits(a.X, b.X) || !SameBits(a.Y, b.Y) || !SameBits(a.Z, b.Z)) return false;
  }
  return true;
}

}  // namespace

void TakeSnapshot(const CData& store, unsigned parts, StoreSnapshot* snapshot) {
  const std::vector<std::string> names = store.PhotoNames();
  if ((parts & kUndoRecordedPoints) != 0) {
    snapshot->transform = RecordedTransform();
    snapshot->recordedPoints.clear();
    int count = 0;
    const auto points =
        std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
    // The recorded points are read through the first photo; with no photo registered the transform
    // stays at its default and the list empty.
    if (!names.empty() &&
        store.GetRecordedPoints(names.front(), &snapshot->transform, &count, points.get()) != 0) {
      snapshot->recordedPoints.assign(points->begin(), points->begin() + count);
    }
  }
  if ((parts & (kUndoPhotoValues | kUndoControlPoints)) != 0) {
    snapshot->photos.resize(names.size());
    std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
    for (std::size_t i = 0; i < names.size(); ++i) {
      StoreSnapshot::Photo& photo = snapshot->photos[i];
      photo.name = names[i];
      std::string name = names[i];
      if ((parts & kUndoPhotoValues) != 0) {
        store.GetPhoto(-1, &name, &photo.values);
      }
      if ((parts & kUndoControlPoints) != 0) {
        int count = 0;
        store.GetControlPoints(-1, &name, &count, &points, &photo.kindLists);
        photo.controlPointCount = count;
        photo.controlPoints.assign(points.begin(), points.begin() + count);
      }
    }
  }
  // Adding the bits rather than assigning them lets Begin extend a snapshot for an inner step
  // without losing the parts taken earlier.
  snapshot->parts |= parts;
}

void RestoreSnapshot(const StoreSnapshot& snapshot, CData* store) {
  const unsigned parts = snapshot.parts;
  // Camera values go back before the recorded points, because the points are projected with them
  // further down.
  for (const StoreSnapshot::Photo& photo : snapshot.photos) {
    if (store->SlotOf(photo.name) < 0) {
      continue;
    }
    if ((parts & kUndoPhotoValues) != 0) {
      store->UpdatePhoto(photo.name, photo.values);
    }
    if ((parts & kUndoControlPoints) != 0) {
      store->SetControlPoints(
          photo.name, photo.controlPointCount, photo.controlPoints.data(), photo.kindLists);
    }
  }
  const std::vector<std::string> names = store->PhotoNames();
  if ((parts & kUndoRecordedPoints) != 0) {
    // A step that only changed connections (三角網結線, 線消去) moved no point: the projections
    // stay valid and only the links go back.
    if ((parts & kUndoPhotoValues) == 0 && SamePositions(*store, snapshot) &&
        store->SetRecordedLinks(static_cast<int>(snapshot.recordedPoints.size()),
                                snapshot.recordedPoints.data()) != 0) {
      return;
    }
    // Also the fallback when SetRecordedLinks returns 0. The points are written through each photo
    // because each projects them itself.
    for (const std::string& name : names) {
      store->SetRecordedPoints(name,
                               snapshot.transform,
                               static_cast<int>(snapshot.recordedPoints.size()),
                               snapshot.recordedPoints.data());
    }
  } else if ((parts & kUndoPhotoValues) != 0) {
    // Other camera values or orientations show the recorded points elsewhere.
    for (const std::string& name : names) {
      store->ProjectRecordedPoints(name);
    }
  }
}

bool SameSnapshot(const StoreSnapshot& a, const StoreSnapshot& b) {
  if (a.parts != b.parts) return false;
  if ((a.parts & kUndoRecordedPoints) != 0) {
    if (!SameTransform(a.transform, b.transform) ||
        a.recordedPoints.size() != b.recordedPoints.size() ||
        !std::equal(a.recordedPoints.begin(),
                    a.recordedPoints.end(),
                    b.recordedPoints.begin(),
                    SameRecordedPoint)) {
      return false;
    }
  }
  if ((a.parts & (kUndoPhotoValues | kUndoControlPoints)) != 0) {
    if (a.photos.size() != b.photos.size()) return false;
    for (std::size_t i = 0; i < a.photos.size(); ++i) {
      const StoreSnapshot::Photo& x = a.photos[i];
      const StoreSnapshot::Photo& y = b.photos[i];
      if (x.name != y.name) return false;
      if ((a.parts & kUndoPhotoValues) != 0 && !SamePhotoEntry(x.values, y.values)) return false;
      if ((a.parts & kUndoControlPoints) != 0 && (x.controlPointCount != y.controlPointCount ||
                                                  !std::equal(x.controlPoints.begin(),
                                                              x.controlPoints.end(),
                                                              y.controlPoints.begin(),
                                                              SameControlPoint) ||
                                                  !SameKindLists(x.kindLists, y.kindLists))) {
        return false;
      }
    }
  }
  return true;
}

// ---- History ----

UndoHistory::UndoHistory(CData* store, std::function<std::int64_t()> clockMs)
    : store_(store), clockMs_(std::move(clockMs)) {}

std::int64_t UndoHistory::Now() const {
  if (clockMs_) {
    return clockMs_();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void UndoHistory::Changed() {
  if (changed_) {
    changed_();
  }
}

void UndoHistory::Begin(const std::string& name, unsigned parts, int burstKey) {
  // Only the outermost call starts a step; an inner call's name and burst key are dropped.
  if (depth_++ == 0) {
    open_ = Step();
    open_.name = name;
    openBurstKey_ = burstKey;
    // A burst goes on only when this step starts soon after the last one of it ended.
    if (burstKey == 0 || burstKey != burstKey_ || Now() - burstEndMs_ > kBurstGapMs) {
      // With burstKey_ at 0, End cannot join the step to the last one. For a burst that ended at
      // 5000 ms, a step begun at 6000 still joins (a gap of 1000 is not above kBurstGapMs), one
      // begun at 6001 does not.
      burstKey_ = 0;
    }
    TakeSnapshot(*store_, parts, &open_.before);
    return;
  }
  // An inner step: the parts the outer one did not name are taken as they stand now, before
  // the inner step changes them.
  const unsigned missing = parts & ~open_.before.parts;
  // If the outer step named kUndoRecordedPoints (1) and the inner one asks for 3, missing is 3 &
  // ~1 = 2: the photo values are read now, and the recorded points keep their earlier state.
  if (missing != 0) {
    TakeSnapshot(*store_, missing, &open_.before);
  }
}

void UndoHistory::End() {
  if (depth_ == 0 || --depth_ > 0) {
    return;
  }
  TakeSnapshot(*store_, open_.before.parts, &open_.after);
  // The parts must match too, as the merged step takes its before side from one step and its after
  // side from another.
  const bool joinsBurst = openBurstKey_ != 0 && openBurstKey_ == burstKey_ && !undo_.empty() &&
                          undo_.back().before.parts == open_.before.parts;
  if (joinsBurst) {
    Step& burst = undo_.back();
    // The first step's before side stays: changes from 1 to 2 and from 2 to 3 become one step from
    // 1 to 3. redo_ needs no clearing here, since recording the burst's first step emptied it and
    // both Undo and Redo end the burst.
    burst.after = std::move(open_.after);
    burstEndMs_ = Now();
    // A burst that came back to where it started leaves nothing to undo.
    if (SameSnapshot(burst.before, burst.after)) {
      undo_.pop_back();
      // Ends the burst, or the next step with this key could join whatever step is now last.
      burstKey_ = 0;
    }
    Changed();
    return;
  }
  if (SameSnapshot(open_.before, open_.after)) {
    // Refused or cancelled: nothing to record, and the history stays as it was.
    return;
  }
  undo_.push_back(std::move(open_));
  open_ = Step();
  if (static_cast<int>(undo_.size()) > kDepth) {
    undo_.pop_front();
  }
  // The undone steps led on from a state that this new step has replaced.
  redo_.clear();
  burstKey_ = openBurstKey_;
  burstEndMs_ = Now();
  Changed();
}

const std::string& UndoHistory::UndoName() const {
  static const std::string kNone;
  return undo_.empty() ? kNone : undo_.back().name;
}

const std::string& UndoHistory::RedoName() const {
  static const std::string kNone;
  return redo_.empty() ? kNone : redo_.back().name;
}

// Refused while a step is open, because the restore would be caught in that step's after snapshot
// and recorded as its change.
bool UndoHistory::Undo() {
  if (depth_ != 0 || undo_.empty()) {
    return false;
  }
  RestoreSnapshot(undo_.back().before, store_);
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  // A later step with the same key must not join the step now on top, which is an older one.
  burstKey_ = 0;
  Changed();
  return true;
}

bool UndoHistory::Redo() {
  if (depth_ != 0 || redo_.empty()) {
    return false;
  }
  RestoreSnapshot(redo_.back().after, store_);
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  // The next step has to stand alone: a merge into the step just redone would skip clearing redo_,
  // which may still hold steps.
  burstKey_ = 0;
  Changed();
  return true;
}

// RestoreSnapshot finds photos by name and skips names the store does not know, so without this
// the steps would no longer reach the renamed photo. Both sides are changed in both deques, as a
// step can move between them and be restored either way.
void UndoHistory::RenamePhoto(const std::string& from, const std::string& to) {
  for (std::deque<Step>* steps : {&undo_, &redo_}) {
    for (Step& step : *steps) {
      for (StoreSnapshot* snapshot : {&step.before, &step.after}) {
        for (StoreSnapshot::Photo& photo : snapshot->photos) {
          if (photo.name == from) {
            photo.name = to;
          }
        }
      }
    }
  }
}

// The listener is called only when a step was dropped. A step still open is untouched, and its End
// can still record it.
void UndoHistory::Clear() {
  const bool had = !undo_.empty() || !redo_.empty();
  undo_.clear();
  redo_.clear();
  burstKey_ = 0;
  if (had) {
    Changed();
  }
}

}  // namespace tavrix
