#include "sample_render.h"

#include "engine/angles.h"
#include "engine/photogrammetry.h"
#include "sample_scene.h"

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tavrix {
namespace {

// Drawn positions keep 1/64 pixel: the program's pixel mapping evaluated on a 64 times finer
// image (see ProjectToPixel), so the whole part of every drawn point is the program's own pixel.
constexpr int kSubdivision = 64;
// Parts of the scene closer to the camera than this depth (m) are cut away before projecting.
constexpr double kNearDepth = 0.5;
// The view volume used for cutting reaches this factor beyond the image edges, so that cut
// edges never show and projected coordinates stay moderate.
constexpr double kViewMargin = 1.15;

// ---- Small 3-D helpers ----

struct Point3 {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
};

Point3 operator+(const Point3& a, const Point3& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
Point3 operator-(const Point3& a, const Point3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
Point3 operator*(const Point3& a, double s) { return {a.X * s, a.Y * s, a.Z * s}; }
double Dot(const Point3& a, const Point3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
Point3 Normalized(const Point3& a) { return a * (1.0 / std::sqrt(Dot(a, a))); }
Point3 Cross(const Point3& a, const Point3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

// Direction towards the sun: from the south-west, high.
const Point3 kSun = Normalized({-0.5, -0.8, 1.0});

// A plane in the scene: a point on it and two perpendicular unit directions spanning it; u to
// the right and v upwards as seen from the front.
struct Plane {
  Point3 origin;
  Point3 u;
  Point3 v;
  Point3 At(double a, double b) const { return origin + u * a + v * b; }
  Point3 Normal() const { return Cross(u, v); }
};

// A vertical plane facing the cameras (towards -Y) through `origin`.
Plane FrontPlane(const Point3& origin) { return {origin, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}}; }

// ---- Deterministic noise ----

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h =
      a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// A repeatable number in [0, 1) for the integer triple (a, b, c).
double Random01(int a, int b, int c) {
  return Hash(static_cast<std::uint32_t>(a),
              static_cast<std::uint32_t>(b),
              static_cast<std::uint32_t>(c)) /
         4294967296.0;
}

// Smooth value noise in [0, 1) with period `period` cells in both directions, at (x, y) in cells.
double PeriodicNoise(double x, double y, int period, int seed) {
  const int x0 = static_cast<int>(std::floor(x));
  const int y0 = static_cast<int>(std::floor(y));
  const double fx = x - x0;
  const double fy = y - y0;
  const double sx = fx * fx * (3.0 - 2.0 * fx);
  const double sy = fy * fy * (3.0 - 2.0 * fy);
  auto corner = [&](int cx, int cy) {
    return Random01(((cx % period) + period) % period, ((cy % period) + period) % period, seed);
  };
  const double top = corner(x0, y0) + (corner(x0 + 1, y0) - corner(x0, y0)) * sx;
  const double bottom = corner(x0, y0 + 1) + (corner(x0 + 1, y0 + 1) - corner(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// Fractal noise of a square tileable texture of `size` texels at texel (i, j), in [0, 1).
double TextureNoise(int i, int j, int size, int seed) {
  double sum = 0.0;
  double weight = 0.5;
  double total = 0.0;
  for (int cells = 4; cells <= size / 2; cells *= 2) {
    const double scale = static_cast<double>(cells) / size;
    sum += weight * PeriodicNoise(i * scale, j * scale, cells, seed + cells);
    total += weight;
    weight *= 0.6;
  }
  return sum / total;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

QColor Shaded(const QColor& base, double factor) {
  return QColor::fromRgbF(static_cast<float>(std::clamp(base.redF() * factor, 0.0, 1.0)),
                          static_cast<float>(std::clamp(base.greenF() * factor, 0.0, 1.0)),
                          static_cast<float>(std::clamp(base.blueF() * factor, 0.0, 1.0)));
}

// Light falling on a surface with outward normal `normal`: ambient plus direct sun.
double Lighting(const Point3& normal) { return 0.62 + 0.38 * std::max(0.0, Dot(normal, kSun)); }

// ---- Textures (tileable) ----

// Lawn: 4 m square at 512 texels.
constexpr double kGrassTextureMetres = 4.0;
QImage GrassTexture() {
  constexpr int kSize = 512;
  QImage image(kSize, kSize, QImage::Format_RGB32);
  const QColor dark(62, 96, 38);
  const QColor light(122, 156, 70);
  const QColor dry(150, 150, 80);
  for (int j = 0; j < kSize; ++j) {
    for (int i = 0; i < kSize; ++i) {
      const double body = TextureNoise(i, j, kSize, 11);
      const double patches = TextureNoise(i, j, kSize, 57);
      const double blade = Random01(i, j, 3);
      QColor c = Mix(dark, light, body * 0.8 + blade * 0.35 - 0.1);
      c = Mix(c, dry, (patches - 0.55) * 1.2);
      image.setPixel(i, j, c.rgb());
    }
  }
  return image;
}

// Plaster: 1 m square at 256 texels, light with a faint mottle.
constexpr double kPlasterTextureMetres = 1.0;
QImage PlasterTexture() {
  constexpr int kSize = 256;
  QImage image(kSize, kSize, QImage::Format_RGB32);
  const QColor base(236, 228, 208);
  for (int j = 0; j < kSize; ++j) {
    for (int i = 0; i < kSize; ++i) {
      const double mottle = TextureNoise(i, j, kSize, 23);
      const double grain = Random01(i, j, 5);
      image.setPixel(i, j, Shaded(base, 0.93 + 0.07 * mottle + 0.03 * grain).rgb());
    }
  }
  return image;
}

// Roof tiles: 1.2 m (along the ridge) by 1.0 m (down the slope) at 240 by 200 texels: rows of
// 0.25 m, tiles 0.2 m wide, every other row staggered.
constexpr double kRoofTexelsPerMetre = 200.0;
QImage RoofTexture() {
  constexpr int kWide = 240;
  constexpr int kHigh = 200;
  QImage image(kWide, kHigh, QImage::Format_RGB32);
  const QColor base(148, 64, 46);
  for (int j = 0; j < kHigh; ++j) {
    const int row = j / 50;
    const int inRow = j % 50;
    for (int i = 0; i < kWide; ++i) {
      const int shifted = i + (row % 2) * 20;
      const int column = (shifted / 40) % 6;
      const int inColumn = shifted % 40;
      double factor = 0.85 + 0.25 * Random01(column, row, 9);
      factor *= 0.8 + 0.2 * (inRow / 50.0);           // each row darkens towards its upper edge
      if (inRow < 3 || inColumn < 2) factor *= 0.55;  // the gaps between tiles
      factor *= 0.96 + 0.06 * Random01(i, j, 13);
      image.setPixel(i, j, Shaded(base, factor).rgb());
    }
  }
  return image;
}

// ---- Digits as strokes ----

// One stroke of a digit: a polyline in a box 1 wide and 2 high (x right, y up).
using Stroke = std::vector<std::array<double, 2>>;

Stroke Arc(double cx, double cy, double rx, double ry, double fromDeg, double toDeg) {
  Stroke stroke;
  constexpr int kSteps = 24;
  for (int k = 0; k <= kSteps; ++k) {
    const double a = DegreesToRadians(fromDeg + (toDeg - fromDeg) * k / kSteps);
    stroke.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return stroke;
}

Stroke Join(Stroke a, const Stroke& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Stroke> DigitStrokes(int digit) {
  switch (digit) {
    case 0:
      return {Arc(0.5, 1.0, 0.5, 1.0, 0.0, 360.0)};
    case 1:
      return {{{0.2, 1.6}, {0.6, 2.0}, {0.6, 0.0}}, {{0.25, 0.0}, {0.95, 0.0}}};
    case 2:
      return {Join(Arc(0.5, 1.5, 0.5, 0.5, 160.0, -35.0), {{0.0, 0.0}, {1.0, 0.0}})};
    case 3:
      return {Arc(0.5, 1.52, 0.45, 0.48, 150.0, -90.0), Arc(0.5, 0.52, 0.5, 0.52, 90.0, -150.0)};
    case 4:
      return {{{0.75, 0.0}, {0.75, 2.0}, {0.0, 0.6}, {1.0, 0.6}}};
    case 5:
      return {Join({{0.95, 2.0}, {0.12, 2.0}, {0.06, 1.05}},
                   Arc(0.47, 0.63, 0.53, 0.63, 128.0, -150.0))};
    case 6:
      return {Arc(0.5, 0.52, 0.5, 0.52, 0.0, 360.0), {{0.03, 0.62}, {0.72, 2.0}}};
    case 7:
      return {{{0.0, 2.0}, {1.0, 2.0}, {0.35, 0.0}}};
    case 8:
      return {Arc(0.5, 1.53, 0.42, 0.47, 0.0, 360.0), Arc(0.5, 0.53, 0.5, 0.53, 0.0, 360.0)};
    case 9:
      return {Arc(0.5, 1.48, 0.5, 0.52, 0.0, 360.0), {{0.97, 1.38}, {0.28, 0.0}}};
    default:
      return {};
  }
}

constexpr double kDigitAdvance = 1.5;  // in digit-box units (a digit is 1 wide)

// Width of the written number in metres.
double NumberWidth(int number) {
  const int digits = number >= 10 ? 2 : 1;
  const double unit = kTargetDigitHeight / 2.0;
  return unit * (1.0 + kDigitAdvance * (digits - 1));
}

// ---- The painter ----

class ScenePainter final {
 public:
  ScenePainter(const SampleStation& station, QImage* image) : station_(station), painter_(image) {
    const CameraSpec camera = SampleCamera();
    focal_ = camera.cf;
    pitch_ = camera.cw / kSampleImageWidth;
    halfWidthSlope_ = kViewMargin * (camera.cw / 2.0) / camera.cf;
    halfHeightSlope_ = kViewMargin * (camera.ch / 2.0) / camera.cf;
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_.setPen(Qt::NoPen);
  }

  QPainter& painter() { return painter_; }
  const SampleStation& station() const { return station_; }
  Point3 Eye() const { return {station_.truth.X0, station_.truth.Y0, station_.truth.Z0}; }

  // Depth of a point in front of the camera (m); negative behind it.
  double Depth(const Point3& p) const { return -CameraDepth(station_, p.X, p.Y, p.Z); }

  // True when the outward side of a surface with `normal` through `p` faces the camera.
  bool Faces(const Point3& p, const Point3& normal) const { return Dot(normal, Eye() - p) > 0.0; }

  // The drawn position of ground point `p` (pixels, with fractions).
  QPointF Project(const Point3& p) const {
    int imageX = 0;
    int imageY = 0;
    ProjectToPixel(station_, p.X, p.Y, p.Z, kSubdivision, &imageX, &imageY);
    return {static_cast<double>(imageX) / kSubdivision, static_cast<double>(imageY) / kSubdivision};
  }

  // Pixels per metre across the line of sight at `depth` (m).
  double PixelsPerMetre(double depth) const { return focal_ / depth / pitch_; }

  // Fills the part of `polygon` that lies in the view volume.
  void FillPolygon(const std::vector<Point3>& polygon, const QBrush& brush) {
    const QPolygonF projected = ProjectClipped(polygon);
    if (projected.size() < 3) return;
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush);
    painter_.drawPolygon(projected);
  }

  // Fills `polygon`, which lies in `plane`, with `texture` laid on the plane at `texelsPerMetre`
  // (texture x along plane.u, texture y against plane.v), then darkens it by `shade` (1 none).
  void FillTextured(const std::vector<Point3>& polygon,
                    const Plane& plane,
                    const QImage& texture,
                    double texelsPerMetre,
                    double shade) {
    const QPolygonF projected = ProjectClipped(polygon);
    if (projected.size() < 3) return;
    // The ground-to-image projection of a plane is a plane projective map; it is fixed by four
    // projected points of the plane, taken one metre apart around its origin.
    const double side = texelsPerMetre;
    const QPolygonF textureQuad(
        {QPointF(0.0, 0.0), QPointF(side, 0.0), QPointF(side, side), QPointF(0.0, side)});
    const QPolygonF imageQuad({Project(plane.At(0.0, 0.0)),
                               Project(plane.At(1.0, 0.0)),
                               Project(plane.At(1.0, -1.0)),
                               Project(plane.At(0.0, -1.0))});
    QTransform map;
    if (!QTransform::quadToQuad(textureQuad, imageQuad, map)) return;
    QBrush brush(texture);
    brush.setTransform(map);
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush);
    painter_.drawPolygon(projected);
    if (shade < 1.0) {
      painter_.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround((1.0 - shade) * 255.0))));
      painter_.drawPolygon(projected);
    }
  }

  // Draws the polyline `points` with round ends, `width` metres wide.
  void StrokePolyline(const std::vector<Point3>& points, double width, const QColor& color) {
    QPen pen(color);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter_.setBrush(Qt::NoBrush);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
      Point3 a = points[k];
      Point3 b = points[k + 1];
      if (!ClipSegment(&a, &b)) continue;
      const double depth = std::max(kNearDepth, std::min(Depth(a), Depth(b)));
      pen.setWidthF(width * PixelsPerMetre(depth));
      painter_.setPen(pen);
      painter_.drawLine(Project(a), Project(b));
    }
    painter_.setPen(Qt::NoPen);
  }

  // A ball of `radius` metres, shaded from the sun side.
  void FillBall(const Point3& centre, double radius, const QColor& color) {
    const double depth = Depth(centre);
    if (depth < kNearDepth + radius) return;
    const QPointF c = Project(centre);
    const double r = radius * PixelsPerMetre(depth);
    // The lit side of the ball is the one towards the sun, seen from the camera.
    const QPointF lit = Project(centre + kSun * (radius * 0.5)) - c;
    QRadialGradient gradient(c + lit * 0.6, r * 1.3);
    gradient.setColorAt(0.0, Shaded(color, 1.25));
    gradient.setColorAt(1.0, Shaded(color, 0.7));
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(gradient);
    painter_.drawEllipse(c, r, r);
  }

 private:
  struct FramePoint {
    Point3 ground;
    double U = 0.0;
    double V = 0.0;
    double W = 0.0;
  };

  FramePoint Frame(const Point3& p) const {
    FramePoint f;
    f.ground = p;
    f.U = p.X;
    f.V = p.Y;
    f.W = p.Z;
    CPhotogrammetry::RotateOffset(&f.U,
                                  &f.V,
                                  &f.W,
                                  station_.truth.omega,
                                  station_.truth.phi,
                                  station_.truth.kappa,
                                  station_.truth.X0,
                                  station_.truth.Y0,
                                  station_.truth.Z0);
    return f;
  }

  // Signed distance of a camera-frame point from boundary `plane` of the view volume; >= 0 inside.
  double Inside(const FramePoint& f, int plane) const {
    switch (plane) {
      case 0:
        return -f.W - kNearDepth;
      case 1:
        return halfWidthSlope_ * -f.W - f.U;
      case 2:
        return halfWidthSlope_ * -f.W + f.U;
      case 3:
        return halfHeightSlope_ * -f.W - f.V;
      default:
        return halfHeightSlope_ * -f.W + f.V;
    }
  }

  static FramePoint Between(const FramePoint& a, const FramePoint& b, double t) {
    FramePoint f;
    f.ground = a.ground + (b.ground - a.ground) * t;
    f.U = a.U + (b.U - a.U) * t;
    f.V = a.V + (b.V - a.V) * t;
    f.W = a.W + (b.W - a.W) * t;
    return f;
  }

  // Cuts a polygon to the view volume (Sutherland-Hodgman, one boundary plane at a time) and
  // projects what is left.
  QPolygonF ProjectClipped(const std::vector<Point3>& polygon) const {
    std::vector<FramePoint> points;
    points.reserve(polygon.size());
    for (const Point3& p : polygon) points.push_back(Frame(p));
    for (int plane = 0; plane < 5 && !points.empty(); ++plane) {
      std::vector<FramePoint> kept;
      for (std::size_t k = 0; k < points.size(); ++k) {
        const FramePoint& a = points[k];
        const FramePoint& b = points[(k + 1) % points.size()];
        const double da = Inside(a, plane);
        const double db = Inside(b, plane);
        if (da >= 0.0) kept.push_back(a);
        if ((da >= 0.0) != (db >= 0.0)) kept.push_back(Between(a, b, da / (da - db)));
      }
      points.swap(kept);
    }
    QPolygonF projected;
    for (const FramePoint& f : points) projected << Project(f.ground);
    return projected;
  }

  // Cuts the segment a-b to the view volume; false when nothing is left.
  bool ClipSegment(Point3* a, Point3* b) const {
    FramePoint fa = Frame(*a);
    FramePoint fb = Frame(*b);
    for (int plane = 0; plane < 5; ++plane) {
      const double da = Inside(fa, plane);
      const double db = Inside(fb, plane);
      if (da < 0.0 && db < 0.0) return false;
      if (da < 0.0) fa = Between(fa, fb, da / (da - db));
      if (db < 0.0) fb = Between(fb, fa, db / (db - da));
    }
    *a = fa.ground;
    *b = fb.ground;
    return true;
  }

  const SampleStation& station_;
  QPainter painter_;
  double focal_ = 0.0;
  double pitch_ = 0.0;
  double halfWidthSlope_ = 0.0;
  double halfHeightSlope_ = 0.0;
};

// ---- Scene parts ----

std::vector<Point3> Rectangle(const Plane& plane, double u0, double v0, double u1, double v1) {
  return {plane.At(u0, v0), plane.At(u1, v0), plane.At(u1, v1), plane.At(u0, v1)};
}

std::vector<Point3> Circle(const Plane& plane, double u, double v, double radius) {
  constexpr int kSides = 96;
  std::vector<Point3> points;
  for (int k = 0; k < kSides; ++k) {
    const double a = 2.0 * kPi * k / kSides;
    points.push_back(plane.At(u + radius * std::cos(a), v + radius * std::sin(a)));
  }
  return points;
}

void DrawSky(ScenePainter& scene) {
  QPainter& p = scene.painter();
  const Point3 eye = scene.Eye();
  const double kappaRad = DegreesToRadians(scene.station().truth.kappa);
  const Point3 ahead = {std::sin(kappaRad), std::cos(kappaRad), 0.0};
  const double horizon = scene.Project(eye + ahead * 5000.0).y();
  QLinearGradient sky(0.0, 0.0, 0.0, horizon);
  sky.setColorAt(0.0, QColor(92, 142, 204));
  sky.setColorAt(1.0, QColor(196, 214, 232));
  p.fillRect(QRectF(0.0, 0.0, kSampleImageWidth, kSampleImageHeight), sky);
  // A few soft clouds far away.
  const std::array<std::array<double, 4>, 5> clouds = {{{-900.0, 2600.0, 420.0, 260.0},
                                                        {-250.0, 3000.0, 620.0, 340.0},
                                                        {500.0, 2700.0, 380.0, 220.0},
                                                        {1400.0, 3300.0, 700.0, 380.0},
                                                        {-1800.0, 3400.0, 520.0, 300.0}}};
  int seed = 0;
  for (const auto& cloud : clouds) {
    for (int puff = 0; puff < 7; ++puff) {
      const Point3 centre = {cloud[0] + (Random01(seed, puff, 1) - 0.5) * cloud[3] * 2.2,
                             cloud[1],
                             cloud[2] + (Random01(seed, puff, 2) - 0.5) * cloud[3] * 0.5};
      if (scene.Depth(centre) < 100.0) continue;
      const QPointF c = scene.Project(centre);
      const double r = cloud[3] * (0.45 + 0.3 * Random01(seed, puff, 3)) *
                       scene.PixelsPerMetre(scene.Depth(centre));
      QRadialGradient g(c, r);
      g.setColorAt(0.0, QColor(255, 255, 255, 150));
      g.setColorAt(1.0, QColor(255, 255, 255, 0));
      p.setBrush(g);
      p.drawEllipse(c, r, r * 0.55);
    }
    ++seed;
  }
}

// Far lawn in its average colour out to the horizon.
void DrawFarGround(ScenePainter& scene) {
  const Point3 eye = scene.Eye();
  scene.FillPolygon({{eye.X - 3000.0, eye.Y + 1.0, 0.0},
                     {eye.X + 3000.0, eye.Y + 1.0, 0.0},
                     {eye.X + 3000.0, 3000.0, 0.0},
                     {eye.X - 3000.0, 3000.0, 0.0}},
                    QColor(104, 132, 62));
}

// Hills and tree lines far behind the house: vertical curtains standing on the lawn, with a
// wavy upper edge (`jitter` makes it ragged like foliage).
void DrawHorizon(ScenePainter& scene) {
  auto curtain = [&](double Y,
                     double halfWidth,
                     double base,
                     double amplitude,
                     double wave,
                     double jitter,
                     int seed,
                     const QColor& color) {
    std::vector<Point3> polygon;
    constexpr int kSteps = 400;
    for (int k = 0; k <= kSteps; ++k) {
      const double X = -halfWidth + 2.0 * halfWidth * k / kSteps;
      const double h = base + amplitude * PeriodicNoise(X / wave, 0.5, 1 << 20, seed) +
                       jitter * Random01(k, seed, 7);
      polygon.push_back({X, Y, h});
    }
    polygon.push_back({halfWidth, Y, 0.0});
    polygon.push_back({-halfWidth, Y, 0.0});
    scene.FillPolygon(polygon, color);
  };
  curtain(1400.0, 4000.0, 30.0, 120.0, 600.0, 0.0, 31, QColor(136, 158, 170));
  curtain(160.0, 500.0, 7.0, 8.0, 20.0, 1.5, 37, QColor(58, 84, 50));
  curtain(110.0, 350.0, 3.0, 6.0, 9.0, 1.0, 41, QColor(72, 100, 54));
}

// The textured lawn around the house, fading into the far lawn.
void DrawLawn(ScenePainter& scene, const QImage& grass) {
  const Plane ground = {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
  scene.FillTextured(
      {{-60.0, -30.0, 0.0}, {60.0, -30.0, 0.0}, {60.0, 70.0, 0.0}, {-60.0, 70.0, 0.0}},
      ground,
      grass,
      grass.width() / kGrassTextureMetres,
      1.0);
  const QPointF nearEdge = scene.Project({0.0, 25.0, 0.0});
  const QPointF farEdge = scene.Project({0.0, 70.0, 0.0});
  QLinearGradient haze(0.0, nearEdge.y(), 0.0, farEdge.y());
  haze.setColorAt(0.0, QColor(104, 132, 62, 0));
  haze.setColorAt(1.0, QColor(104, 132, 62, 255));
  scene.FillPolygon({{-60.0, 25.0, 0.0}, {60.0, 25.0, 0.0}, {60.0, 70.0, 0.0}, {-60.0, 70.0, 0.0}},
                    haze);
}

// Concrete slabs in front of the house, 0.6 m square with joints.
void DrawPaving(ScenePainter& scene) {
  constexpr double kLeft = -5.1;
  constexpr double kRight = 5.1;
  constexpr double kNear = -7.2;
  constexpr double kSlab = 0.6;
  constexpr double kJoint = 0.015;
  scene.FillPolygon(
      {{kLeft, kNear, 0.0}, {kRight, kNear, 0.0}, {kRight, 0.0, 0.0}, {kLeft, 0.0, 0.0}},
      QColor(120, 118, 112));
  const int columns = static_cast<int>(std::lround((kRight - kLeft) / kSlab));
  const int rows = static_cast<int>(std::lround(-kNear / kSlab));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const double X0 = kLeft + column * kSlab + kJoint;
      const double X1 = kLeft + (column + 1) * kSlab - kJoint;
      const double Y0 = kNear + row * kSlab + kJoint;
      const double Y1 = kNear + (row + 1) * kSlab - kJoint;
      const double tone = 0.86 + 0.14 * Random01(column, row, 17);
      scene.FillPolygon({{X0, Y0, 0.0}, {X1, Y0, 0.0}, {X1, Y1, 0.0}, {X0, Y1, 0.0}},
                        Shaded(QColor(196, 192, 182), tone));
    }
  }
}

// The shadow that `points` cast on the lawn: the convex hull of their projections along the
// sunlight.
void DrawShadow(ScenePainter& scene, const std::vector<Point3>& points, int alpha) {
  std::vector<std::array<double, 2>> flat;
  for (const Point3& p : points) {
    const Point3 s = p - kSun * (p.Z / kSun.Z);
    flat.push_back({s.X, s.Y});
  }
  std::sort(flat.begin(), flat.end());
  auto turn = [](const std::array<double, 2>& o,
                 const std::array<double, 2>& a,
                 const std::array<double, 2>& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  std::vector<std::array<double, 2>> hull(2 * flat.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < flat.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], flat[i]) <= 0.0) --k;
    hull[k++] = flat[i];
  }
  for (std::size_t i = flat.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], flat[i - 1]) <= 0.0) --k;
    hull[k++] = flat[i - 1];
  }
  hull.resize(k - 1);
  std::vector<Point3> polygon;
  for (const auto& h : hull) polygon.push_back({h[0], h[1], 0.002});
  scene.FillPolygon(polygon, QColor(0, 0, 0, alpha));
}

