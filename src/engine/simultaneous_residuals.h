#pragma once

#include "engine/damped_least_squares.h"
#include "engine/orientation.h"
#include "engine/photogrammetry.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {

// The unknowns and residuals of the simultaneous orientation of P photos.
//
// Unknowns, in this order: X0, Y0, Z0, omega, phi, kappa of every photo (m, radians); then the
// open coordinates of the points, table by table (Plane: Z; Height: X, Y; XOnly: Y, Z; XZ: Y;
// YZ: X; PassPoint: X, Y, Z), each table holding every point number of its kind once, in order of
// first appearance over the photos in analysis order. A number under two kinds has an entry in
// each table. Residuals: ResidualX then ResidualY of every observation, photos in analysis order
// and observations in list order.
//
// Each observation depends only on its photo's six unknowns and its point's unknowns; Dependents
// lists exactly those residuals, so the Jacobian can be formed column by column from them.
class SimultaneousResiduals final : public ResidualFunction {
 public:
  // Reads P photos' observations and twenty values (not copied: they must outlive this object).
  // With `sparse` false Dependents returns null and the Jacobian uses full evaluations.
  SimultaneousResiduals(int P,
                        const std::string* names,
                        const SimultaneousObservationList* lists,
                        const ModelParameters* models,
                        bool sparse);

  // Number of unknowns the photos' observations bring: 6 per photo plus the open coordinates of
  // the point tables. Lets a caller refuse a run before building it.
  static int CountUnknowns(int P, const SimultaneousObservationList* lists);

  int UnknownCount() const { return static_cast<int>(start_.size()); }
  int ResidualCount() const { return 2 * static_cast<int>(observations_.size()); }

  // Start values of the unknowns: each photo's exterior orientation, each point's open
  // coordinates from its first observation.
  const std::vector<double>& StartValues() const { return start_; }

  // The report label of every unknown. The first photo's name label has no leading empty line:
  // the solution header line ends right before it.
  const std::vector<std::string>& Labels() const { return labels_; }
  // true for the angles of every photo.
  const bool* DegreeFlags() const { return degreeFlags_.get(); }
  // The ground axis of every unknown: 0, 1, 2 for the X, Y, Z of a camera position or a point,
  // -1 for the angles.
  const std::vector<int>& GroundAxes() const { return groundAxes_; }

  // The point an unknown belongs to: its number and kind; number -1 for the photos' unknowns.
  struct UnknownPoint {
    int number = -1;
    ControlPointKind kind = ControlPointKind::PlaneAndHeight;
  };
  const std::vector<UnknownPoint>& UnknownPoints() const { return unknownPoints_; }

  // Entries of the point unknown table of `kind` (0 for PlaneAndHeight) and their numbers.
  int TableSize(ControlPointKind kind) const;
  int TableNumber(ControlPointKind kind, int entry) const;

  // The ground point (m, in the frame of the observations) of observation `i` (residual order)
  // with the unknowns `x`: its fixed coordinates and its point's open ones.
  void GroundPointOf(int i, const double* x, double* ground) const;

  void Evaluate(const double* x, double* residuals) override;
  const std::vector<int>* Dependents(int j) const override;
  void EvaluateDependents(int j, const double* x, double* residuals) override;

 private:
  // One observation with where its unknowns are.
  struct Observation {
    int photo = 0;
    const SimultaneousObservation* values = nullptr;
    int firstUnknown = -1;  // the unknown of its point's first open coordinate; -1 when none
  };

  // A point unknown table entry.
  struct TableEntry {
    int number = 0;
    std::array<double, 3> start{};  // start values of the open coordinates
    std::vector<int> dependents;    // residuals of the observations of this point
  };

  ModelParameters PhotoModel(int photo, const double* x) const;
  void EvaluateObservation(int i, const ModelParameters& model, const double* x, double* r) const;

  const ModelParameters* models_;
  bool sparse_;
  std::vector<Observation> observations_;
  std::array<std::vector<TableEntry>, kControlPointKindCount> tables_;
  std::vector<std::vector<int>> photoDependents_;    // per photo: the residuals of its observations
  std::vector<const std::vector<int>*> dependents_;  // per unknown
  std::vector<double> start_;
  std::vector<std::string> labels_;
  std::vector<int> groundAxes_;
  std::vector<UnknownPoint> unknownPoints_;
  std::unique_ptr<bool[]> degreeFlags_;
};

}  // namespace tavrix
