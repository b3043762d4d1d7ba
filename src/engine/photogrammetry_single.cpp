// Single-photo orientation: the exterior orientation of one photo from its plane-and-height
// points (Step_1) and, with the internal-orientation option, the camera calibration (Step_2 and
// Step_3 alternated until the distortion settles, then Step_4).
#include "engine/angles.h"
#include "engine/damped_least_squares.h"
#include "engine/orientation.h"
#include "engine/orientation_precision.h"
#include "engine/photo_projection.h"
#include "engine/photogrammetry.h"
#include "engine/reduced_frame.h"
#include "store/data.h"
#include "text/format.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

constexpr char kTitle[] = "単写真標定（バンドル法）\r\n";
constexpr char kSolutionHeader[] = "-----------------------------------最適解";  // 35 hyphens

// The calibration loop ends when every distortion coefficient moved less than this in a pass,
// or after kMaxCalibrationPasses passes that did not.
constexpr double kDistortionThreshold = 1e-6;
constexpr int kMaxCalibrationPasses = 10000;

constexpr int kMaxStepUnknowns = 9;

// The plane-and-height points of the photo, in list order.
struct Observations {
  int n = 0;
  std::array<double, StoreLimits::maxKindListLength> x{};  // image plane (mm)
  std::array<double, StoreLimits::maxKindListLength> y{};
  std::array<double, StoreLimits::maxKindListLength> X{};  // ground (m)
  std::array<double, StoreLimits::maxKindListLength> Y{};
  std::array<double, StoreLimits::maxKindListLength> Z{};
};

// One of the four steps: its unknowns are the `count` model parameters from `first` on.
struct Step {
  const char* name;  // "<Step_1>" ...
  int first;
  int count;
  const std::string* labels;
  const bool* degreeFlags;
};

const std::string kStep1Labels[] = {"カメラ座標Ｘ(ｍ)",
                                    "カメラ座標Ｙ(ｍ)",
                                    "カメラ座標Ｚ(ｍ)",
                                    "修正回転角ω(度)",
                                    "修正回転角φ(度)",
                                    "修正回転角κ(度)"};
const std::string kStep2Labels[] = {"　　カメラ座標Ｘ(ｍ)",
                                    "　　カメラ座標Ｙ(ｍ)",
                                    "　　カメラ座標Ｚ(ｍ)",
                                    "　　修正回転角ω(度)",
                                    "　　修正回転角φ(度)",
                                    "　　修正回転角κ(度)",
                                    "画面中心のずれＸ(mm)",
                                    "画面中心のずれＹ(mm)",
                                    "　　　　焦点距離(mm)"};
const std::string kStep3Labels[] = {
    "歪曲収差係数k1", "歪曲収差係数k2", "歪曲収差係数k3", "歪曲収差係数p1", "歪曲収差係数p2"};
const std::string kStep4Labels[] = {"平面度歪み係数p1",
                                    "平面度歪み係数p2",
                                    "平面度歪み係数p3",
                                    "平面度歪み係数p4",
                                    "平面度歪み係数p5",
                                    "平面度歪み係数p6"};
constexpr bool kExteriorDegrees[] = {false, false, false, true, true, true, false, false, false};

const Step kStep1 = {"<Step_1>", kModelX0, 6, kStep1Labels, kExteriorDegrees};
const Step kStep2 = {"<Step_2>", kModelX0, 9, kStep2Labels, kExteriorDegrees};
const Step kStep3 = {"<Step_3>", kModelK1, 5, kStep3Labels, nullptr};
const Step kStep4 = {"<Step_4>", kModelP1, 6, kStep4Labels, nullptr};

// Residuals of one step: ResidualX of every point, then ResidualY of every point, with the step's
// unknowns taken from the iteration and the other parameters held at the model's values.
class StepResiduals final : public ResidualFunction {
 public:
  StepResiduals(const Observations& observations, const ModelParameters& model, const Step& step)
      : observations_(observations), model_(model), step_(step) {}

