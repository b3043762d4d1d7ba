#include "engine/target_centre.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tavrix {
namespace {

// Pixels of ground kept around a target's part when its coverage is summed: wide enough for
// the edge of a target blurred by two pixels.
constexpr int kBand = 5;
// The ground beyond the band, up to this many pixels from a part, tells how calm the ground is.
constexpr int kOuterBand = 11;
// A part must stand out from its ground by this many times the ground's own spread.
constexpr double kContrastOverSpread = 4.0;
// At most this share of the ground beyond the band may lie on the part's side of the threshold.
constexpr double kForeignShare = 0.25;
// Candidates of one target have centres this close (pixels), or closer by a tenth of their
// radius for large ones.
constexpr double kSameCentre = 1.5;
// Round parts of one target differ in radius by more than this factor.
constexpr double kPartRadiusStep = 1.3;
// Directions in which the ground around a part is measured on its own.
constexpr int kSectors = 8;
// Concentric parts whose radii differ by this factor tell the slant of the target apart.
constexpr double kSlantFitRadiusRatio = 1.5;
// The slant moves an outline's centre by about r^2 / f tan(slant) (r and the focal length f in
// pixels): below this radius that stays within a few hundredths of a pixel, less than the fit
// would add in noise, so smaller targets keep the plain average.
constexpr double kSlantFitMinRadius = 20.0;
// Coverage below this share, or above one minus it, counts as none or full: the noise of the
// ground and of the part then adds nothing, and the mapping stays symmetric about one half.
constexpr double kDeadZone = 0.1;

// One horizontal run of pixels on the same side of a threshold.
struct Run {
  int y = 0;
  int start = 0;  // first and last column, inclusive
  int end = 0;
  bool dark = false;
  int above = -1;  // the run of the row above that covers column `start`, -1 on the top row
};

// Sums over pixel centres (local positions i + 0.5, j + 0.5).
struct Moments {
  double area = 0.0;
  double sx = 0.0;
  double sy = 0.0;
  double sxx = 0.0;
  double sxy = 0.0;
  double syy = 0.0;

  void Add(const Moments& other) {
    area += other.area;
    sx += other.sx;
    sy += other.sy;
    sxx += other.sxx;
    sxy += other.sxy;
    syy += other.syy;
  }
};

struct Component {
  bool dark = false;
  bool touchesBorder = false;
  int parent = -1;  // the enclosing component, -1 when none encloses it
  int minX = 0;
  int maxX = 0;
  int minY = 0;
  int maxY = 0;
  Moments own;
  Moments filled;  // own pixels and every enclosed component
};

// Sum of x over x = 0 .. n.
double SumTo(double n) { return n * (n + 1.0) / 2.0; }
// Sum of x^2 over x = 0 .. n.
double SumSquaresTo(double n) { return n * (n + 1.0) * (2.0 * n + 1.0) / 6.0; }

Moments RunMoments(const Run& run) {
  const double length = run.end - run.start + 1;
  const double sumX = SumTo(run.end) - SumTo(run.start - 1.0);  // columns
  const double sumXX = SumSquaresTo(run.end) - SumSquaresTo(run.start - 1.0);
  const double yc = run.y + 0.5;
  Moments m;
  m.area = length;
  m.sx = sumX + 0.5 * length;
  m.sy = yc * length;
  m.sxx = sumXX + sumX + 0.25 * length;
  m.sxy = yc * m.sx;
  m.syy = yc * yc * length;
  return m;
}

// The window of the picture around the click, copied row by row.
struct Window {
  int x0 = 0;  // image position of the window's top-left corner
  int y0 = 0;
  int width = 0;
  int height = 0;
  bool leftIsEdge = false;  // the window's side is the picture's edge
  bool rightIsEdge = false;
  bool topIsEdge = false;
  bool bottomIsEdge = false;
  std::vector<std::uint8_t> grey;
};

// Dark and bright regions of the window at one threshold.
class Regions {
 public:
  // Labels the window at threshold `level`: a pixel is dark when its grey is below it.
  void Label(const Window& window, double level);

  const std::vector<Component>& components() const { return components_; }
  const std::vector<Run>& runs() const { return runs_; }
  int RowBegin(int y) const { return rowStart_[static_cast<std::size_t>(y)]; }
  int RowEnd(int y) const { return rowStart_[static_cast<std::size_t>(y) + 1]; }
  int ComponentOfRun(int run) const { return runComponent_[static_cast<std::size_t>(run)]; }

 private:
  int Find(int run);
  void Unite(int a, int b);
  void ConnectRows(int y);