// ---- The house ----

constexpr double kHouseHalfWidth = 4.0;
constexpr double kHouseDepth = 6.0;
constexpr double kEavesHeight = 4.5;
constexpr double kRidgeHeight = 6.5;
constexpr double kPlinthHeight = 0.35;
// The chimney stands on the front roof slope; target 5 is on its front face.
constexpr double kChimneyLeft = 1.7;
constexpr double kChimneyRight = 2.8;
constexpr double kChimneyFront = 1.2;
constexpr double kChimneyDepth = 0.6;
constexpr double kChimneyTop = 7.3;

void DrawWindow(
    ScenePainter& scene, const Plane& wall, double u0, double v0, double u1, double v1) {
  const double frame = 0.08;
  scene.FillPolygon(Rectangle(wall, u0 - frame, v0 - frame, u1 + frame, v1 + frame),
                    QColor(246, 246, 242));
  scene.FillPolygon(Rectangle(wall, u0, v0, u1, v1), QColor(58, 72, 86));
  // A pale reflection of the sky across the upper part of the glass.
  scene.FillPolygon(
      {wall.At(u0, v1), wall.At(u0 + (u1 - u0) * 0.55, v1), wall.At(u0, v0 + (v1 - v0) * 0.35)},
      QColor(170, 196, 220, 90));
  const double mid = (u0 + u1) / 2.0;
  scene.StrokePolyline({wall.At(mid, v0), wall.At(mid, v1)}, 0.06, QColor(246, 246, 242));
  scene.StrokePolyline({wall.At(u0, v0 + (v1 - v0) * 0.62), wall.At(u1, v0 + (v1 - v0) * 0.62)},
                       0.05,
                       QColor(246, 246, 242));
  // Sill.
  scene.FillPolygon(Rectangle(wall, u0 - 0.14, v0 - frame - 0.07, u1 + 0.14, v0 - frame),
                    QColor(168, 166, 160));
}