  void Evaluate(const double* unknowns, double* residuals) override {
    ModelParameters m = model_;
    for (int j = 0; j < step_.count; ++j) {
      m[step_.first + j] = unknowns[j];
    }
    const Observations& o = observations_;
    for (int i = 0; i < o.n; ++i) {
      residuals[i] = CPhotogrammetry::ResidualX(o.x[i], o.y[i], o.X[i], o.Y[i], o.Z[i], m);
    }
    for (int i = 0; i < o.n; ++i) {
      residuals[o.n + i] = CPhotogrammetry::ResidualY(o.x[i], o.y[i], o.X[i], o.Y[i], o.Z[i], m);
    }
  }

 private:
  const Observations& observations_;
  const ModelParameters& model_;
  const Step& step_;
};

// The steps a calibration took, for its precision: the blocks are the unknowns of Step_1 to
// Step_4 among the twenty of the precision (X0..kappa, f, x0, y0, k1..kp2, p1..p6).
struct StepRecorder {
  StepRecorder() {
    sequence.blocks = {{0, 1, 2, 3, 4, 5},
                       {0, 1, 2, 3, 4, 5, 7, 8, 6},
                       {9, 10, 11, 12, 13},
                       {14, 15, 16, 17, 18, 19}};
  }
  DampedStepSequence sequence;
  std::vector<DampedLeastSquaresIteration> trace;  // of the last step, reused
};

// Runs `step` from the model's current values and writes its final unknowns into the model. With
// `text` the step appends its solution block (or failure line) there, the camera position in the
// true coordinates of `frame`; without it writes nothing. With `recorder` the iterations the step
// took are appended to its sequence as block `block`.
void RunStep(const Step& step,
             const Observations& observations,
             const ReducedFrame& frame,
             ModelParameters* model,
             std::string* text,
             DampedLeastSquaresWorkspace* workspace,
             StepRecorder* recorder = nullptr,
             int block = 0) {
  DampedLeastSquaresOptions options;
  if (recorder != nullptr) {
    recorder->trace.clear();
    options.trace = &recorder->trace;
  }
  double unknowns[kMaxStepUnknowns];
  for (int j = 0; j < step.count; ++j) {
    unknowns[j] = (*model)[step.first + j];
  }
  StepResiduals F(observations, *model, step);
  const int M = 2 * observations.n;
  if (text != nullptr) {
    double offsets[kMaxStepUnknowns];
    for (int j = 0; j < step.count; ++j) {
      const int parameter = step.first + j;
      offsets[j] = parameter <= kModelZ0 ? frame.Offset(parameter - kModelX0) : 0.0;
    }
    const DampedLeastSquaresReport report{
        text, std::string(kSolutionHeader) + step.name, step.labels, step.degreeFlags, offsets};
    SolveDampedLeastSquares(step.count, M, unknowns, F, &report, options, workspace);
  } else {
    SolveDampedLeastSquares(step.count, M, unknowns, F, nullptr, options, workspace);
  }
  for (int j = 0; j < step.count; ++j) {
    (*model)[step.first + j] = unknowns[j];
  }
  if (recorder != nullptr) {
    for (const DampedLeastSquaresIteration& iteration : recorder->trace) {
      if (iteration.taken) {
        recorder->sequence.steps.push_back({block, iteration.trialLambda});
      }
    }
  }
}

// The residuals of every step at once, over the model parameters `indices` (the exterior
// orientation, and with a calibration the interior terms too): the function whose Jacobian at
// the solution gives the precision of the run.
class SolvedResiduals final : public ResidualFunction {
 public:
  SolvedResiduals(const Observations& observations,
                  const ModelParameters& model,
                  const std::vector<int>& indices)
      : observations_(observations), model_(model), indices_(indices) {}

  void Evaluate(const double* unknowns, double* residuals) override {
    ModelParameters m = model_;
    for (std::size_t j = 0; j < indices_.size(); ++j) {
      m[static_cast<std::size_t>(indices_[j])] = unknowns[j];
    }
    const Observations& o = observations_;
    for (int i = 0; i < o.n; ++i) {
      residuals[i] = CPhotogrammetry::ResidualX(o.x[i], o.y[i], o.X[i], o.Y[i], o.Z[i], m);
      residuals[o.n + i] = CPhotogrammetry::ResidualY(o.x[i], o.y[i], o.X[i], o.Y[i], o.Z[i], m);
    }
  }

