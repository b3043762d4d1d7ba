// Camera model: collinearity with distortion correction of the observation, and the pixel <->
// image-plane mapping.
#include "engine/photogrammetry.h"
#include "engine/pixel.h"
#include "engine/rotation.h"

#include <cmath>

namespace tavrix {
namespace {

// Evaluates the collinearity equations for one photo and maps image-plane positions to pixels and
// back. Each residual turns the ground offset from the projection centre into camera axes, scales
// it by -f/W and subtracts the observation, from which distortion has already been taken out. The
// distortion therefore sits wholly on the observation side and the projection stays a plain
// central one. The camera arrives as a parameter array with its angles in radians; nothing is kept
// between calls. The pixel mapping uses only the image format and offsets.
CameraFrame ToCameraFrame(double X, double Y, double Z, const ModelParameters& m) {
  return RotateIntoCameraFrame(X - m[kModelX0],
                               Y - m[kModelY0],
                               Z - m[kModelZ0],
                               m[kModelOmega],
                               m[kModelPhi],
                               m[kModelKappa]);
}

// Observation relative to the principal point and its squared radius normalised by f.
struct Centred {
  double xb;
  double yb;
  double r2;
  double K;  // radial factor k1*r^2 + k2*r^4 + k3*r^6
};

// The focal length must not be zero, since r2 is divided by its square. With f = 50, xb = 3 and yb
// = 4, r2 is 25 / 2500 = 0.01; k1 = 0.1 alone then gives K = 0.001.
Centred Centre(double x, double y, const ModelParameters& m) {
  Centred c;
  c.xb = x - m[kModelX0Principal];
  c.yb = y - m[kModelY0Principal];
  const double f = m[kModelFocal];
  c.r2 = (c.xb * c.xb + c.yb * c.yb) / (f * f);
  const double r4 = c.r2 * c.r2;
  const double r6 = c.r2 * c.r2 * c.r2;
  c.K = m[kModelK1] * c.r2 + m[kModelK2] * r4 + m[kModelK3] * r6;
  return c;
}

}  // namespace

// U = 2, W = -10 and f = 50 project to -50 * 2 / -10 = 10. W is not tested here: a point behind
// the camera (W > 0) still yields a finite residual, so a caller who cares must check the sign
// itself.
double CPhotogrammetry::ResidualX(
    double x, double y, double X, double Y, double Z, const ModelParameters& m) {
  const CameraFrame frame = ToCameraFrame(X, Y, Z, m);
  const double projected = -m[kModelFocal] * frame.U / frame.W;
  return projected - CorrectedX(x, y, m);
}

double CPhotogrammetry::ResidualY(
    double x, double y, double X, double Y, double Z, const ModelParameters& m) {
  const CameraFrame frame = ToCameraFrame(X, Y, Z, m);
  const double projected = -m[kModelFocal] * frame.V / frame.W;
  return projected - CorrectedY(x, y, m);
}

// The polynomial is evaluated at the observed position, so the correction is direct and needs no
// iteration.
double CPhotogrammetry::CorrectedX(double x, double y, const ModelParameters& m) {
  const Centred c = Centre(x, y, m);
  // The decentring term mixes the normalised r^2 with plain squares in mm^2; stored coefficients
  // were fitted with exactly this form.
  const double dx = c.xb * c.K + m[kModelKp1] * (c.r2 + 2.0 * (c.xb * c.xb)) +
                    2.0 * m[kModelKp2] * c.xb * c.yb + m[kModelP1] * c.xb + m[kModelP2] * c.yb +
                    m[kModelP3] * c.xb * c.yb + m[kModelP4] * (c.yb * c.yb);
  return c.xb - dx;
}

double CPhotogrammetry::CorrectedY(double x, double y, const ModelParameters& m) {
  const Centred c = Centre(x, y, m);
  const double dy = c.yb * c.K + 2.0 * m[kModelKp1] * c.xb * c.yb +
                    m[kModelKp2] * (c.r2 + 2.0 * (c.yb * c.yb)) + m[kModelP5] * c.xb * c.yb +
                    m[kModelP6] * (c.xb * c.xb);
  return c.yb - dy;
}

void CPhotogrammetry::ConvertImagePosition(bool toImagePlane,
                                           double* x,
                                           double* y,
                                           int* imageX,
                                           int* imageY,
                                           double cw,
                                           double ch,
                                           double cx0,
                                           double cy0,
                                           int imageWidth,
                                           int imageHeight) {
  const double width = static_cast<double>(imageWidth);
  const double height = static_cast<double>(imageHeight);
  // The flag decides which pair is read and which is written. With cw = 36, a width of 3600 and
  // cx0 = 18, column 1800 gives 0.01 * 1800 - 18 = 0. Rows count downwards while y points up,
  // hence the subtraction from cy0.
  if (toImagePlane) {
    *x = cw / width * *imageX - cx0;
    *y = cy0 - ch / height * *imageY;
  } else {
    double pixelX = 0.0;
    double pixelY = 0.0;
    ImagePlaneToPixel(*x, *y, cw, ch, cx0, cy0, imageWidth, imageHeight, &pixelX, &pixelY);
    TruncateToPixelPair(pixelX, pixelY, imageX, imageY);
  }
}

// Inverse of the first branch above, keeping the fraction of a pixel. With ch = 24, a height of
// 2400 and cy0 = 12, y = 6 gives row (12 - 6) * 2400 / 24 = 600.
void CPhotogrammetry::ImagePlaneToPixel(double x,
                                        double y,
                                        double cw,
                                        double ch,
                                        double cx0,
                                        double cy0,
                                        int imageWidth,
                                        int imageHeight,
                                        double* pixelX,
                                        double* pixelY) {
  const double width = static_cast<double>(imageWidth);
  const double height = static_cast<double>(imageHeight);
  *pixelX = (cx0 + x) * width / cw;
  *pixelY = (cy0 - y) * height / ch;
}

}  // namespace tavrix