void DrawDoor(ScenePainter& scene, const Plane& wall) {
  scene.FillPolygon(Rectangle(wall, -0.63, 0.0, 0.63, 2.18), QColor(236, 236, 230));
  scene.FillPolygon(Rectangle(wall, -0.55, 0.0, 0.55, 2.1), QColor(104, 66, 40));
  for (int panel = 0; panel < 2; ++panel) {
    const double v0 = panel == 0 ? 0.2 : 1.15;
    scene.FillPolygon(Rectangle(wall, -0.42, v0, 0.42, v0 + 0.75), QColor(88, 55, 33));
  }
  scene.FillBall(wall.At(0.4, 1.05), 0.035, QColor(200, 180, 90));
}

// The target `target` centred on the origin of `plane`: black ring, white disc, black centre
// dot, and its number to the right.
void DrawTarget(ScenePainter& scene, const Plane& plane, const SampleTarget& target) {
  const QColor black(18, 18, 18);
  const QColor white(250, 250, 248);
  scene.FillPolygon(Circle(plane, 0.0, 0.0, kTargetRingRadius), black);
  scene.FillPolygon(Circle(plane, 0.0, 0.0, kTargetDiscRadius), white);
  scene.FillPolygon(Circle(plane, 0.0, 0.0, kTargetDotRadius), black);
  const double unit = kTargetDigitHeight / 2.0;
  const double left = kTargetRingRadius + 0.06;
  const double bottom = -kTargetDigitHeight / 2.0;
  const std::string digits = std::to_string(target.number);
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const double x0 = left + unit * kDigitAdvance * static_cast<double>(k);
    for (const Stroke& stroke : DigitStrokes(digits[k] - '0')) {
      std::vector<Point3> points;
      for (const auto& xy : stroke)
        points.push_back(plane.At(x0 + xy[0] * unit, bottom + xy[1] * unit));
      scene.StrokePolyline(points, 0.032, black);
    }
  }
}