 private:
  const Observations& observations_;
  const ModelParameters& model_;
  const std::vector<int>& indices_;
};

// The precision of the solved `model` (reduced frame `frame`) of photo `photo`: its exterior
// orientation and, with the steps of a calibration (null for none), its fourteen interior terms
// as those steps solved them.
OrientationPrecision SinglePhotoPrecision(const WorkingPhoto& photo,
                                          const Observations& observations,
                                          const ReducedFrame& frame,
                                          const ModelParameters& model,
                                          const DampedStepSequence* calibration) {
  const bool calibrated = calibration != nullptr;
  std::vector<int> indices;
  std::vector<PrecisionUnknown> unknowns;
  for (int k = 0; k < 6; ++k) {
    indices.push_back(kModelX0 + k);
    PrecisionUnknown u;
    u.kind = PrecisionKind::kCamera;
    u.name = photo.name;
    u.parameter = kCameraParameterNames[k];
    if (k < 3) {
      u.offset = frame.Offset(k);
    } else {
      u.scale = RadiansToDegrees(1.0);
      u.angle = true;
    }
    unknowns.push_back(u);
  }
  if (calibrated) {
    for (int k = 0; k < 14; ++k) {
      indices.push_back(kInteriorModelIndex[k]);
      PrecisionUnknown u;
      u.kind = PrecisionKind::kInterior;
      u.name = photo.name;
      u.parameter = kInteriorParameterNames[k];
      unknowns.push_back(u);
    }
  }
  std::vector<double> x;
  for (const int index : indices) {
    x.push_back(model[static_cast<std::size_t>(index)]);
  }
  const int M = 2 * observations.n;
  const PhotoEntry& v = photo.values;
  std::vector<double> pixels(static_cast<std::size_t>(M));
  for (int i = 0; i < observations.n; ++i) {
    pixels[static_cast<std::size_t>(i)] = v.imageWidth / v.cw;
    pixels[static_cast<std::size_t>(observations.n + i)] = v.imageHeight / v.ch;
  }
  SolvedResiduals F(observations, model, indices);
  const int N = static_cast<int>(x.size());
  return AdjustmentPrecision(F, N, M, x.data(), pixels.data(), unknowns, calibration);
}

// The observations of `photo` and the reduced frame around their ground coordinates, in which
// the coordinates are returned.
void ReadObservations(const WorkingPhoto& photo, Observations* observations, ReducedFrame* frame) {
  const KindList& list = photo.lists[KindIndex(ControlPointKind::PlaneAndHeight)];
  observations->n = list.count;
  for (int i = 0; i < list.count; ++i) {
    const ControlPoint& point = photo.points[list.indices[i]];
    ImagePlanePosition(photo.values, point, &observations->x[i], &observations->y[i]);
    observations->X[i] = point.X;
    observations->Y[i] = point.Y;
    observations->Z[i] = point.Z;
  }
  KnownCoordinates known;
  for (int i = 0; i < observations->n; ++i) {
    known.Add(observations->X[i], observations->Y[i], observations->Z[i]);
  }
  *frame = known.Frame();
  for (int i = 0; i < observations->n; ++i) {
    frame->Reduce(&observations->X[i], &observations->Y[i], &observations->Z[i]);
  }
}

