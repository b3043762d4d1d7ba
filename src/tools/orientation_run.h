#pragma once

#include <string>

namespace tavrix {

class AnalysisDialogPort;
class CData;
class CPhotogrammetry;
struct OrientationContext;
struct OrientationResult;

// The orientations as the photo orientation dialog's "解析" runs them: the engine computes, the
// report is shown in the result dialog (CInfoDialog through `dialogs`; a null port counts as
// "ｷｬﾝｾﾙ") and the results are stored only on "登録" (RegisterOrientation). The wait cursor of
// context.waitCursor is shown from the start to the end, dialogs included. Preconditions are the
// caller's (CheckAnalysisPreconditions).

// Notes the sigma0 of `result` in `store` for each of its photos as a new orientation run, so
// that later point measurements on them take it as their image measurement precision. A run
// without redundancy (or without a finite sigma0) is not noted.
void NoteOrientationSigma(const OrientationResult& result, CData* store);

// Shows `result` in the result dialog (noting its sigma0 first, whatever the answer) and stores
// it on "登録". Returns whether it was stored.
bool ShowOrientationResult(const OrientationResult& result,
                           const OrientationContext& context,
                           AnalysisDialogPort* dialogs);

// Single-photo orientation of photo `name` (with `internalOrientation` also the calibration).
void RunSinglePhotoOrientation(CPhotogrammetry* engine,
                               const std::string& name,
                               bool internalOrientation,
                               const OrientationContext& context,
                               AnalysisDialogPort* dialogs);

// All registered photos oriented together, photo `name` first.
void RunSimultaneousOrientation(CPhotogrammetry* engine,
                                const std::string& name,
                                const OrientationContext& context,
                                AnalysisDialogPort* dialogs);

// Relative orientation with photo `name` on the left. Once the pair is found, asks for the base
// distance and elevation in the settings dialog (CDialog_PONT2); "キャンセル" ends the run.
void RunRelativeOrientation(CPhotogrammetry* engine,
                            const std::string& name,
                            const OrientationContext& context,
                            AnalysisDialogPort* dialogs);

}  // namespace tavrix