  std::vector<Run> runs_;
  std::vector<int> rowStart_;
  std::vector<int> unionParent_;
  std::vector<int> runComponent_;
  std::vector<Component> components_;
};

int Regions::Find(int run) {
  int root = run;
  while (unionParent_[static_cast<std::size_t>(root)] != root) {
    root = unionParent_[static_cast<std::size_t>(root)];
  }
  while (unionParent_[static_cast<std::size_t>(run)] != root) {
    const int next = unionParent_[static_cast<std::size_t>(run)];
    unionParent_[static_cast<std::size_t>(run)] = root;
    run = next;
  }
  return root;
}

void Regions::Unite(int a, int b) {
  const int ra = Find(a);
  const int rb = Find(b);
  // The earlier run stays the root, so a region's root is its first run in raster order.
  if (ra < rb) {
    unionParent_[static_cast<std::size_t>(rb)] = ra;
  } else if (rb < ra) {
    unionParent_[static_cast<std::size_t>(ra)] = rb;
  }
}

// Joins the runs of row y to the touching runs of row y - 1 of the same side: dark runs when
// they share a column, bright runs also when they touch at a corner.
void Regions::ConnectRows(int y) {
  int j = RowBegin(y - 1);
  const int jEnd = RowEnd(y - 1);
  for (int i = RowBegin(y); i < RowEnd(y); ++i) {
    Run& run = runs_[static_cast<std::size_t>(i)];
    while (j < jEnd && runs_[static_cast<std::size_t>(j)].end < run.start - 1) {
      ++j;
    }
    for (int k = j; k < jEnd; ++k) {
      const Run& up = runs_[static_cast<std::size_t>(k)];
      if (up.start > run.end + 1) {
        break;
      }
      if (up.start <= run.start && run.start <= up.end) {
        run.above = k;
      }
      if (up.dark != run.dark) {
        continue;
      }
      const bool touches = run.dark ? (up.start <= run.end && run.start <= up.end)
                                    : (up.start <= run.end + 1 && run.start <= up.end + 1);
      if (touches) {
        Unite(i, k);
      }
    }
  }
}

void Regions::Label(const Window& window, double level) {
  // Greys are whole numbers: below `level` is below its ceiling.
  const int threshold = static_cast<int>(std::ceil(level));
  runs_.clear();
  rowStart_.assign(static_cast<std::size_t>(window.height) + 1, 0);
  for (int y = 0; y < window.height; ++y) {
    rowStart_[static_cast<std::size_t>(y)] = static_cast<int>(runs_.size());
    const std::uint8_t* row = window.grey.data() + static_cast<std::size_t>(y) * window.width;
    int x = 0;
    while (x < window.width) {
      const bool dark = row[x] < threshold;
      const int start = x;
      if (dark) {
        while (x < window.width && row[x] < threshold) ++x;
      } else {
        while (x < window.width && row[x] >= threshold) ++x;
      }
      Run run;
      run.y = y;
      run.start = start;
      run.end = x - 1;
      run.dark = dark;
      runs_.push_back(run);
    }
  }
  rowStart_[static_cast<std::size_t>(window.height)] = static_cast<int>(runs_.size());

  const int runCount = static_cast<int>(runs_.size());
  unionParent_.resize(static_cast<std::size_t>(runCount));
  for (int i = 0; i < runCount; ++i) {
    unionParent_[static_cast<std::size_t>(i)] = i;
  }
  for (int y = 1; y < window.height; ++y) {
    ConnectRows(y);
  }

  // Components numbered in the raster order of their first runs: an enclosing component then
  // always has a lower number than the components it encloses.
  components_.clear();
  runComponent_.assign(static_cast<std::size_t>(runCount), -1);
  for (int i = 0; i < runCount; ++i) {
    const Run& run = runs_[static_cast<std::size_t>(i)];
    const int root = Find(i);
    int id = runComponent_[static_cast<std::size_t>(root)];
    if (id < 0) {
      id = static_cast<int>(components_.size());
      Component component;
      component.dark = run.dark;
      component.minX = run.start;
      component.maxX = run.end;
      component.minY = run.y;
      component.maxY = run.y;
      // The pixel above a region's first pixel lies in the region around it.
      component.parent = run.above >= 0 ? runComponent_[static_cast<std::size_t>(run.above)] : -1;
      components_.push_back(component);
      runComponent_[static_cast<std::size_t>(root)] = id;
    }
    runComponent_[static_cast<std::size_t>(i)] = id;
    Component& component = components_[static_cast<std::size_t>(id)];
    component.own.Add(RunMoments(run));
    component.minX = std::min(component.minX, run.start);
    component.maxX = std::max(component.maxX, run.end);
    component.maxY = run.y;
    if (run.y == 0 || run.y == window.height - 1 || run.start == 0 || run.end == window.width - 1) {
      component.touchesBorder = true;
    }
  }
  for (Component& component : components_) {
    component.filled = component.own;
    if (component.touchesBorder) {
      component.parent = -1;
    }
  }
  for (int id = static_cast<int>(components_.size()) - 1; id >= 0; --id) {
    const Component& component = components_[static_cast<std::size_t>(id)];
    if (component.parent >= 0) {
      components_[static_cast<std::size_t>(component.parent)].filled.Add(component.filled);
    }
  }
}

// A round region found at one threshold.
struct Candidate {
  int level = 0;
  bool dark = false;
  int component = 0;
  double x = 0.0;  // centre of the filled region, image positions
  double y = 0.0;
  double radius = 0.0;  // sqrt(a * b) of the ellipse with the region's moments
};

// The ellipse with the second moments of a filled region: centre, inverse covariance and
// semi-axes (a >= b).
struct Ellipse {
  double cx = 0.0;
  double cy = 0.0;
  double ixx = 0.0;  // inverse covariance
  double ixy = 0.0;
  double iyy = 0.0;
  double a = 0.0;
  double b = 0.0;
};

bool EllipseOf(const Moments& m, Ellipse* e) {
  if (m.area <= 0.0) {
    return false;
  }
  e->cx = m.sx / m.area;
  e->cy = m.sy / m.area;
  const double vxx = m.sxx / m.area - e->cx * e->cx;
  const double vxy = m.sxy / m.area - e->cx * e->cy;
  const double vyy = m.syy / m.area - e->cy * e->cy;
  const double det = vxx * vyy - vxy * vxy;
  if (!(det > 0.0)) {
    return false;
  }
  const double mean = 0.5 * (vxx + vyy);
  const double spread = std::sqrt(std::max(0.0, 0.25 * (vxx - vyy) * (vxx - vyy) + vxy * vxy));
  const double l1 = mean + spread;
  const double l2 = mean - spread;
  if (!(l2 > 0.0)) {
    return false;
  }
  // A filled ellipse with semi-axes a, b has variances a^2 / 4 and b^2 / 4 along its axes.
  e->a = 2.0 * std::sqrt(l1);
  e->b = 2.0 * std::sqrt(l2);
  e->ixx = vyy / det;
  e->ixy = -vxy / det;
  e->iyy = vxx / det;
  return true;
}

// Distance (pixels) of local point (px, py) from the ellipse's outline along the ray from its
// centre.
double OutlineDistance(const Ellipse& e, double px, double py) {
  const double dx = px - e.cx;
  const double dy = py - e.cy;
  const double m2 = e.ixx * dx * dx + 2.0 * e.ixy * dx * dy + e.iyy * dy * dy;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(m2 > 0.0)) {
    return 0.0;
  }
  // The outline lies where the Mahalanobis distance is 2.
  return length * (1.0 - 2.0 / std::sqrt(m2));
}

