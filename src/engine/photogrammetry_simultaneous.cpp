// Simultaneous orientation: the exterior orientations of all registered photos in one adjustment,
// with the open coordinates of partly known control points and pass points as further unknowns.
#include "engine/angles.h"
#include "engine/damped_least_squares.h"
#include "engine/orientation.h"
#include "engine/orientation_precision.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "engine/reduced_frame.h"
#include "engine/simultaneous_residuals.h"
#include "platform/message_port.h"
#include "store/data.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

// Solves the exterior orientations of a set of photos and the open ground coordinates of their
// points in one damped least-squares run. The entry method reads the photos, builds one
// observation list per photo, checks the limits and hands both to the adjustment, which works on
// copies shifted into a reduced frame and writes true coordinates back. The unknown vector starts
// with six values per photo, followed by the open point coordinates. Observations keep one order
// throughout, photo by photo and then by list index, and the residual rows, pixel scales and
// ground positions are matched by that order alone. Report text gathers in the member
// analysisReport.
constexpr char kTitle[] = "写真標定\r\n（外部標定要素をすべて連立させた解析）\r\n";
constexpr char kSolutionHeader[] = "-----------------------------------最適解<Step_1>";
constexpr char kTooManyObservationsMessage[] = "各写真の合計標定点数が規定値を超過しています！";
constexpr char kTooManyUnknownsMessage[] = "未知数の合計が規定値（499）を超過しています！";

// The message port is optional. Without one, a refused run shows only as the empty result of the
// caller.
void ShowMessage(const OrientationContext& context, const char* text) {
  if (context.messages != nullptr) {
    context.messages->ShowMessage(text);
  }
}

// The frame around the coordinates the observations' kinds fix, and the observations with all
// their ground values (the fixed ones and the start values of the open ones) in that frame.
ReducedFrame ReduceObservations(int P,
                                const SimultaneousObservationList* lists,
                                std::vector<SimultaneousObservationList>* reduced) {
  // Only coordinates that an observation's kind fixes shape the frame. Start values of open
  // coordinates are left out, so a rough estimate cannot shift it.
  KnownCoordinates known;
  for (int p = 0; p < P; ++p) {
    for (int i = 0; i < lists[p].count; ++i) {
      const SimultaneousObservation& o = lists[p].entries[i];
      const FixedCoordinates& fixed = FixedCoordinatesOf(o.kind);
      if (fixed.x) known.Add(0, o.X);
      if (fixed.y) known.Add(1, o.Y);
      if (fixed.z) known.Add(2, o.Z);
    }
  }
  const ReducedFrame frame = known.Frame();
  // The shift is applied to a copy, so the caller's lists keep their true coordinates.
  reduced->assign(lists, lists + P);
  for (SimultaneousObservationList& list : *reduced) {
    for (int i = 0; i < list.count; ++i) {
      SimultaneousObservation& o = list.entries[i];
      frame.Reduce(&o.X, &o.Y, &o.Z);
    }
  }
  return frame;
}

