#pragma once

#include "store/records.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tavrix {

class CData;

// The parts of the store a step may change; a step snapshots only the parts it names.
enum UndoPart : unsigned {
  kUndoRecordedPoints = 1u << 0,  // the recorded points with their links and display transform
  kUndoPhotoValues = 1u << 1,     // every photo's camera values and exterior orientation
  kUndoControlPoints = 1u << 2,   // every photo's orientation points and kind lists
};

// The named parts of the store at one moment, read through the store's getters and put back
// through its setters. Photos are kept by name: a photo that is no longer registered when the
// snapshot is put back is skipped.
struct StoreSnapshot {
  struct Photo {
    std::string name;
    PhotoEntry values;
    int controlPointCount = 0;
    std::vector<ControlPoint> controlPoints;  // controlPointCount entries
    KindLists kindLists{};
  };

  unsigned parts = 0;
  RecordedTransform transform;
  std::vector<RecordedPoint> recordedPoints;  // the recorded count of entries
  std::vector<Photo> photos;                  // slot order
};

// Reads `parts` of the store into *snapshot (replacing what it held of those parts).
void TakeSnapshot(const CData& store, unsigned parts, StoreSnapshot* snapshot);

// Puts the parts of `snapshot` back: the recorded points go to every registered photo (each
// projects them anew), the photo values and orientation points to the photos of the same name.
// Photos whose values were put back project the recorded points anew.
void RestoreSnapshot(const StoreSnapshot& snapshot, CData* store);

// Whether the two snapshots hold the same parts with the same contents, bit for bit.
bool SameSnapshot(const StoreSnapshot& a, const StoreSnapshot& b);

// The undo and redo history of the changes to the store: each step keeps the named parts as
// they were before and after it. A step is opened where a command starts (Begin) and closed
// where it ends (End); a step that left its parts unchanged (a refusal, a cancel) is not
// recorded. Steps opened inside an open step belong to it. Recording a step empties the redo
// side. At most kDepth steps are kept; the oldest goes first.
//
// Steps of one burst (the same non-zero burst key, each begun within kBurstGapMs of the end of
// the one before, nothing else recorded, undone or redone in between) join into one step.
class UndoHistory final {
 public:
  static constexpr int kDepth = 100;
  static constexpr std::int64_t kBurstGapMs = 1000;

  // `store` is not owned and outlives the history. `clockMs` gives a monotonic time in
  // milliseconds for the bursts; empty: the steady clock.
  explicit UndoHistory(CData* store, std::function<std::int64_t()> clockMs = {});

  // Replaces the clock of the bursts (tests step it by hand).
  void SetClock(std::function<std::int64_t()> clockMs) { clockMs_ = std::move(clockMs); }

  // Called after every change of what can be undone or redone (a step recorded, undone, redone,
  // the history cleared).
  void SetChangedListener(std::function<void()> listener) { changed_ = std::move(listener); }

  // Opens step `name` that may change `parts`. Inside an open step only the parts not yet
  // snapshotted are added to it.
  void Begin(const std::string& name, unsigned parts, int burstKey = 0);
  // Closes the step opened last; the outermost one is recorded when it changed its parts.
  void End();

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Name of the step Undo or Redo would take back or do again; "" when none.
  const std::string& UndoName() const;
  const std::string& RedoName() const;
  int UndoCount() const { return static_cast<int>(undo_.size()); }
  int RedoCount() const { return static_cast<int>(redo_.size()); }

  // Puts the store back as it was before the last step (moving it to the redo side), or as it
  // was after the last undone step. False when there is nothing to take back or do again, or
  // while a step is open.
  bool Undo();
  bool Redo();

  // Photo `from` is now called `to` (saved under a new name): the steps follow it.
  void RenamePhoto(const std::string& from, const std::string& to);

  // Forgets every step (the last photo closed).
  void Clear();

  // The next step with the current burst key starts a step of its own.
  void EndBurst() { burstKey_ = 0; }

 private:
  struct Step {
    std::string name;
    StoreSnapshot before;
    StoreSnapshot after;
  };

  std::int64_t Now() const;
  void Changed();

  CData* store_;
  std::function<std::int64_t()> clockMs_;
  std::function<void()> changed_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;

  // The open step.
  int depth_ = 0;
  Step open_;
  int openBurstKey_ = 0;

  // The burst the last recorded step belongs to (0: none) and when it ended.
  int burstKey_ = 0;
  std::int64_t burstEndMs_ = 0;
};

// Opens a step of the history for the lifetime of the object (the scope of a command).
class UndoStep final {
 public:
  UndoStep(UndoHistory* history, const std::string& name, unsigned parts, int burstKey = 0)
      : history_(history) {
    history_->Begin(name, parts, burstKey);
  }
  ~UndoStep() { history_->End(); }
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;

 private:
  UndoHistory* history_;
};

}  // namespace tavrix