// Whether the filled region `id` is an ellipse: area and moments agree, every row is one span
// whose ends lie on the moments' ellipse.
bool IsRound(const Regions& regions, int id, const Ellipse& e) {
  const Component& c = regions.components()[static_cast<std::size_t>(id)];
  const double area = c.filled.area;
  const double r = std::sqrt(e.a * e.b);
  if (e.b < 0.5 * e.a) {
    return false;
  }
  const double areaRatio = area / (3.141592653589 * e.a * e.b);
  const double slack = 0.6 / r;
  if (areaRatio < 0.88 - slack || areaRatio > 1.12 + slack) {
    return false;
  }
  const double allowed = 0.9 + 0.06 * r;
  double spans = 0.0;
  for (int y = c.minY; y <= c.maxY; ++y) {
    int first = -1;
    int last = -1;
    for (int i = regions.RowBegin(y); i < regions.RowEnd(y); ++i) {
      if (regions.ComponentOfRun(i) != id) {
        continue;
      }
      const Run& run = regions.runs()[static_cast<std::size_t>(i)];
      if (first < 0) {
        first = run.start;
      }
      last = run.end;
    }
    if (first < 0) {
      return false;
    }
    spans += last - first + 1;
    const double yc = y + 0.5;
    if (std::fabs(OutlineDistance(e, first, yc)) > allowed ||
        std::fabs(OutlineDistance(e, last + 1.0, yc)) > allowed) {
      return false;
    }
  }
  // Dents in a row (a C shape, a notched disc) leave the spans larger than the filled area.
  return area >= 0.96 * spans;
}