// The precision of the solution `x` of F (in `frame`): every photo's exterior orientation and
// every open point coordinate, each residual in pixels of its photo.
OrientationPrecision SimultaneousPrecision(int P,
                                           const std::string* names,
                                           const SimultaneousObservationList* lists,
                                           SimultaneousResiduals& F,
                                           const ReducedFrame& frame,
                                           const std::vector<double>& x,
                                           const double* pixelScales) {
  const int N = F.UnknownCount();
  const int M = F.ResidualCount();
  std::vector<double> pixels;
  pixels.reserve(static_cast<std::size_t>(M));
  for (int p = 0; p < P; ++p) {
    for (int i = 0; i < lists[p].count; ++i) {
      // Each observation yields two residuals, horizontal then vertical, so two scales are pushed
      // for it. The loop order must match the residual order of F, or errors would be scaled with
      // another photo's values.
      pixels.push_back(pixelScales[2 * p]);
      pixels.push_back(pixelScales[2 * p + 1]);
    }
  }
  std::vector<PrecisionUnknown> unknowns(static_cast<std::size_t>(N));
  for (int j = 0; j < N; ++j) {
    PrecisionUnknown& u = unknowns[static_cast<std::size_t>(j)];
    const SimultaneousResiduals::UnknownPoint& point =
        F.UnknownPoints()[static_cast<std::size_t>(j)];
    const int axis = F.GroundAxes()[static_cast<std::size_t>(j)];
    // A negative point number marks a camera unknown. These fill the first 6 * P places, so j / 6
    // is the photo and j % 6 the parameter: j = 8 gives photo 1, parameter 2.
    if (point.number < 0) {
      u.kind = PrecisionKind::kCamera;
      u.name = names[j / 6];
      u.parameter = kCameraParameterNames[j % 6];
    } else {
      u.kind = point.kind == ControlPointKind::PassPoint ? PrecisionKind::kPoint
                                                         : PrecisionKind::kPartial;
      u.name = std::to_string(point.number);
      u.parameter = axis == 0 ? "X" : axis == 1 ? "Y" : "Z";
    }
    // Unknowns with a ground axis, camera positions included, are lengths and need the frame's
    // offset to read as true coordinates. The rest are angles, held in radians and reported in
    // degrees, with no offset.
    if (axis >= 0) {
      u.offset = frame.Offset(axis);
    } else {
      u.scale = RadiansToDegrees(1.0);
      u.angle = true;
    }
  }
  return AdjustmentPrecision(F, N, M, x.data(), pixels.data(), unknowns);
}

}  // namespace

std::optional<OrientationResult> CPhotogrammetry::SimultaneousOrientation(
    const std::string& name, const OrientationContext& context) {
  if (context.store == nullptr) {
    return std::nullopt;
  }
  const CData& store = *context.store;

  // Analysis order: the current photo, then the others in store order.
  std::vector<WorkingPhoto> photos;
  // Failure here returns an empty result without a message, unlike the limit checks below.
  if (!ReadPhotosInAnalysisOrder(store, name, &photos)) {
    return std::nullopt;
  }
  const int P = static_cast<int>(photos.size());

  std::vector<SimultaneousObservationList> lists(P);
  for (int p = 0; p < P; ++p) {
    if (!BuildSimultaneousObservations(store, photos[p], &lists[p])) {
      ShowMessage(context, kTooManyObservationsMessage);
      return std::nullopt;
    }
  }
  // Beyond the capacities the report labels and the counts of the iteration are no longer
  // meaningful; refuse such a run rather than start it.
  if (P > SimultaneousLimits::maxPhotos ||
      SimultaneousResiduals::CountUnknowns(P, lists.data()) > SimultaneousLimits::maxUnknowns) {
    ShowMessage(context, kTooManyUnknownsMessage);
    return std::nullopt;
  }

  std::vector<std::string> names(P);
  std::vector<ModelParameters> models(P);
  for (int p = 0; p < P; ++p) {
    names[p] = photos[p].name;
    models[p] = ModelParametersOf(photos[p].values);
  }
  // Assignment drops the text of an earlier run. It must come before the adjustment, which passes
  // this same string to the solver's report.
  analysisReport = kTitle;
  std::vector<double> pixelScales(2 * static_cast<std::size_t>(P));
  for (int p = 0; p < P; ++p) {
    const PhotoEntry& v = photos[p].values;
    // Pixels per unit of v.cw, and of v.ch below: a width of 6000 with a cw of 24 gives 250. Photo
    // p owns entries 2p and 2p + 1.
    pixelScales[2 * static_cast<std::size_t>(p)] = v.imageWidth / v.cw;
    pixelScales[2 * static_cast<std::size_t>(p) + 1] = v.imageHeight / v.ch;
  }
  std::vector<std::array<double, 3>> ground;
  OrientationResult result;
  // The models go in as start values and come back with the solved orientation. ground receives
  // one position per observation.
  SimultaneousAdjustment(P,
                         names.data(),
                         lists.data(),
                         models.data(),
                         true,
                         &ground,
                         pixelScales.data(),
                         &result.precision);

  result.report = analysisReport;
  result.recentreAll = true;
  for (int p = 0; p < P; ++p) {
    result.solved.insert(result.solved.end(), models[p].begin(), models[p].end());
    // Has to happen before the residual loop below, which builds each projection from these photo
    // values.
    CopyExteriorOrientation(models[p], &photos[p].values);
  }
  // Every observation against its photo's solved orientation and its point's solved position.
  std::vector<ObservationResidual> residuals;
  residuals.reserve(ground.size());
  // Runs on across photos while k restarts. If photo 0 has 5 observations, the first one of photo
  // 1 reads ground[5].
  std::size_t i = 0;
  for (int p = 0; p < P; ++p) {
    const PhotoProjection projection(photos[p].values);
    for (int k = 0; k < lists[p].count; ++k, ++i) {
      const SimultaneousObservation& o = lists[p].entries[k];
      residuals.push_back(MeasureObservation(photos[p].name,
                                             projection,
                                             o.number,
                                             o.kind,
                                             o.imageX,
                                             o.imageY,
                                             ground[i][0],
                                             ground[i][1],
                                             ground[i][2]));
    }
  }
  result.residuals = SummariseResiduals(std::move(residuals));
  // Moved last, because the loop above still reads the photos' names and values.
  result.photos = std::move(photos);
  return result;
}