Plane TargetPlane(const SampleTarget& target) { return FrontPlane({target.X, target.Y, target.Z}); }

// Height of the front roof slope above ground at distance `Y` behind the front wall (m).
double FrontRoofHeight(double Y) {
  return kEavesHeight + Y * (kRidgeHeight - kEavesHeight) / (kHouseDepth / 2.0);
}

// The chimney on the front roof slope: only its parts above the roof are drawn, which the roof
// in front of it never hides.
void DrawChimney(ScenePainter& scene) {
  const double X0 = kChimneyLeft;
  const double X1 = kChimneyRight;
  const double Y0 = kChimneyFront;
  const double Y1 = kChimneyFront + kChimneyDepth;
  const double top = kChimneyTop;
  const QColor brick(150, 84, 62);
  const Plane front = FrontPlane({X0, Y0, 0.0});
  scene.FillPolygon(Rectangle(front, 0.0, FrontRoofHeight(Y0), X1 - X0, top),
                    Shaded(brick, Lighting({0.0, -1.0, 0.0})));
  for (double X : {X0, X1}) {
    const Point3 normal = {X == X0 ? -1.0 : 1.0, 0.0, 0.0};
    if (!scene.Faces({X, Y0, top}, normal)) continue;
    scene.FillPolygon(
        {{X, Y0, FrontRoofHeight(Y0)}, {X, Y1, FrontRoofHeight(Y1)}, {X, Y1, top}, {X, Y0, top}},
        Shaded(brick, Lighting(normal)));
  }
  // Mortar courses on the front face.
  for (double Z = FrontRoofHeight(Y0) + 0.075; Z < top; Z += 0.075) {
    scene.StrokePolyline({{X0, Y0, Z}, {X1, Y0, Z}}, 0.008, QColor(190, 170, 150));
  }
  scene.FillPolygon(
      Rectangle(FrontPlane({X0, Y0 - 0.04, 0.0}), -0.05, top, X1 - X0 + 0.05, top + 0.12),
      QColor(110, 108, 104));
}