// Copies the window of `image` within `reach` of the click into *target, reusing its storage.
void CutWindow(
    const LuminanceView& image, double clickX, double clickY, double reach, Window* target) {
  Window& window = *target;
  const int left = std::max(0, static_cast<int>(std::floor(clickX - reach)));
  const int top = std::max(0, static_cast<int>(std::floor(clickY - reach)));
  const int right = std::min(image.width, static_cast<int>(std::ceil(clickX + reach)) + 1);
  const int bottom = std::min(image.height, static_cast<int>(std::ceil(clickY + reach)) + 1);
  window.x0 = left;
  window.y0 = top;
  window.width = right - left;
  window.height = bottom - top;
  window.leftIsEdge = left == 0;
  window.topIsEdge = top == 0;
  window.rightIsEdge = right == image.width;
  window.bottomIsEdge = bottom == image.height;
  window.grey.resize(static_cast<std::size_t>(window.width) * window.height);
  for (int y = 0; y < window.height; ++y) {
    const std::uint8_t* from =
        image.bytes + static_cast<std::size_t>(top + y) * image.stride + left;
    std::copy(from,
              from + window.width,
              window.grey.begin() + static_cast<std::ptrdiff_t>(y) * window.width);
  }
}

// Darkest and brightest grey of the window, each over 3 x 3 pixels so that single noisy pixels
// do not set the range.
void GreyRange(const Window& window, double* low, double* high) {
  const int w = window.width;
  const int h = window.height;
  if (w < 3 || h < 3) {
    *low = 0.0;
    *high = 0.0;
    return;
  }
  std::vector<int> rows(static_cast<std::size_t>(w - 2) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* g = window.grey.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x + 2 < w; ++x) {
      rows[static_cast<std::size_t>(y) * (w - 2) + x] = g[x] + g[x + 1] + g[x + 2];
    }
  }
  int lowest = 9 * 255;
  int highest = 0;
  for (int y = 0; y + 2 < h; ++y) {
    const int* r0 = rows.data() + static_cast<std::size_t>(y) * (w - 2);
    const int* r1 = r0 + (w - 2);
    const int* r2 = r1 + (w - 2);
    for (int x = 0; x < w - 2; ++x) {
      const int sum = r0[x] + r1[x] + r2[x];
      lowest = std::min(lowest, sum);
      highest = std::max(highest, sum);
    }
  }
  *low = lowest / 9.0;
  *high = highest / 9.0;
}

// The octant (0 .. kSectors - 1) of direction (dx, dy).
int SectorOf(double dx, double dy) {
  const bool right = dx >= 0.0;
  const bool down = dy >= 0.0;
  const bool steep = std::fabs(dy) > std::fabs(dx);
  return (right ? 0 : 4) + (down == right ? 0 : 2) + (steep == (down == right) ? 1 : 0);
}

// Median of a grey histogram with `count` entries.
double MedianOf(const std::array<int, 256>& histogram, int count) {
  int seen = 0;
  for (int g = 0; g < 256; ++g) {
    seen += histogram[static_cast<std::size_t>(g)];
    if (2 * seen >= count) {
      return g;
    }
  }
  return 255.0;
}

