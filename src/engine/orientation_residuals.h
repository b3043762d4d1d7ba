#pragma once

#include "store/records.h"

#include <string>
#include <vector>

namespace tavrix {

class PhotoProjection;

// How far each observation of an orientation lies from where the solved orientation sees its
// point: the picked pixel minus the projected one. The projection is the photo's
// PhotoProjection::ToPixel (GroundToImage through the camera model, pixel fractions kept), the
// path GroundToPixel takes before it truncates, so sub-pixel residuals survive.

// An observation longer than max(kBlunderFactor * overall RMS, kBlunderFloor) is marked for
// checking: about three standard deviations of the residual length, and never below one pixel,
// so a run with almost no noise does not mark its rounding to whole pixels.
inline constexpr double kBlunderFactor = 3.0;
inline constexpr double kBlunderFloor = 1.0;  // pixels

// The residual of one observation of an orientation run.
struct ObservationResidual {
  std::string photo;                                    // the photo's name
  int number = 0;                                       // the point's number
  ControlPointKind kind = ControlPointKind::PassPoint;  // the kind list it was taken from
  int imageX = kNoPixel;  // the pick (pixels from the top-left corner, y downwards)
  int imageY = kNoPixel;
  double projectedX = 0.0;  // where the solved orientation sees the point (pixels, fractions kept)
  double projectedY = 0.0;
  double dx = 0.0;  // imageX - projectedX (pixels); not a number when the point has no pixel
  double dy = 0.0;
  double length = 0.0;  // hypot(dx, dy); not a number when the point has no pixel
  bool marked = false;  // longer than the blunder threshold, or without a projection
};

// The root mean square of the residual lengths of one photo's observations.
struct PhotoResidualRms {
  std::string photo;
  int count = 0;     // observations with a projection
  double rms = 0.0;  // pixels; 0 without any
};

// The residuals of one orientation run.
struct ResidualTable {
  // Worst first: observations without a projection, then by descending length; equal lengths
  // keep the order of the run (photos in analysis order, their observations in list order).
  std::vector<ObservationResidual> observations;
  std::vector<PhotoResidualRms> photos;  // in the order the run took the photos
  int count = 0;                         // observations with a projection
  double rms = 0.0;        // sqrt(sum of squared lengths / count) over those (pixels); 0 if none
  double threshold = 0.0;  // max(kBlunderFactor * rms, kBlunderFloor)
};

// The residual of the observation of point `number` of `kind`, picked at (imageX, imageY) on
// photo `photoName` whose solved values give `projection` (PhotoProjection of the photo with its
// angles in radians, formed once for all its observations), for the ground point (X, Y, Z) (m)
// the run found or was given. Not yet marked.
ObservationResidual MeasureObservation(const std::string& photoName,
                                       const PhotoProjection& projection,
                                       int number,
                                       ControlPointKind kind,
                                       int imageX,
                                       int imageY,
                                       double X,
                                       double Y,
                                       double Z);

// The table of `observations`, given in the run's order: the RMS per photo (in order of first
// appearance) and overall, the threshold, the marks, and the observations sorted worst first.
ResidualTable SummariseResiduals(std::vector<ObservationResidual> observations);

}  // namespace tavrix
