// Feeds arbitrary bytes to the DXF export of whatever the survey result file reader accepts. The
// first byte chooses the mode (its value modulo 4: Delaunay, faces, lines, points); the rest is
// the survey result file. The points are brought to the form the export reads, as the command
// does; they must all be finite, and the text must be one whole ENTITIES section holding no
// "nan" or "inf".

#include "files/dxf_writer.h"
#include "files/survey_result_file.h"
#include "platform/message_port.h"
#include "store/data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavrix {
namespace {

class SilentMessagePort final : public MessagePort {
 public:
  void ShowMessage(const std::string&) override {}
};

struct Scene {
  Scene() : store(std::make_unique<CData>(&messages)) {}

  SilentMessagePort messages;
  std::unique_ptr<CData> store;
  RecordedPointTable points{};
};

DxfSettings SettingsOf(std::uint8_t selector) {
  DxfSettings settings;
  switch (selector % 4) {
    case 0:
      settings.dxfDelaunay = true;
      break;
    case 1:
      break;  // faces, the default
    case 2:
      settings.dxfFaces = false;
      break;
    default:
      settings.dxfFaces = false;
      settings.dxfLines = false;
      break;
  }
  return settings;
}

bool Contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

}  // namespace
}  // namespace tavrix

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrix;
  static Scene* scene = new Scene();
  if (size == 0) return 0;
  const DxfSettings settings = SettingsOf(data[0]);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  int count = 0;
  std::string error;
  if (ReadSurveyResult(bytes, &scene->points, &count, &error) == SurveyReadStatus::kRefused) {
    return 0;
  }
  // Stored form first, as opening the file leaves it, then every neighbour at both ends.
  if (scene->store->CloseLinks(false, count, scene->points.data()) != 1 ||
      scene->store->CloseLinks(true, count, scene->points.data()) != 1) {
    std::abort();
  }
  const std::vector<DxfPoint> points = DxfPointsOf(count, scene->points.data());
  if (!DxfPointsFinite(points)) std::abort();

  const std::string text = BuildDxfText(points, settings);
  const std::string head = "   0\r\nSECTION\r\n   2\r\nENTITIES\r\n";
  const std::string tail = "   0\r\nENDSEC\r\n   0\r\nEOF\r\n";
  if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + tail.size() ||
      text.compare(text.size() - tail.size(), tail.size(), tail) != 0) {
    std::abort();
  }
  if (Contains(text, "nan") || Contains(text, "inf") || Contains(text, "NAN") ||
      Contains(text, "INF")) {
    std::abort();
  }
  return 0;
}
