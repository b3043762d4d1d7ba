// Feeds arbitrary bytes to the shooting information file reader. A file that is read must
// register without reaching outside the store's tables, and the text written back from it must
// read back to the same text; a refused file must say why.

#include "engine/photogrammetry.h"
#include "files/shooting_info_file.h"
#include "platform/message_port.h"
#include "store/data.h"
#include "text/encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
  scene->store->RemovePhoto("fuzz.txt");
  return 0;
}
