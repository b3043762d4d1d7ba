#pragma once

#include "files/shooting_info_file.h"
#include "store/records.h"

#include <array>
#include <string>

namespace tavrix {

// The sample project: a small gabled house on a lawn, photographed twice from the front with the
// default camera. Ground coordinates in metres: X to the right along the front wall, Y away from
// the cameras (the front wall is the plane Y = 0), Z up (the lawn is Z = 0). Every target is a
// disc in a vertical plane Y = const that faces the cameras (towards -Y).

// Where a target is fixed.
enum class SampleMount {
  kWall,   // painted on the house (front wall or gable)
  kStand,  // on a white board carried by a post standing on the ground
};

// One numbered target with its true ground coordinates (m), the centre of its disc.
struct SampleTarget {
  int number = 0;
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;
  SampleMount mount = SampleMount::kWall;
  bool preRegistered = false;  // written into every shooting information file as a plane-and-
                               // height point; the others are left for the user (pass points)
  const char* place = "";      // where to find it, for the walk-through table
};

// One photo: its file names, the true camera station and the rough station written into its
// shooting information file for the orientation to start from.
struct SampleStation {
  const char* name = "";  // base file name: <name>.jpg and <name>.txt
  ExteriorOrientation truth;
  ExteriorOrientation rough;
};

// A distance between two targets that the walk-through asks the user to measure.
struct SampleDistance {
  int from = 0;  // target numbers
  int to = 0;
};

inline constexpr int kSampleImageWidth = 3000;  // pixels, 4:3 like the default sensor
inline constexpr int kSampleImageHeight = 2250;
inline constexpr int kSampleTargetCount = 10;
inline constexpr int kSampleStationCount = 2;
inline constexpr int kSampleDistanceCount = 2;

// Sizes of a target (m): white disc, black ring around it, black centre dot, and the digits of
// its number to the right of the ring.
inline constexpr double kTargetDotRadius = 0.03;
inline constexpr double kTargetDiscRadius = 0.12;
inline constexpr double kTargetRingRadius = 0.19;
inline constexpr double kTargetDigitHeight = 0.26;

// The targets, ordered by number (1, 2, ...).
const std::array<SampleTarget, kSampleTargetCount>& SampleTargets();
// The camera stations, in the order of the walk-through.
const std::array<SampleStation, kSampleStationCount>& SampleStations();
// The distances of the walk-through.
const std::array<SampleDistance, kSampleDistanceCount>& SampleDistances();
// The target with `number`, or null.
const SampleTarget* FindSampleTarget(int number);

// The camera of every photo: the program's default camera specification (the values a new photo
// gets when no default camera has been saved), no distortion.
CameraSpec SampleCamera();

// The photo record of `station` at its true (`true`) or rough (`false`) exterior orientation,
// with the default camera and the sample image size.
PhotoEntry SamplePhotoEntry(const SampleStation& station, bool trueStation);

// Projects ground point (X, Y, Z) into the photo of `station` at its true exterior orientation
// with the program's ground-to-image projection, and writes the image-plane point (mm).
void ProjectToImagePlane(
    const SampleStation& station, double X, double Y, double Z, double* x, double* y);

// Projects ground point (X, Y, Z) as ProjectToImagePlane and converts it with the program's pixel
// mapping on an image `subdivision` times finer than the photo in each direction: *imageX and
// *imageY count 1/subdivision pixels (fractions discarded). Subdivision 1 gives the pixel the
// program itself computes for the point.
void ProjectToPixel(const SampleStation& station,
                    double X,
                    double Y,
                    double Z,
                    int subdivision,
                    int* imageX,
                    int* imageY);

// The camera-frame depth of (X, Y, Z) at the true station: negative in front of the camera.
double CameraDepth(const SampleStation& station, double X, double Y, double Z);

// The shooting information file of `station`: the image <name>.jpg, the default camera, the
// rough exterior orientation and every pre-registered target as a plane-and-height point at the
// pixel the program computes for it at the true station.
ShootingInfo SampleShootingInfo(const SampleStation& station);

// The truth of the walk-through as a Markdown section: the camera stations, the targets with
// their ground coordinates and the distances to measure. The walk-through quotes it verbatim.
std::string SampleTruthTable();

// Length of the straight line between two targets (m).
double SampleDistanceLength(const SampleDistance& distance);

}  // namespace tavrix
