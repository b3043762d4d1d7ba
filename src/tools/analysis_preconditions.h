#pragma once

#include <functional>
#include <string>

namespace tavrix {

class AnalysisDialogPort;
class CData;
class CPhotogrammetry;
class MessagePort;
struct OrientationContext;

// The analysis the photo orientation dialog's "解析" asks for, as its check boxes stand.
struct AnalysisSelection {
  bool singlePhotoMode = true;       // "単写真標定" (false: all photos together)
  bool relativeMode = false;         // "相互標定"
  bool internalOrientation = false;  // "内部標定" (single-photo mode only)
};

// Which orientation the checks admitted.
enum class AnalysisKind {
  kRefused,       // a check failed; its message has been shown
  kSinglePhoto,   // SinglePhotoOrientation (with the internal orientation when selected)
  kSimultaneous,  // SimultaneousOrientation
  kRelative,      // RelativeOrientation
};

// Checks whether the orientation selected by `selection` can run for photo `currentPhoto`:
// first that a photo is chosen at all, then, after `photoChosen` has run (may be empty; the
// dialog closes the axis display there), the points each orientation needs: two photos with five
// mutual pass points each for the relative orientation; three plane-and-height points (five with
// the internal orientation) for the single-photo one; for all photos together at least two
// photos, enough control points on each and every point other than a plane-and-height point
// registered under the same kind on another photo. The first failing check shows its message and
// gives kRefused; nothing is changed.
AnalysisKind CheckAnalysisPreconditions(const CData& store,
                                        const std::string& currentPhoto,
                                        const AnalysisSelection& selection,
                                        MessagePort* messages,
                                        const std::function<void()>& photoChosen = {});

// "解析": CheckAnalysisPreconditions with context.messages, then the admitted orientation for
// `currentPhoto` on `engine`, its questions and result dialog asked through `dialogs`
// (tools/orientation_run.h). Returns what ran (kRefused: nothing).
AnalysisKind RunAnalysis(CPhotogrammetry* engine,
                         const std::string& currentPhoto,
                         const AnalysisSelection& selection,
                         const OrientationContext& context,
                         AnalysisDialogPort* dialogs,
                         const std::function<void()>& photoChosen = {});

}  // namespace tavrix