// The centre of one round part (component `id` of `regions`): the centroid of its coverage over
// the part, its holes and a band of its ground. Returns false when the part does not stand out
// from its ground by `minContrast`. *interrupted tells that the ground does not go on beyond the
// band: right for the hole of a ring, wrong for a target's outermost part.
bool PartCentre(const Window& window,
                const Regions& regions,
                int id,
                int minContrast,
                double* x,
                double* y,
                bool* interrupted) {
  const std::vector<Component>& components = regions.components();
  const Component& part = components[static_cast<std::size_t>(id)];
  const int w = window.width;
  const int left = std::max(0, part.minX - kOuterBand);
  const int right = std::min(w - 1, part.maxX + kOuterBand);
  const int top = std::max(0, part.minY - kOuterBand);
  const int bottom = std::min(window.height - 1, part.maxY + kOuterBand);
  const int boxWidth = right - left + 1;
  const int boxHeight = bottom - top + 1;

  // Which components lie inside the filled part: the part and everything it encloses.
  std::vector<char> inside(components.size(), 0);
  inside[static_cast<std::size_t>(id)] = 1;
  for (std::size_t k = static_cast<std::size_t>(id) + 1; k < components.size(); ++k) {
    const int parent = components[k].parent;
    inside[k] = parent >= 0 && inside[static_cast<std::size_t>(parent)] != 0 ? 1 : 0;
  }
  // Component of every pixel in the box.
  std::vector<int> label(static_cast<std::size_t>(boxWidth) * boxHeight, -1);
  for (int yy = top; yy <= bottom; ++yy) {
    for (int i = regions.RowBegin(yy); i < regions.RowEnd(yy); ++i) {
      const Run& run = regions.runs()[static_cast<std::size_t>(i)];
      const int from = std::max(run.start, left);
      const int to = std::min(run.end, right);
      const int c = regions.ComponentOfRun(i);
      for (int xx = from; xx <= to; ++xx) {
        label[static_cast<std::size_t>(yy - top) * boxWidth + (xx - left)] = c;
      }
    }
  }
  // The band: pixels within kBand (in both directions) of the filled part.
  std::vector<char> near(label.size(), 0);
  std::vector<char> rowNear(label.size(), 0);
  for (int yy = 0; yy < boxHeight; ++yy) {
    int lastInside = -1000;
    for (int xx = 0; xx < boxWidth; ++xx) {
      if (inside[static_cast<std::size_t>(label[static_cast<std::size_t>(yy) * boxWidth + xx])]) {
        lastInside = xx;
      }
      if (xx - lastInside <= kBand) rowNear[static_cast<std::size_t>(yy) * boxWidth + xx] = 1;
    }
    lastInside = 1000000;
    for (int xx = boxWidth - 1; xx >= 0; --xx) {
      if (inside[static_cast<std::size_t>(label[static_cast<std::size_t>(yy) * boxWidth + xx])]) {
        lastInside = xx;
      }
      if (lastInside - xx <= kBand) rowNear[static_cast<std::size_t>(yy) * boxWidth + xx] = 1;
    }
  }
  for (int xx = 0; xx < boxWidth; ++xx) {
    int last = -1000;
    for (int yy = 0; yy < boxHeight; ++yy) {
      if (rowNear[static_cast<std::size_t>(yy) * boxWidth + xx]) last = yy;
      if (yy - last <= kBand) near[static_cast<std::size_t>(yy) * boxWidth + xx] = 1;
    }
    last = 1000000;
    for (int yy = boxHeight - 1; yy >= 0; --yy) {
      if (rowNear[static_cast<std::size_t>(yy) * boxWidth + xx]) last = yy;
      if (last - yy <= kBand) near[static_cast<std::size_t>(yy) * boxWidth + xx] = 1;
    }
  }

  // Grey of the part, and of its ground in each of kSectors directions around the part's
  // rough centre, so that a ground that darkens to one side does not pull the centre there.
  const double roughX = part.filled.sx / part.filled.area;
  const double roughY = part.filled.sy / part.filled.area;
  std::array<int, 256> partGrey{};
  std::vector<std::array<int, 256>> groundGrey(kSectors + 1);
  std::array<int, kSectors + 1> groundCount{};
  std::vector<int> sectorOf(label.size(), kSectors);
  int partCount = 0;
  for (int yy = 0; yy < boxHeight; ++yy) {
    const std::uint8_t* g = window.grey.data() + static_cast<std::size_t>(yy + top) * w + left;
    for (int xx = 0; xx < boxWidth; ++xx) {
      const std::size_t at = static_cast<std::size_t>(yy) * boxWidth + xx;
      const int c = label[at];
      if (c == id) {
        ++partGrey[g[xx]];
        ++partCount;
      }
      if (c == id || (near[at] && c == part.parent)) {
        const int sector = SectorOf(xx + left + 0.5 - roughX, yy + top + 0.5 - roughY);
        sectorOf[at] = sector;
        if (c != id) {
          ++groundGrey[static_cast<std::size_t>(sector)][g[xx]];
          ++groundCount[static_cast<std::size_t>(sector)];
          ++groundGrey[kSectors][g[xx]];
          ++groundCount[kSectors];
        }
      }
    }
  }
  if (partCount == 0 || groundCount[kSectors] == 0) {
    return false;
  }
  const double f = MedianOf(partGrey, partCount);
  std::array<double, kSectors + 1> ground{};
  ground[kSectors] = MedianOf(groundGrey[kSectors], groundCount[kSectors]);
  for (int sector = 0; sector < kSectors; ++sector) {
    const std::size_t s = static_cast<std::size_t>(sector);
    ground[s] = groundCount[s] >= 4 ? MedianOf(groundGrey[s], groundCount[s]) : ground[kSectors];
  }
  if (std::fabs(f - ground[kSectors]) < minContrast) {
    return false;
  }
  // The spread of the calm ground beyond the band, about its median in each direction: a blob
  // of a texture stands out from its ground no more than the texture itself varies.
  std::vector<std::array<int, 256>> outerGrey(kSectors);
  std::array<int, kSectors> outerCount{};
  int beyondBand = 0;
  int partSideBeyondBand = 0;
  for (int yy = 0; yy < boxHeight; ++yy) {
    const std::uint8_t* g = window.grey.data() + static_cast<std::size_t>(yy + top) * w + left;
    for (int xx = 0; xx < boxWidth; ++xx) {
      const std::size_t at = static_cast<std::size_t>(yy) * boxWidth + xx;
      if (near[at]) {
        continue;
      }
      ++beyondBand;
      if (components[static_cast<std::size_t>(label[at])].dark == part.dark) {
        ++partSideBeyondBand;
      }
      if (label[at] != part.parent) {
        continue;
      }
      const int sector = SectorOf(xx + left + 0.5 - roughX, yy + top + 0.5 - roughY);
      sectorOf[at] = sector;
      ++outerGrey[static_cast<std::size_t>(sector)][g[xx]];
      ++outerCount[static_cast<std::size_t>(sector)];
    }
  }
  // A target lies on its ground: beyond the band the part's own side of the threshold is rare.
  // The loop of a 9 is round too, but the paper shows again just beyond the stroke around it.
  *interrupted = partSideBeyondBand > kForeignShare * beyondBand;
  std::array<double, kSectors> outerMedian{};
  int outerTotal = 0;
  for (int sector = 0; sector < kSectors; ++sector) {
    const std::size_t s = static_cast<std::size_t>(sector);
    outerTotal += outerCount[s];
    outerMedian[s] = outerCount[s] > 0 ? MedianOf(outerGrey[s], outerCount[s]) : 0.0;
  }
  if (outerTotal >= 16) {
    std::array<int, 256> deviation{};
    for (int yy = 0; yy < boxHeight; ++yy) {
      const std::uint8_t* g = window.grey.data() + static_cast<std::size_t>(yy + top) * w + left;
      for (int xx = 0; xx < boxWidth; ++xx) {
        const std::size_t at = static_cast<std::size_t>(yy) * boxWidth + xx;
        if (near[at] || label[at] != part.parent) {
          continue;
        }
        const double d = std::fabs(g[xx] - outerMedian[static_cast<std::size_t>(sectorOf[at])]);
        ++deviation[static_cast<std::size_t>(std::min(255.0, d))];
      }
    }
    const double spread = 1.4826 * MedianOf(deviation, outerTotal);
    if (std::fabs(f - ground[kSectors]) < kContrastOverSpread * spread) {
      return false;
    }
  }

  double sum = 0.0;
  double sumX = 0.0;
  double sumY = 0.0;
  for (int yy = 0; yy < boxHeight; ++yy) {
    const std::uint8_t* g = window.grey.data() + static_cast<std::size_t>(yy + top) * w + left;
    for (int xx = 0; xx < boxWidth; ++xx) {
      const std::size_t at = static_cast<std::size_t>(yy) * boxWidth + xx;
      const int c = label[at];
      double weight = 0.0;
      if (c != id && inside[static_cast<std::size_t>(c)]) {
        weight = 1.0;  // a hole of the part counts as covered
      } else if (c == id || (near[at] && c == part.parent)) {
        const double b = ground[static_cast<std::size_t>(sectorOf[at])];
        if (std::fabs(f - b) >= 0.5 * minContrast) {
          weight =
              std::clamp(((g[xx] - b) / (f - b) - kDeadZone) / (1.0 - 2.0 * kDeadZone), 0.0, 1.0);
        } else {
          weight = c == id ? 1.0 : 0.0;
        }
      }
      sum += weight;
      sumX += weight * (xx + left + 0.5);
      sumY += weight * (yy + top + 0.5);
    }
  }
  if (!(sum > 0.0)) {
    return false;
  }
  *x = sumX / sum + window.x0;
  *y = sumY / sum + window.y0;
  return true;
}