void DrawHouse(ScenePainter& scene, const QImage& plaster, const QImage& roof) {
  const double w = kHouseHalfWidth;
  const double d = kHouseDepth;
  const double plasterTexels = plaster.width() / kPlasterTextureMetres;

  struct Wall {
    Plane plane;  // u along the wall as seen from outside, v up, origin at the left foot
    double length;
    bool gable;
  };
  const std::array<Wall, 4> walls = {{
      {{{-w, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}}, 2.0 * w, false},  // front
      {{{w, d, 0.0}, {-1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}}, 2.0 * w, false},    // back
      {{{-w, d, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, 1.0}}, d, true},          // left
      {{{w, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}, d, true},          // right
  }};
  for (std::size_t k = 0; k < walls.size(); ++k) {
    const Wall& wall = walls[k];
    const Point3 normal = wall.plane.Normal();  // u x v points out of the house
    if (!scene.Faces(wall.plane.origin, normal)) continue;
    std::vector<Point3> outline = Rectangle(wall.plane, 0.0, 0.0, wall.length, kEavesHeight);
    if (wall.gable) {
      outline.insert(outline.begin() + 3, wall.plane.At(wall.length / 2.0, kRidgeHeight));
    }
    const double light = Lighting(normal);
    scene.FillTextured(outline, wall.plane, plaster, plasterTexels, light);
    scene.FillPolygon(Rectangle(wall.plane, 0.0, 0.0, wall.length, kPlinthHeight),
                      Shaded(QColor(140, 136, 128), light));
    if (k == 0) {
      const Plane front = FrontPlane({0.0, 0.0, 0.0});
      DrawWindow(scene, front, -2.6, 1.2, -1.4, 2.8);
      DrawWindow(scene, front, 1.4, 1.2, 2.6, 2.8);
      DrawDoor(scene, front);
    } else if (wall.gable) {
      DrawWindow(scene, wall.plane, 1.3, 1.2, 2.5, 2.8);
      DrawWindow(scene, wall.plane, 3.5, 1.2, 4.7, 2.8);
      DrawWindow(scene, wall.plane, 2.6, 4.9, 3.4, 5.7);
    } else {
      DrawWindow(scene, wall.plane, 3.4, 1.2, 4.6, 2.8);
    }
  }

  // Roof slopes with the tiles running along the ridge; the eaves and the gable ends overhang.
  const double rise = kRidgeHeight - kEavesHeight;
  const double run = d / 2.0;
  const double slope = std::sqrt(run * run + rise * rise);
  constexpr double kSideOverhang = 0.3;
  constexpr double kEavesOverhang = 0.35;
  const std::array<Plane, 2> slopes = {{
      {{-w, 0.0, kEavesHeight}, {1.0, 0.0, 0.0}, Normalized({0.0, run, rise})},  // front
      {{w, d, kEavesHeight}, {-1.0, 0.0, 0.0}, Normalized({0.0, -run, rise})},   // back
  }};
  const QColor board(70, 48, 36);
  // Under a gable end that faces the camera, the back slope's overhang shows its underside.
  for (std::size_t k = 2; k < walls.size(); ++k) {
    if (!scene.Faces(walls[k].plane.origin, walls[k].plane.Normal())) continue;
    const double u0 = k == 2 ? 2.0 * w : -kSideOverhang;
    scene.FillPolygon(Rectangle(slopes[1], u0, -kEavesOverhang, u0 + kSideOverhang, slope),
                      QColor(92, 74, 62));
  }
  for (const Plane& roofPlane : slopes) {
    const Point3 outward = roofPlane.Normal();
    if (!scene.Faces(roofPlane.origin, outward)) continue;
    const std::vector<Point3> outline =
        Rectangle(roofPlane, -kSideOverhang, -kEavesOverhang, 2.0 * w + kSideOverhang, slope);
    scene.FillTextured(outline, roofPlane, roof, kRoofTexelsPerMetre, Lighting(outward));
    scene.StrokePolyline({outline[0], outline[1]}, 0.1, board);
  }
  // Boards along the gable ends that face the camera and along the ridge.
  const Point3 frontEave = slopes[0].At(0.0, -kEavesOverhang);
  const Point3 backEave = slopes[1].At(0.0, -kEavesOverhang);
  for (std::size_t k = 2; k < walls.size(); ++k) {
    if (!scene.Faces(walls[k].plane.origin, walls[k].plane.Normal())) continue;
    const double X = k == 2 ? -w - kSideOverhang : w + kSideOverhang;
    scene.StrokePolyline(
        {{X, frontEave.Y, frontEave.Z}, {X, run, kRidgeHeight + 0.03}, {X, backEave.Y, backEave.Z}},
        0.12,
        board);
  }
  scene.StrokePolyline({{-w - kSideOverhang, run, kRidgeHeight + 0.03},
                        {w + kSideOverhang, run, kRidgeHeight + 0.03}},
                       0.1,
                       board);
  DrawChimney(scene);
}

void DrawStand(ScenePainter& scene, const SampleTarget& target) {
  const Plane plane = TargetPlane(target);
  const double left = -kTargetRingRadius - 0.08;
  const double right = kTargetRingRadius + 0.06 + NumberWidth(target.number) + 0.08;
  const double half = kTargetRingRadius + 0.09;
  // Post, slightly behind the board.
  const Plane post = FrontPlane({target.X + (left + right) / 2.0, target.Y + 0.03, 0.0});
  scene.FillPolygon(Rectangle(post, -0.035, 0.0, 0.035, target.Z), QColor(96, 98, 102));
  scene.FillPolygon(Rectangle(plane, left, -half, right, half), QColor(236, 236, 232));
  scene.StrokePolyline({plane.At(left, -half),
                        plane.At(right, -half),
                        plane.At(right, half),
                        plane.At(left, half),
                        plane.At(left, -half)},
                       0.015,
                       QColor(60, 60, 60));
  DrawTarget(scene, plane, target);
}

struct Tree {
  double X;
  double Y;
  double crownHeight;  // centre of the crown (m)
  double crownRadius;
  int seed;
};

void DrawTree(ScenePainter& scene, const Tree& tree) {
  // Trunk: a strip facing the camera.
  const Point3 foot = {tree.X, tree.Y, 0.0};
  const Point3 toEye = scene.Eye() - foot;
  const Point3 side = Normalized({toEye.Y, -toEye.X, 0.0});
  const double trunk = 0.18;
  scene.FillPolygon({foot - side * trunk,
                     foot + side * trunk,
                     foot + side * (trunk * 0.6) + Point3{0.0, 0.0, tree.crownHeight},
                     foot - side * (trunk * 0.6) + Point3{0.0, 0.0, tree.crownHeight}},
                    QColor(86, 64, 46));
  // Crown: a cluster of leafy balls, drawn far to near.
  struct Ball {
    Point3 centre;
    double radius;
    double depth;
    QColor color;
  };
  std::vector<Ball> balls;
  constexpr int kBalls = 70;
  for (int k = 0; k < kBalls; ++k) {
    const double a = 2.0 * kPi * Random01(tree.seed, k, 1);
    const double b = std::acos(2.0 * Random01(tree.seed, k, 2) - 1.0);
    const double r = tree.crownRadius * std::cbrt(Random01(tree.seed, k, 3)) * 0.8;
    const Point3 offset = {
        r * std::sin(b) * std::cos(a), r * std::sin(b) * std::sin(a), r * std::cos(b) * 0.85};
    const Point3 centre = Point3{tree.X, tree.Y, tree.crownHeight} + offset;
    const double height = offset.Z / tree.crownRadius;
    const QColor leaf = Mix(QColor(40, 70, 32),
                            QColor(92, 128, 52),
                            0.5 + 0.4 * height + 0.2 * Random01(tree.seed, k, 4));
    balls.push_back({centre,
                     tree.crownRadius * (0.28 + 0.12 * Random01(tree.seed, k, 5)),
                     scene.Depth(centre),
                     leaf});
  }
  std::sort(
      balls.begin(), balls.end(), [](const Ball& p, const Ball& q) { return p.depth > q.depth; });
  for (const Ball& ball : balls) scene.FillBall(ball.centre, ball.radius, ball.color);
}

const std::array<Tree, 5> kTrees = {{
    {-11.0, 8.0, 4.2, 2.6, 101},
    {10.5, 10.0, 4.8, 3.0, 102},
    {-19.0, 2.0, 3.6, 2.2, 103},
    {17.0, -1.0, 3.4, 2.0, 104},
    {2.5, 19.0, 5.5, 3.4, 105},
}};

}  // namespace

