#pragma once

#include "files/shooting_info_file.h"
#include "platform/image_port.h"
#include "platform/message_port.h"
#include "sample_scene.h"
#include "store/data.h"

#include <array>
#include <functional>
#include <string>

// The first steps of the sample walk-through, shared by the sample tests.

namespace tavrix::support {

// The path of `file` in the committed samples folder.
inline std::string SamplePath(const std::string& file) {
  return std::string(TAVRIX_SAMPLES_DIR) + "/" + file;
}

// Opens the shooting information file of every sample station into `store`, as
// 撮影情報ﾌｧｲﾙを開く does; false when one of them is not registered.
inline bool OpenSamplePhotos(CData* store, ImagePort* images, MessagePort* messages) {
  for (const SampleStation& station : SampleStations()) {
    const LoadShootingInfoResult loaded = LoadShootingInfo(
        SamplePath(std::string(station.name) + ".txt"), store, images, messages);
    if (loaded.status != LoadShootingInfoStatus::kRegistered) {
      return false;
    }
  }
  return true;
}

// Where a target is picked on a photo: station index, target, then the whole pixel.
using SamplePick = std::function<void(int, const SampleTarget&, int*, int*)>;

// Registers every target the files do not already hold as a pass point (open coordinates) on
// every photo, at the pixel `pick` gives; false when the store refuses a photo's points.
inline bool RegisterSamplePassPoints(CData* store, const SamplePick& pick) {
  for (int s = 0; s < kSampleStationCount; ++s) {
    std::string name = std::string(SampleStations()[static_cast<std::size_t>(s)].name) + ".txt";
    int count = 0;
    std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
    KindLists lists{};
    if (store->GetControlPoints(-1, &name, &count, &points, &lists) != 1) {
      return false;
    }
    KindList& passPoints = lists[KindIndex(ControlPointKind::PassPoint)];
    for (const SampleTarget& target : SampleTargets()) {
      if (target.preRegistered) continue;
      ControlPoint& point = points[static_cast<std::size_t>(count)];
      point.number = target.number;
      pick(s, target, &point.imageX, &point.imageY);
      point.X = point.Y = point.Z = kOpenCoordinate;
      passPoints.indices[static_cast<std::size_t>(passPoints.count++)] = count++;
    }
    if (store->SetControlPoints(name, count, points.data(), lists) != 1) {
      return false;
    }
  }
  return true;
}

}  // namespace tavrix::support
