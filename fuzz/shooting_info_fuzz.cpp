// Feeds arbitrary bytes to the shooting information file reader. A file that is read must hold
// finite numbers, a camera with a size, counts within the tables and kind lists that name each of
// its points at most once; it must register without reaching outside the store's tables, project
// to pixels that follow the pixel rule, and write a text that reads back
// to the same text; a refused file must say why.

#include "engine/photogrammetry.h"
#include "engine/pixel.h"
#include "files/shooting_info_file.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/encoding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace tavrix {
namespace {

class SilentMessagePort final : public MessagePort {
 public:
  void ShowMessage(const std::string&) override {}
};

struct Scene {
  Scene()
      : store(std::make_unique<CData>(&messages)),
        engine(std::make_unique<CPhotogrammetry>(store.get(), &messages)) {
    store->AttachEngine(engine.get());
  }

  SilentMessagePort messages;
  std::unique_ptr<CData> store;
  std::unique_ptr<CPhotogrammetry> engine;
  ShootingInfo info;
  ShootingInfo reread;
};

// Writes `info` as a file and reads it back; aborts when the two texts differ.
void CheckRoundTrip(const ShootingInfo& info, ShootingInfo* reread) {
  const std::string text = ShootingInfoText(info);
  std::string bytes;
  std::string error;
  if (!Utf8ToShiftJis(text, &bytes, &error)) return;  // a name only Unicode can spell
  *reread = ShootingInfo();
  if (!ParseShootingInfo(bytes, reread, &error)) std::abort();
  if (ShootingInfoText(*reread) != text) std::abort();
}

// Aborts unless the parsed file keeps the reader's promises: every number read is finite; the
// camera has a size (focal length and CCD sides at least 0.001 mm, so that they are not saved as
// 0.000); every count lies within the tables and every index below the point count; no index
// stands twice in a list and no point in two lists.
void CheckParsed(const ShootingInfo& info) {
  const PhotoEntry& v = info.values;
  for (const double value :
       {v.cf, v.cw, v.ch, v.cx0, v.cy0, v.X0,  v.Y0, v.Z0, v.omega, v.phi, v.kappa, v.x0,
        v.y0, v.k1, v.k2, v.k3,  v.kp1, v.kp2, v.p1, v.p2, v.p3,    v.p4,  v.p5,    v.p6}) {
    if (!std::isfinite(value)) std::abort();
  }
  for (const double length : {v.cf, v.cw, v.ch}) {
    if (!(length >= 0.001)) std::abort();
  }
  const int count = info.controlPointCount;
  if (count < 0 || count > StoreLimits::maxControlPoints) std::abort();
  for (int i = 0; i < count; ++i) {
    const ControlPoint& p = info.controlPoints[i];
    if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z)) std::abort();
  }
  bool listed[StoreLimits::maxControlPoints] = {};
  for (const KindList& list : info.kindLists) {
    if (list.count < 0 || list.count > StoreLimits::maxKindListLength) std::abort();
    for (int k = 0; k < list.count; ++k) {
      const int index = list.indices[k];
      if (index < 0 || index >= count || listed[index]) std::abort();
      listed[index] = true;
    }
  }
}

// Aborts unless a computed pixel pair follows the pixel rule: the no-pixel pair, or both
// coordinates within the pixel range.
void CheckPixel(int imageX, int imageY) {
  if (imageX == kNoPixel && imageY == kNoPixel) return;
  if (std::abs(imageX) > kMaxPixelCoordinate || std::abs(imageY) > kMaxPixelCoordinate) {
    std::abort();
  }
}

}  // namespace
}  // namespace tavrix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrix;
  static Scene* scene = new Scene();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  scene->info = ShootingInfo();
  std::string error;
  if (!ParseShootingInfo(bytes, &scene->info, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  CheckParsed(scene->info);
  CheckRoundTrip(scene->info, &scene->reread);

  scene->info.values.imageWidth = 3000;
  scene->info.values.imageHeight = 2250;
  const LoadShootingInfoStatus status =
      RegisterShootingInfo("fuzz.txt", scene->info, scene->store.get(), &scene->messages);
  if (status != LoadShootingInfoStatus::kRegistered) std::abort();
  double x = 0.0;
  double y = 0.0;
  int imageX = 0;
  int imageY = 0;
  const PhotoEntry& v = scene->info.values;
  CPhotogrammetry::ConvertImagePosition(
      false, &x, &y, &imageX, &imageY, v.cw, v.ch, v.cx0, v.cy0, v.imageWidth, v.imageHeight);
  CheckPixel(imageX, imageY);
  if (scene->info.controlPointCount > 0) {
    const ControlPoint& first = scene->info.controlPoints[0];
    scene->engine->GroundToPixel("fuzz.txt", first.X, first.Y, first.Z, &imageX, &imageY);
    CheckPixel(imageX, imageY);
  }
  scene->store->RemovePhoto("fuzz.txt");
  return 0;
}
