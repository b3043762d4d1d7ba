// Feeds arbitrary bytes to the survey result file reader, appending to a store that already
// holds 0, 10, 499 or 500 points (chosen by the first byte). The points read must be finite and
// fit the tables, be stored and projected for two photos to pixels that follow the pixel rule, and
// write a text that reads back to as many points; a refused file must say why and append nothing.

#include "engine/photogrammetry.h"
#include "engine/pixel.h"
#include "files/survey_result_file.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "support/store_fixtures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace tavrix {
namespace {

// The store with its engine and two nadir photos; the recording port's messages are not read.
struct Scene : support::StoreWithEngine {
  Scene() {
    for (const char* name : {"a.jpg", "b.jpg"}) {
      store->AddPhoto(name, support::NadirCamera());
      store->ResetPhotoData(name);
    }
  }

  RecordedPointTable points{};
  RecordedPointTable reread{};
  OverlayData overlay{};
};

// Aborts unless the points appended from `base` keep the reader's promises: finite coordinates,
// at most 18 connections each, every one naming a point of the file.
void CheckAppended(const RecordedPointTable& points, int base, int count) {
  for (int i = base; i < count; ++i) {
    const RecordedPoint& p = points[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) std::abort();
    if (p.linkCount < 0 || p.linkCount > 18) std::abort();
    for (int k = 0; k < p.linkCount; ++k) {
      if (p.links[k] < base || p.links[k] >= count) std::abort();
    }
  }
}

// Aborts unless every projected position of photo `name` is the no-pixel pair or lies within the
// pixel range.
void CheckProjected(const CData& store, const char* name, OverlayData* overlay) {
  std::string lookup = name;
  if (store.GetOverlayData(-1, &lookup, overlay) != 1) std::abort();
  for (int j = 0; j < overlay->recordedPointCount; ++j) {
    const ProjectedRecordedPoint& p = overlay->recordedPoints[j];
    if (p.imageX == kNoPixel && p.imageY == kNoPixel) continue;
    if (std::abs(p.imageX) > kMaxPixelCoordinate || std::abs(p.imageY) > kMaxPixelCoordinate) {
      std::abort();
    }
  }
}

}  // namespace
}  // namespace tavrix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrix;
  static Scene* scene = new Scene();
  if (size == 0) return 0;
  constexpr int kBases[] = {0, 10, 499, 500};
  const int base = kBases[data[0] % 4];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  for (int i = 0; i < base; ++i) scene->points[i] = RecordedPoint();
  int count = base;
  std::string error;
  const SurveyReadStatus status = ReadSurveyResult(bytes, &scene->points, &count, &error);
  if (status == SurveyReadStatus::kRefused) {
    if (error.empty() || count != base) std::abort();
    return 0;
  }
  if (count < base || count > StoreLimits::maxRecordedPoints) std::abort();
  CheckAppended(scene->points, base, count);

  CData& store = *scene->store;
  if (store.CloseLinks(false, count, scene->points.data()) != 1) std::abort();
  for (const char* name : {"a.jpg", "b.jpg"}) {
    if (store.SetRecordedPoints(name, RecordedTransform(), count, scene->points.data()) != 1) {
      std::abort();
    }
    CheckProjected(store, name, &scene->overlay);
  }

  store.CloseLinks(true, count, scene->points.data());
  const std::string text = SurveyResultText(count, scene->points.data());
  int rereadCount = 0;
  if (ReadSurveyResult(text, &scene->reread, &rereadCount, &error) != SurveyReadStatus::kRead ||
      rereadCount != count) {
    std::abort();
  }
  return 0;
}