// Shifts everything into the reduced frame, solves, then shifts the results back. On return only
// the six exterior values of each model are replaced. ground may be null, and precision is filled
// only if pixelScales is given too.
void CPhotogrammetry::SimultaneousAdjustment(int P,
                                             const std::string* names,
                                             const SimultaneousObservationList* lists,
                                             ModelParameters* models,
                                             bool sparseJacobian,
                                             std::vector<std::array<double, 3>>* ground,
                                             const double* pixelScales,
                                             OrientationPrecision* precision) {
  // The adjustment runs in the frame around the known coordinates; the report prints, and the
  // photos receive, the true coordinates.
  std::vector<SimultaneousObservationList> reducedLists;
  const ReducedFrame frame = ReduceObservations(P, lists, &reducedLists);
  std::vector<ModelParameters> reducedModels(models, models + P);
  for (ModelParameters& model : reducedModels) {
    frame.ReduceCamera(&model);
  }
  SimultaneousResiduals F(P, names, reducedLists.data(), reducedModels.data(), sparseJacobian);
  const int N = F.UnknownCount();
  const int M = F.ResidualCount();
  std::vector<double> x = F.StartValues();
  std::vector<double> offsets(N);
  // The solver sees reduced values only, so the report needs each unknown's offset to print true
  // coordinates. Angles have no ground axis and get 0.
  for (int j = 0; j < N; ++j) {
    const int axis = F.GroundAxes()[j];
    offsets[j] = axis < 0 ? 0.0 : frame.Offset(axis);
  }
  const DampedLeastSquaresReport report{
      &analysisReport, kSolutionHeader, F.Labels().data(), F.DegreeFlags(), offsets.data()};
  // The work storage is sized for this run (M + N rows) and released with it.
  SolveDampedLeastSquares(N, M, x.data(), F, &report);
  // Needs x still in the reduced frame, matching F. The unreduced lists serve here because only
  // their counts are read.
  if (precision != nullptr && pixelScales != nullptr) {
    *precision = SimultaneousPrecision(P, names, lists, F, frame, x, pixelScales);
  }
  for (int p = 0; p < P; ++p) {
    for (int k = 0; k < 6; ++k) {
      // Photo p owns x[6p] to x[6p + 5], so x[8] is value 2 of photo 1. The values are still
      // reduced until RestoreCamera has run.
      models[p][kModelX0 + k] = x[6 * p + k];
    }
    frame.RestoreCamera(&models[p]);
  }
  if (ground != nullptr) {
    // Two residuals per observation make M / 2 positions: 18 rows give 9. A point observed in
    // several photos appears once for each observation.
    ground->resize(static_cast<std::size_t>(M / 2));
    for (int i = 0; i < M / 2; ++i) {
      std::array<double, 3>& point = (*ground)[static_cast<std::size_t>(i)];
      F.GroundPointOf(i, x.data(), point.data());
      frame.Restore(&point[0], &point[1], &point[2]);
    }
  }
}

}  // namespace tavrix