// Step_2 and Step_3 alternated until k1, k2, k3, kp1 and kp2 each change by less than the
// threshold in one pass, or until kMaxCalibrationPasses passes have not. Appends to `*report` the
// Step_2 and Step_3 blocks of the last pass, the changes of that pass and the pass counter.
//
// The passes run without report text, so a pass costs two solves and nothing else (the work
// storage is reused). The last pass is then run once more from its own start values with the
// text: the iteration is deterministic, so its blocks are exactly those of the last pass. The
// passes' steps go to `recorder`.
void CalibrationLoop(const Observations& observations,
                     const ReducedFrame& frame,
                     ModelParameters* model,
                     std::string* report,
                     DampedLeastSquaresWorkspace* workspace,
                     StepRecorder* recorder) {
  constexpr int kDistortionCount = 5;  // k1, k2, k3, kp1, kp2
  int passes = 0;
  ModelParameters passStart = *model;
  double change[kDistortionCount] = {};
  for (;;) {
    passStart = *model;
    RunStep(kStep2, observations, frame, model, nullptr, workspace, recorder, 1);
    RunStep(kStep3, observations, frame, model, nullptr, workspace, recorder, 2);
    bool settled = true;
    for (int c = 0; c < kDistortionCount; ++c) {
      change[c] = std::fabs(passStart[kModelK1 + c] - (*model)[kModelK1 + c]);
      if (!(change[c] < kDistortionThreshold)) {
        settled = false;
      }
    }
    if (settled) {
      break;
    }
    passes += 1;
    if (passes >= kMaxCalibrationPasses) {
      break;
    }
  }

  std::string loopText;
  ModelParameters rerun = passStart;
  RunStep(kStep2, observations, frame, &rerun, &loopText, workspace);
  RunStep(kStep3, observations, frame, &rerun, &loopText, workspace);
  AppendFormat(
      &loopText,
      "δk1=%8.6f, δk2=%8.6f, δk3=%8.6f　δkp1=%8.6f, δkp2=%8.6f\r\n　　　反復数：%5i\r\n\r\n",
      change[0],
      change[1],
      change[2],
      change[3],
      change[4],
      passes);
  *report += loopText;
}

}  // namespace

std::optional<OrientationResult> CPhotogrammetry::SinglePhotoOrientation(
    const std::string& name, bool internalOrientation, const OrientationContext& context) {
  WorkingPhoto photo;
  if (context.store == nullptr || !ReadWorkingPhoto(*context.store, -1, name, &photo)) {
    return std::nullopt;
  }
  Observations observations;
  ReducedFrame frame;
  ReadObservations(photo, &observations, &frame);

  analysisReport = kTitle;
  ModelParameters model = ModelParametersOf(photo.values);
  frame.ReduceCamera(&model);
  // Sized once for the largest step, so that no step (and no pass of the calibration loop)
  // allocates.
  DampedLeastSquaresWorkspace workspace;
  workspace.Reserve(2 * observations.n, kMaxStepUnknowns);
  OrientationResult result;
  if (internalOrientation) {
    // The calibration's precision follows the steps it took.
    StepRecorder recorder;
    RunStep(kStep1, observations, frame, &model, &analysisReport, &workspace, &recorder, 0);
    CalibrationLoop(observations, frame, &model, &analysisReport, &workspace, &recorder);
    RunStep(kStep4, observations, frame, &model, &analysisReport, &workspace, &recorder, 3);
    result.precision = SinglePhotoPrecision(photo, observations, frame, model, &recorder.sequence);
  } else {
    RunStep(kStep1, observations, frame, &model, &analysisReport, &workspace);
    result.precision = SinglePhotoPrecision(photo, observations, frame, model, nullptr);
  }
  frame.RestoreCamera(&model);

  result.report = analysisReport;
  result.solved.assign(model.begin(), model.end());
  result.calibrated = internalOrientation;
  CopyModelParameters(model, &photo.values);
  // The residuals of the plane-and-height points, the observations every step used.
  std::vector<ObservationResidual> residuals;
  const KindList& list = photo.lists[KindIndex(ControlPointKind::PlaneAndHeight)];
  residuals.reserve(static_cast<std::size_t>(list.count));
  const PhotoProjection projection(photo.values);
  for (int i = 0; i < list.count; ++i) {
    const ControlPoint& point = photo.points[list.indices[i]];
    residuals.push_back(MeasureObservation(photo.name,
                                           projection,
                                           point.number,
                                           ControlPointKind::PlaneAndHeight,
                                           point.imageX,
                                           point.imageY,
                                           point.X,
                                           point.Y,
                                           point.Z));
  }
  result.residuals = SummariseResiduals(std::move(residuals));
  result.photos.push_back(photo);
  return result;
}

}  // namespace tavrix