// Candidates found at one centre.
struct Target {
  double sumX = 0.0;
  double sumY = 0.0;
  std::vector<Candidate> candidates;
  double X() const { return sumX / static_cast<double>(candidates.size()); }
  double Y() const { return sumY / static_cast<double>(candidates.size()); }
  int StableLevels() const {
    std::vector<int> levels;
    for (const Candidate& c : candidates) levels.push_back(c.level);
    std::sort(levels.begin(), levels.end());
    return static_cast<int>(std::unique(levels.begin(), levels.end()) - levels.begin());
  }
};

// The centre of one round part of a target and its radius (pixels).
struct PartMeasure {
  double x = 0.0;
  double y = 0.0;
  double radius = 0.0;
  bool interrupted = false;  // its ground does not go on around it (see PartCentre)
};

// The target's centre from the centres of its round parts. A circle seen at a slant shows as an
// ellipse whose centre lies off the projected centre of the circle by an amount that grows with
// the square of its size, so concentric parts of clearly different sizes are fitted as
// c = c0 + k * r^2 (least squares, weighted by r, as larger outlines are measured more exactly)
// and c0 is the centre. Otherwise (small targets, or parts of about one size) the parts' centres
// are averaged, weighted by r.
void CombineParts(const std::vector<PartMeasure>& parts, double* x, double* y) {
  double smallest = parts.front().radius;
  double largest = parts.front().radius;
  for (const PartMeasure& part : parts) {
    smallest = std::min(smallest, part.radius);
    largest = std::max(largest, part.radius);
  }
  double sw = 0.0;
  double ss = 0.0;
  double sss = 0.0;
  double sx = 0.0;
  double sy = 0.0;
  double ssx = 0.0;
  double ssy = 0.0;
  for (const PartMeasure& part : parts) {
    const double w = part.radius;
    const double r2 = part.radius * part.radius;
    sw += w;
    ss += w * r2;
    sss += w * r2 * r2;
    sx += w * part.x;
    sy += w * part.y;
    ssx += w * r2 * part.x;
    ssy += w * r2 * part.y;
  }
  const double det = sw * sss - ss * ss;
  if (largest >= kSlantFitMinRadius && largest >= kSlantFitRadiusRatio * smallest &&
      det > 1e-9 * sw * sss) {
    *x = (sss * sx - ss * ssx) / det;
    *y = (sss * sy - ss * ssy) / det;
    return;
  }
  *x = sx / sw;
  *y = sy / sw;
}

