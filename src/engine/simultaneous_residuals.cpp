/*
 * Computes the image residuals of a solve in which the cameras of several photos and the open
 * ground coordinates of their points are unknown together. The constructor fixes the numbering
 * that the later calls rely on: six unknowns per photo, then the point tables in kind order, and
 * two consecutive residual rows per observation. A full evaluation and one limited to the rows of
 * a single unknown share one path: photo model from the unknown vector, ground point completed
 * from it, two residuals written. Observations and models are referenced, not copied, so the
 * caller's arrays must stay alive meanwhile.
 */
#include "engine/simultaneous_residuals.h"

#include "text/format.h"

namespace tavrix {
namespace {

constexpr int kExteriorUnknowns = 6;  // X0, Y0, Z0, omega, phi, kappa of each photo

// The ground axes a kind leaves open, in the order X, Y, Z (0, 1, 2).
struct OpenAxes {
  int count;
  // Only the first `count` entries mean anything; the zeros after them are filler, not the X axis.
  std::array<int, 3> axes;
};
// Indexed by KindIndex, so the rows must stay in the order of the kinds. Loops over the tables
// start at kind 1 because row 0 opens no axis.
constexpr std::array<OpenAxes, kControlPointKindCount> kOpenAxes = {{
    {0, {0, 0, 0}},  // PlaneAndHeight
    {1, {2, 0, 0}},  // Plane: Z
    {2, {0, 1, 0}},  // Height: X, Y
    {2, {1, 2, 0}},  // XOnly: Y, Z
    {1, {1, 0, 0}},  // XZ: Y
    {1, {0, 0, 0}},  // YZ: X
    {3, {0, 1, 2}},  // PassPoint: X, Y, Z
}};

constexpr const char* kAxisNames[] = {"X", "Y", "Z"};

const OpenAxes& OpenAxesOf(ControlPointKind kind) { return kOpenAxes[KindIndex(kind)]; }

double Coordinate(const SimultaneousObservation& o, int axis) {
  return axis == 0 ? o.X : (axis == 1 ? o.Y : o.Z);
}

// Position of `number` in `table`, or -1.
template <typename Entry>
int FindNumber(const std::vector<Entry>& table, int number) {
  for (std::size_t e = 0; e < table.size(); ++e) {
    if (table[e].number == number) {
      return static_cast<int>(e);
    }
  }
  return -1;
}

}  // namespace

// Must agree with the constructor's numbering: a point counts once per kind, however many photos
// show it, but the same number under two kinds counts twice. Two photos sharing one PassPoint,
// plus one Height point, give 6 * 2 + 2 + 3 = 17.
int SimultaneousResiduals::CountUnknowns(int P, const SimultaneousObservationList* lists) {
  struct Number {
    int number;
  };
  int unknowns = kExteriorUnknowns * P;
  for (int kind = 1; kind < kControlPointKindCount; ++kind) {
    std::vector<Number> table;
    for (int p = 0; p < P; ++p) {
      for (int i = 0; i < lists[p].count; ++i) {
        const SimultaneousObservation& o = lists[p].entries[i];
        if (KindIndex(o.kind) == kind && FindNumber(table, o.number) < 0) {
          table.push_back({o.number});
        }
      }
    }
    unknowns += kOpenAxes[kind].count * static_cast<int>(table.size());
  }
  return unknowns;
}

SimultaneousResiduals::SimultaneousResiduals(int P,
                                             const std::string* names,
                                             const SimultaneousObservationList* lists,
                                             const ModelParameters* models,
                                             bool sparse)
    : models_(models), sparse_(sparse) {
  // The point unknown tables, each in order of first appearance; the start values of an entry
  // come from the observation that brought it.
  for (int p = 0; p < P; ++p) {
    for (int i = 0; i < lists[p].count; ++i) {
      const SimultaneousObservation& o = lists[p].entries[i];
      const OpenAxes& open = OpenAxesOf(o.kind);
      std::vector<TableEntry>& table = tables_[KindIndex(o.kind)];
      // A later observation of a number already in the table adds no unknown, so its own
      // coordinates on the open axes do not influence the start values.
      if (open.count == 0 || FindNumber(table, o.number) >= 0) {
        continue;
      }
      TableEntry entry;
      entry.number = o.number;
      for (int a = 0; a < open.count; ++a) {
        entry.start[a] = Coordinate(o, open.axes[a]);
      }
      table.push_back(entry);
    }
  }

  // Unknowns and labels: the photos first, then the tables in kind order.
  std::array<int, kControlPointKindCount> tableFirstUnknown{};
  for (int p = 0; p < P; ++p) {
    const ModelParameters& m = models[p];
    for (int k = 0; k < kExteriorUnknowns; ++k) {
      // start_, labels_, groundAxes_ and unknownPoints_ grow in step, one element per unknown, so
      // index j means the same unknown in all four.
      start_.push_back(m[kModelX0 + k]);
    }
    // The solution header line ends right before the first label.
    labels_.push_back(p == 0 ? Format("%s\r\nカメラ座標Ｘ(ｍ)", names[p].c_str())
                             : Format("\r\n%s\r\nカメラ座標Ｘ(ｍ)", names[p].c_str()));
    labels_.push_back("カメラ座標Ｙ(ｍ)");
    labels_.push_back("カメラ座標Ｚ(ｍ)");
    labels_.push_back("修正回転角ω(度)");
    labels_.push_back("修正回転角φ(度)");
    labels_.push_back("修正回転角κ(度)");
    // The camera position lies on ground axes 0 to 2; -1 marks the angles, which have none.
    groundAxes_.insert(groundAxes_.end(), {0, 1, 2, -1, -1, -1});
    unknownPoints_.insert(unknownPoints_.end(), kExteriorUnknowns, UnknownPoint{});
  }
  for (int kind = 1; kind < kControlPointKindCount; ++kind) {
    // The size of start_ before a kind's entries are appended is the index of that kind's first
    // unknown.
    tableFirstUnknown[kind] = static_cast<int>(start_.size());
    const OpenAxes& open = kOpenAxes[kind];
    for (const TableEntry& entry : tables_[kind]) {
      for (int a = 0; a < open.count; ++a) {
        start_.push_back(entry.start[a]);
        groundAxes_.push_back(open.axes[a]);
        unknownPoints_.push_back({entry.number, static_cast<ControlPointKind>(kind)});
        const char* axis = kAxisNames[open.axes[a]];
        labels_.push_back(a == 0 ? Format("\r\nNo.%2i %s座標値(ｍ)", entry.number, axis)
                                 : Format("      %s座標値(ｍ)", axis));
      }
    }
  }
  const int N = static_cast<int>(start_.size());
  degreeFlags_ = std::make_unique<bool[]>(N);
  for (int j = 0; j < N; ++j) {
    // True for the three angles of each photo: with two photos, unknowns 3 to 5 and 9 to 11. Point
    // unknowns lie past the photo block and stay false.
    degreeFlags_[j] = j < kExteriorUnknowns * P && j % kExteriorUnknowns >= 3;
  }

  // Observations in residual order, each with its point's unknowns; the dependents of every
  // unknown, ascending because the observations are visited in residual order.
  photoDependents_.resize(P);
  for (int p = 0; p < P; ++p) {
    for (int i = 0; i < lists[p].count; ++i) {
      const SimultaneousObservation& o = lists[p].entries[i];
      // Taken before the push_back below, so observation i owns rows 2i and 2i + 1.
      const int residual = 2 * static_cast<int>(observations_.size());
      Observation observation;
      observation.photo = p;
      observation.values = &o;
      const int kind = KindIndex(o.kind);
      if (kOpenAxes[kind].count > 0) {
        const int entry = FindNumber(tables_[kind], o.number);
        // An entry's unknowns are adjacent. With two photos and three Plane points, the Height
        // table starts at 12 + 3 = 15, so its entry 1 has X at 17 and Y at 18.
        observation.firstUnknown = tableFirstUnknown[kind] + entry * kOpenAxes[kind].count;
        tables_[kind][entry].dependents.push_back(residual);
        tables_[kind][entry].dependents.push_back(residual + 1);
      }
      photoDependents_[p].push_back(residual);
      photoDependents_[p].push_back(residual + 1);
      observations_.push_back(observation);
    }
  }
  dependents_.resize(N);
  for (int p = 0; p < P; ++p) {
    for (int k = 0; k < kExteriorUnknowns; ++k) {
      // The six unknowns of a photo share one list, as do the open axes of a point below. These
      // pointers refer to elements of photoDependents_ and tables_, so neither may gain or lose
      // elements from here on.
      dependents_[kExteriorUnknowns * p + k] = &photoDependents_[p];
    }
  }
  for (int kind = 1; kind < kControlPointKindCount; ++kind) {
    const int count = kOpenAxes[kind].count;
    for (std::size_t e = 0; e < tables_[kind].size(); ++e) {
      for (int a = 0; a < count; ++a) {
        dependents_[tableFirstUnknown[kind] + static_cast<int>(e) * count + a] =
            &tables_[kind][e].dependents;
      }
    }
  }
}

int SimultaneousResiduals::TableSize(ControlPointKind kind) const {
  return static_cast<int>(tables_[KindIndex(kind)].size());
}

int SimultaneousResiduals::TableNumber(ControlPointKind kind, int entry) const {
  return tables_[KindIndex(kind)][entry].number;
}

// Replaces only the six exterior values; the interior terms stay as the caller's model holds them.
ModelParameters SimultaneousResiduals::PhotoModel(int photo, const double* x) const {
  ModelParameters model = models_[photo];
  for (int k = 0; k < kExteriorUnknowns; ++k) {
    model[kModelX0 + k] = x[kExteriorUnknowns * photo + k];
  }
  return model;
}

void SimultaneousResiduals::EvaluateObservation(int i,
                                                const ModelParameters& model,
                                                const double* x,
                                                double* r) const {
  const SimultaneousObservation& o = *observations_[i].values;
  double ground[3];
  GroundPointOf(i, x, ground);
  // The x and y residuals alternate, and both the dependents lists and EvaluateDependents count on
  // that pairing.
  r[2 * i] = CPhotogrammetry::ResidualX(o.x, o.y, ground[0], ground[1], ground[2], model);
  r[2 * i + 1] = CPhotogrammetry::ResidualY(o.x, o.y, ground[0], ground[1], ground[2], model);
}

void SimultaneousResiduals::GroundPointOf(int i, const double* x, double* ground) const {
  const Observation& observation = observations_[i];
  const SimultaneousObservation& o = *observation.values;
  ground[0] = o.X;
  ground[1] = o.Y;
  ground[2] = o.Z;
  const OpenAxes& open = OpenAxesOf(o.kind);
  for (int a = 0; a < open.count; ++a) {
    // For a Height point the axes are 0 and 1, so X and Y come from the unknowns while Z keeps the
    // observation's value. With no open axis the loop is skipped and firstUnknown is not read.
    ground[open.axes[a]] = x[observation.firstUnknown + a];
  }
}

void SimultaneousResiduals::Evaluate(const double* x, double* residuals) {
  int photo = -1;
  ModelParameters model{};
  for (std::size_t i = 0; i < observations_.size(); ++i) {
    // Observations are stored photo by photo, so the model is rebuilt once per photo that has
    // observations. The initial -1 matches no photo and forces the first build.
    if (observations_[i].photo != photo) {
      photo = observations_[i].photo;
      model = PhotoModel(photo, x);
    }
    EvaluateObservation(static_cast<int>(i), model, x, residuals);
  }
}

const std::vector<int>* SimultaneousResiduals::Dependents(int j) const {
  // Null means that no row list is available, either because the object is not sparse or because j
  // is out of range.
  if (!sparse_ || j < 0 || j >= static_cast<int>(dependents_.size())) {
    return nullptr;
  }
  return dependents_[j];
}

// Writes only the rows that depend on unknown j and leaves the other elements of `residuals` as
// they were. The index is not checked here, so j must be a valid unknown.
void SimultaneousResiduals::EvaluateDependents(int j, const double* x, double* residuals) {
  const std::vector<int>& rows = *dependents_[j];
  int photo = -1;
  ModelParameters model{};
  // The rows come in pairs: the x and y residual of one observation.
  for (std::size_t q = 0; q < rows.size(); q += 2) {
    // Rows 2i and 2i + 1 belong to observation i: the pair 14, 15 gives 7. The ascending order
    // keeps the rows of a photo together, so a point's list also builds each photo's model once.
    const int i = rows[q] / 2;
    if (observations_[i].photo != photo) {
      photo = observations_[i].photo;
      model = PhotoModel(photo, x);
    }
    EvaluateObservation(i, model, x, residuals);
  }
}

}  // namespace tavrix