QImage RenderSamplePhoto(const SampleStation& station) {
  QImage image(kSampleImageWidth, kSampleImageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage grass = GrassTexture();
  const QImage plaster = PlasterTexture();
  const QImage roof = RoofTexture();
  {
    ScenePainter scene(station, &image);
    DrawSky(scene);
    DrawFarGround(scene);
    DrawHorizon(scene);
    DrawLawn(scene, grass);
    DrawPaving(scene);

    // Shadows on the ground, before anything standing on it.
    const double w = kHouseHalfWidth;
    const double d = kHouseDepth;
    DrawShadow(scene,
               {{-w, 0.0, 0.0},
                {w, 0.0, 0.0},
                {w, d, 0.0},
                {-w, d, 0.0},
                {-w, 0.0, kEavesHeight},
                {w, 0.0, kEavesHeight},
                {w, d, kEavesHeight},
                {-w, d, kEavesHeight},
                {-w, d / 2.0, kRidgeHeight},
                {w, d / 2.0, kRidgeHeight},
                {kChimneyRight, kChimneyFront + kChimneyDepth, kChimneyTop}},
               90);
    for (const SampleTarget& target : SampleTargets()) {
      if (target.mount != SampleMount::kStand) continue;
      const double half = kTargetRingRadius + 0.09;
      const double right = kTargetRingRadius + 0.14 + NumberWidth(target.number);
      DrawShadow(scene,
                 {{target.X + (right - 0.3) / 2.0, target.Y, 0.0},
                  {target.X - 0.3, target.Y, target.Z - half},
                  {target.X + right, target.Y, target.Z - half},
                  {target.X + right, target.Y, target.Z + half},
                  {target.X - 0.3, target.Y, target.Z + half}},
                 70);
    }
    for (const Tree& tree : kTrees) {
      const Point3 crown = {tree.X, tree.Y, tree.crownHeight};
      std::vector<Point3> rim;
      for (int k = 0; k < 24; ++k) {
        const double a = 2.0 * kPi * k / 24.0;
        rim.push_back(crown +
                      Point3{tree.crownRadius * std::cos(a), tree.crownRadius * std::sin(a), 0.0});
      }
      DrawShadow(scene, rim, 60);
    }

    // Everything standing on the ground, far to near.
    struct Item {
      double depth;
      int kind;  // 0 tree, 1 house, 2 stand
      int index;
    };
    std::vector<Item> items;
    for (std::size_t k = 0; k < kTrees.size(); ++k) {
      items.push_back({scene.Depth({kTrees[k].X, kTrees[k].Y, 0.0}), 0, static_cast<int>(k)});
    }
    items.push_back({scene.Depth({0.0, kHouseDepth / 2.0, 0.0}), 1, 0});
    for (std::size_t k = 0; k < SampleTargets().size(); ++k) {
      const SampleTarget& target = SampleTargets()[k];
      if (target.mount == SampleMount::kStand) {
        items.push_back({scene.Depth({target.X, target.Y, 0.0}), 2, static_cast<int>(k)});
      }
    }
    std::sort(
        items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
    for (const Item& item : items) {
      if (item.kind == 0) {
        DrawTree(scene, kTrees[item.index]);
      } else if (item.kind == 2) {
        DrawStand(scene, SampleTargets()[item.index]);
      } else {
        DrawHouse(scene, plaster, roof);
        for (const SampleTarget& target : SampleTargets()) {
          if (target.mount == SampleMount::kWall) DrawTarget(scene, TargetPlane(target), target);
        }
      }
    }
    // A lens darkens the corners a little.
    QRadialGradient vignette(QPointF(kSampleImageWidth / 2.0, kSampleImageHeight / 2.0),
                             std::hypot(kSampleImageWidth, kSampleImageHeight) / 2.0);
    vignette.setColorAt(0.0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 70));
    scene.painter().fillRect(QRectF(0.0, 0.0, kSampleImageWidth, kSampleImageHeight), vignette);
  }
  return image;
}

}  // namespace tavrix