double LevelAt(double low, double high, int k, int levels) {
  return low + (high - low) * k / (levels + 1.0);
}

// What FindLevelCandidates needs to know of the search.
struct LevelSearch {
  const Window* window;
  double low;  // darkest and brightest grey of the window
  double high;
  int levels;
  double clickX;  // image positions
  double clickY;
  double radius;
  TargetSearchOptions options;
};

// The regions of one threshold and the round ones among them.
struct Level {
  Regions regions;
  std::vector<Candidate> candidates;
};

// Work storage of one search.
struct Workspace {
  Window window;
  Level level;
};

// Labels the window at threshold k (1 .. levels) and keeps the filled regions that are round, lie
// wholly inside the picture and have their centre near the click.
void FindLevelCandidates(const LevelSearch& search, int k, Level* level) {
  const Window& window = *search.window;
  level->regions.Label(window, LevelAt(search.low, search.high, k, search.levels));
  level->candidates.clear();
  const double minRadius = 0.5 * search.options.minDiameter;
  const double maxRadius = 0.5 * search.options.maxDiameter;
  const std::vector<Component>& components = level->regions.components();
  for (int id = 0; id < static_cast<int>(components.size()); ++id) {
    const Component& c = components[static_cast<std::size_t>(id)];
    if (c.touchesBorder || c.filled.area < 3.14 * minRadius * minRadius ||
        c.filled.area > 3.15 * maxRadius * maxRadius) {
      continue;
    }
    // Two pixels of clearance from the picture's edge, where a cut target could pass.
    if ((window.leftIsEdge && c.minX < 2) || (window.topIsEdge && c.minY < 2) ||
        (window.rightIsEdge && c.maxX > window.width - 3) ||
        (window.bottomIsEdge && c.maxY > window.height - 3)) {
      continue;
    }
    Ellipse e;
    if (!EllipseOf(c.filled, &e)) {
      continue;
    }
    const double x = e.cx + window.x0;
    const double y = e.cy + window.y0;
    if (std::hypot(x - search.clickX, y - search.clickY) > search.radius + 2.0) {
      continue;
    }
    const double r = std::sqrt(e.a * e.b);
    if (r < minRadius || r > maxRadius || !IsRound(level->regions, id, e)) {
      continue;
    }
    level->candidates.push_back({k, c.dark, id, x, y, r});
  }
}

}  // namespace

void LuminanceFromRgb32(const std::uint32_t* pixels, int count, std::uint8_t* out) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = pixels[i];
    const std::uint32_t r = (p >> 16) & 0xFFu;
    const std::uint32_t g = (p >> 8) & 0xFFu;
    const std::uint32_t b = p & 0xFFu;
    out[i] = static_cast<std::uint8_t>((77u * r + 150u * g + 29u * b + 128u) >> 8);
  }
}

