/*
 * Carries an orientation run from computation to registration. The three Run functions hold a wait
 * cursor, let the engine compute, and pass a result, if there is one, to ShowOrientationResult,
 * which notes its sigma0 in the store, fills the dialog and registers on request. A run that
 * yields no result ends before anything is noted or shown.
 */
#include "tools/orientation_run.h"

#include "engine/orientation.h"
#include "engine/photogrammetry.h"
#include "platform/analysis_dialog_port.h"
#include "platform/wait_cursor_port.h"
#include "store/data.h"
#include "tools/dialog_pont2.h"
#include "tools/info_dialog.h"

#include <cmath>
#include <memory>
#include <optional>

namespace tavrix {

void NoteOrientationSigma(const OrientationResult& result, CData* store) {
  const OrientationPrecision& precision = result.precision;
  // A singular result passes as well as a computed one: its sigma0 is still usable, and only the
  // standard deviations of the unknowns are missing.
  if (store == nullptr || precision.redundancy <= 0 || !std::isfinite(precision.sigma0) ||
      (precision.status != PrecisionStatus::kComputed &&
       precision.status != PrecisionStatus::kSingular)) {
    return;
  }
  // Drawn after the guards, so a result with nothing to note starts no run, and drawn once, so
  // photos oriented together share the number.
  const int run = store->NewResidualRun();
  for (const WorkingPhoto& photo : result.photos) {
    store->SetOrientationSigma(photo.name, run, precision.sigma0);
  }
}

bool ShowOrientationResult(const OrientationResult& result,
                           const OrientationContext& context,
                           AnalysisDialogPort* dialogs) {
  CInfoDialog dialog;
  dialog.text = result.report;
  dialog.residuals = result.residuals;
  dialog.precision = result.precision;
  NoteOrientationSigma(result, context.store);
  // The short circuit ties storing to the answer: anything but kRegister skips RegisterOrientation
  // and returns false.
  return dialog.Run(dialogs) == CInfoDialog::kRegister && RegisterOrientation(result, context);
}

void RunSinglePhotoOrientation(CPhotogrammetry* engine,
                               const std::string& name,
                               bool internalOrientation,
                               const OrientationContext& context,
                               AnalysisDialogPort* dialogs) {
  ScopedWaitCursor waitCursor(context.waitCursor);
  const std::optional<OrientationResult> result =
      engine->SinglePhotoOrientation(name, internalOrientation, context);
  if (result) {
    ShowOrientationResult(*result, context, dialogs);
  }
}

void RunSimultaneousOrientation(CPhotogrammetry* engine,
                                const std::string& name,
                                const OrientationContext& context,
                                AnalysisDialogPort* dialogs) {
  ScopedWaitCursor waitCursor(context.waitCursor);
  const std::optional<OrientationResult> result = engine->SimultaneousOrientation(name, context);
  if (result) {
    ShowOrientationResult(*result, context, dialogs);
  }
}

void RunRelativeOrientation(CPhotogrammetry* engine,
                            const std::string& name,
                            const OrientationContext& context,
                            AnalysisDialogPort* dialogs) {
  ScopedWaitCursor waitCursor(context.waitCursor);
  // Two photos with their point tables: kept off the stack.
  const auto pair = std::make_unique<RelativePair>();
  if (!CPhotogrammetry::PrepareRelativeOrientation(name, context, pair.get())) {
    return;
  }
  CDialog_PONT2 settings;
  // The null test has to stay first because the second operand dereferences the port. Either way
  // out comes before the engine computes, so no sigma0 is noted.
  if (dialogs == nullptr ||
      dialogs->AskRelativeOrientationSettings(&settings) != CDialog_PONT2::kOk) {
    return;
  }
  // This engine call returns a plain result, not an optional, so there is no empty case to test
  // here.
  const OrientationResult result = engine->RelativeOrientation(
      *pair, RelativeSettings{settings.baseDistance, settings.elevationAngle});
  ShowOrientationResult(result, context, dialogs);
}

}  // namespace tavrix