TargetCentre FindTargetCentre(const LuminanceView& image,
                              double clickX,
                              double clickY,
                              double radius,
                              const TargetSearchOptions& options) {
  TargetCentre found;
  found.result = TargetSearchResult::kOutsideImage;
  if (image.bytes == nullptr || image.width <= 0 || image.height <= 0 ||
      image.stride < image.width || !(radius > 0.0) || !std::isfinite(radius) ||
      !(clickX >= 0.0 && clickX <= image.width) || !(clickY >= 0.0 && clickY <= image.height)) {
    return found;
  }
  // Beyond this the window would only add work: no target is larger than the picture.
  const double reach = std::min(radius, static_cast<double>(std::max(image.width, image.height))) +
                       0.5 * options.maxDiameter + kBand;
  // The work storage stays with the thread between calls: a snap then touches no fresh memory.
  thread_local Workspace workspace;
  Window& window = workspace.window;
  CutWindow(image, clickX, clickY, reach, &window);
  double low = 0.0;
  double high = 0.0;
  GreyRange(window, &low, &high);
  if (high - low < options.minContrast) {
    found.result = TargetSearchResult::kLowContrast;
    return found;
  }

  // Round regions at every threshold, gathered by centre.
  const int levels = std::max(1, options.levels);
  const LevelSearch search{&window, low, high, levels, clickX, clickY, radius, options};
  Level& level = workspace.level;
  std::vector<Target> targets;
  for (int k = 1; k <= levels; ++k) {
    FindLevelCandidates(search, k, &level);
    for (const Candidate& candidate : level.candidates) {
      Target* home = nullptr;
      for (Target& target : targets) {
        if (std::hypot(target.X() - candidate.x, target.Y() - candidate.y) <=
            std::max(kSameCentre, 0.1 * candidate.radius)) {
          home = &target;
          break;
        }
      }
      if (home == nullptr) {
        targets.emplace_back();
        home = &targets.back();
      }
      home->sumX += candidate.x;
      home->sumY += candidate.y;
      home->candidates.push_back(candidate);
    }
  }

  // The strongest target centred within the radius, unless a rival comes close to it.
  const Target* best = nullptr;
  std::size_t bestStrength = 0;
  std::size_t rivalStrength = 0;
  for (const Target& target : targets) {
    if (target.StableLevels() < options.minStableLevels ||
        std::hypot(target.X() - clickX, target.Y() - clickY) > radius) {
      continue;
    }
    const std::size_t strength = target.candidates.size();
    if (strength > bestStrength) {
      rivalStrength = bestStrength;
      bestStrength = strength;
      best = &target;
    } else {
      rivalStrength = std::max(rivalStrength, strength);
    }
  }
  found.result = TargetSearchResult::kNoTarget;
  if (best == nullptr) {
    return found;
  }
  if (static_cast<double>(rivalStrength) >=
      options.rivalShare * static_cast<double>(bestStrength)) {
    found.result = TargetSearchResult::kTwoTargets;
    return found;
  }

  // The parts of the target: candidates of one side and of about one radius are one part,
  // measured at the middle of the thresholds where it showed.
  std::vector<Candidate> candidates = best->candidates;
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& p, const Candidate& q) {
    if (p.dark != q.dark) return p.dark;
    if (p.radius != q.radius) return p.radius < q.radius;
    return p.level < q.level;
  });
  std::vector<PartMeasure> parts;
  std::size_t first = 0;
  while (first < candidates.size()) {
    std::size_t last = first + 1;
    while (last < candidates.size() && candidates[last].dark == candidates[first].dark &&
           candidates[last].radius <= kPartRadiusStep * candidates[last - 1].radius) {
      ++last;
    }
    std::vector<Candidate> part(candidates.begin() + static_cast<std::ptrdiff_t>(first),
                                candidates.begin() + static_cast<std::ptrdiff_t>(last));
    std::sort(part.begin(), part.end(), [](const Candidate& p, const Candidate& q) {
      return p.level < q.level;
    });
    const Candidate& middle = part[part.size() / 2];
    // Labelled again at the part's threshold: keeping every threshold's regions would cost more.
    level.regions.Label(window, LevelAt(low, high, middle.level, levels));
    const Regions& regions = level.regions;
    PartMeasure measure;
    measure.radius = middle.radius;
    if (PartCentre(window,
                   regions,
                   middle.component,
                   options.minContrast,
                   &measure.x,
                   &measure.y,
                   &measure.interrupted)) {
      parts.push_back(measure);
    }
    first = last;
  }
  // The outermost part must lie on a ground of its own; inner parts lie on the next part out.
  const auto outermost =
      std::max_element(parts.begin(), parts.end(), [](const PartMeasure& p, const PartMeasure& q) {
        return p.radius < q.radius;
      });
  if (parts.empty() || outermost->interrupted) {
    return found;
  }
  CombineParts(parts, &found.subX, &found.subY);
  for (const PartMeasure& part : parts) {
    found.diameter = std::max(found.diameter, 2.0 * part.radius);
  }
  if (std::hypot(found.subX - clickX, found.subY - clickY) > radius) {
    return found;
  }
  found.imageX = static_cast<int>(std::floor(found.subX + 0.5));
  found.imageY = static_cast<int>(std::floor(found.subY + 0.5));
  found.result = TargetSearchResult::kFound;
  return found;
}

}  // namespace tavrix
