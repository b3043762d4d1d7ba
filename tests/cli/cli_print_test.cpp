// tavrix-cli print: the page written as a PDF file and read back with poppler's pdftotext and
// pdftoppm.
#include "files/shooting_info_file.h"
#include "store/records.h"
#include "support/one_bit_bitmap.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tavrix {
namespace {

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `command` through the shell; its exit status, or -1.
int RunShell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The lines of `text` without their spaces and tabs (pdftotext spaces the words as it sees fit),
// empty lines left out.
std::vector<std::string> LinesWithoutBlanks(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text + "\n") {
    if (c == '\n' || c == '\f') {
      if (!line.empty()) {
        lines.push_back(line);
      }
      line.clear();
    } else if (c != ' ' && c != '\t' && c != '\r') {
      line += c;
    }
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// A page rendered by pdftoppm as 8-bit grey levels.
struct GreyPage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;

  int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Pixels of row y darker than `level` in columns [from, to).
  int DarkInRow(int y, int level, int from = 0, int to = -1) const {
    int dark = 0;
    for (int x = from; x < (to < 0 ? width : to); ++x) {
      dark += At(x, y) < level ? 1 : 0;
    }
    return dark;
  }
};

// Reads a binary PGM ("P5 width height 255" and the pixels).
bool ReadPgm(const std::string& path, GreyPage* page) {
  const std::string bytes = ReadBytes(path);
  std::istringstream header(bytes);
  std::string magic;
  int maxValue = 0;
  header >> magic >> page->width >> page->height >> maxValue;
  if (magic != "P5" || maxValue != 255 || page->width <= 0 || page->height <= 0) {
    return false;
  }
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
  const std::size_t size = static_cast<std::size_t>(page->width) * page->height;
  if (bytes.size() < start + size) {
    return false;
  }
  page->pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                      bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
  return true;
}

class CliPrint : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  std::string Path(const std::string& name) const { return folder_.File(name); }

  // Runs tavrix-cli with `arguments`; its standard error goes to stderr.txt.
  int Cli(const std::vector<std::string>& arguments) const {
    // Fontconfig's caches live until the process ends; the leak check is told so.
    std::string command = "XDG_CONFIG_HOME='" + Path("config") + "' LSAN_OPTIONS=suppressions='" +
                          std::string(TAVRIX_LSAN_SUPPRESSIONS) + "' '" +
                          std::string(TAVRIX_CLI_PATH) + "'";
    for (const std::string& argument : arguments) {
      command += " '" + argument + "'";
    }
    return RunShell(command + " >'" + Path("stdout.txt") + "' 2>'" + Path("stderr.txt") + "'");
  }

  // The lines of page `page` (1-based) of `pdf`, as pdftotext reads them in their places.
  std::vector<std::string> PdfLines(const std::string& pdf, int page) const {
    const std::string text = Path("page.txt");
    const std::string number = std::to_string(page);
    EXPECT_EQ(RunShell("pdftotext -layout -f " + number + " -l " + number + " '" + pdf + "' '" +
                       text + "'"),
              0);
    return LinesWithoutBlanks(ReadBytes(text));
  }

  // Page `page` (1-based) of `pdf` rendered in grey at `dpi`.
  GreyPage Render(const std::string& pdf, int page, int dpi) const {
    const std::string number = std::to_string(page);
    EXPECT_EQ(RunShell("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + number + " -l " +
                       number + " -singlefile '" + pdf + "' '" + Path("render") + "'"),
              0);
    GreyPage rendered;
    EXPECT_TRUE(ReadPgm(Path("render.pgm"), &rendered));
    return rendered;
  }

  int PageCount(const std::string& pdf) const {
    EXPECT_EQ(RunShell("pdfinfo '" + pdf + "' >'" + Path("info.txt") + "'"), 0);
    const std::string info = ReadBytes(Path("info.txt"));
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + 6);
  }

  support::TempFolder folder_;
};

TEST_F(CliPrint, SamplePhotoPrintsPhotoAboveTheOrientationReport) {
  const std::string pdf = Path("house_left.pdf");
  ASSERT_EQ(Cli({std::string(TAVRIX_SAMPLES_DIR) + "/house_left.txt", pdf}), 2)
      << "print is the command; a bare file is refused";
  ASSERT_EQ(Cli({"print", std::string(TAVRIX_SAMPLES_DIR) + "/house_left.txt", pdf}), 0)
      << ReadBytes(Path("stderr.txt"));
  EXPECT_EQ(PageCount(pdf), 1);

  // Every line of the text block, in order, with the characters as printed.
  const std::vector<std::string> lines = PdfLines(pdf, 1);
  const char* const kLines[] = {
      "＜標定要素：house_left.txt＞",
      "焦点距離（ｍｍ）：6.500",
      "画面サイズ（ｍｍ）Ｘ：7.066、Y：5.300",
      "画面サイズ（ピクセル）Ｘ：3000、Ｙ：2250",
      "投影中心の測地座標（ｍ）Ｘ：-6.000、Ｙ：-14.000、Z：1.500",
      "カメラの修正回転角度（度）Ｘ軸まわり：-90.0000、Ｙ軸まわり：0.0000、Z軸まわり：20.0000",
      "主点位置のずれ（ｍｍ）Ｘ：0.000000、Ｙ：0.000000",
      "歪曲収差係数Ｋ１：0.000000、Ｋ２：0.000000、Ｋ３：0.000000、Ｐ１：0.000000、Ｐ２：0.000000",
      "平面度歪み係数Ｐ１：0.000000、Ｐ２：0.000000、Ｐ３：0.000000",
      "Ｐ４：0.000000、Ｐ５：0.000000、Ｐ６：0.000000",
      "標定点の測地座標（ｍ）",
      "Ｎｏ．1、Ｘ：-3.400、Ｙ：0.000、Z：4.000",
      "Ｎｏ．2、Ｘ：3.400、Ｙ：0.000、Z：4.000",
      "Ｎｏ．3、Ｘ：-3.400、Ｙ：0.000、Z：0.600",
      "Ｎｏ．4、Ｘ：3.400、Ｙ：0.000、Z：0.600",
  };
  auto from = lines.begin();
  for (const char* line : kLines) {
    SCOPED_TRACE(line);
    from = std::find(from, lines.end(), line);
    ASSERT_NE(from, lines.end());
  }

  // At 30 dpi the A4 page is 248 x 351 pixels; the printable area starts 10 pt (4 pixels) in.
  // The photo, 3000 x 2250 scaled to the printable width, covers rows 4 .. 4 + 240 * 0.75 = 184.
  const GreyPage page = Render(pdf, 1, 30);
  ASSERT_EQ(page.width, 248);
  ASSERT_EQ(page.height, 351);
  for (int y = 8; y < 180; y += 4) {
    SCOPED_TRACE(y);
    EXPECT_GT(page.DarkInRow(y, 250), page.width / 2) << "the photo fills the row";
  }
  int textRows = 0;
  for (int y = 190; y < page.height; ++y) {
    EXPECT_EQ(page.DarkInRow(y, 250, 0, 4), 0) << "nothing in the left margin";
    EXPECT_EQ(page.DarkInRow(y, 250, page.width - 4), 0) << "nothing in the right margin";
    textRows += page.DarkInRow(y, 200) > 0 ? 1 : 0;
  }
  EXPECT_GT(textRows, 30) << "fifteen text lines below the photo";
  EXPECT_EQ(page.DarkInRow(page.height - 10, 250), 0) << "the foot stays empty";
}

TEST_F(CliPrint, WideLinesShrinkAndLongListsContinueOnAFurtherPage) {
  folder_.Write("black.bmp", support::OneBitBitmap(3000, 2250));
  ShootingInfo info;
  info.imageName = "black.bmp";
  info.values.cf = 6.5;
  info.values.cw = 7.066;
  info.values.ch = 5.3;
  info.values.cx0 = 3.533;
  info.values.cy0 = 2.65;
  info.values.Y0 = -15.0;
  info.values.omega = -90.0;
  // Thirteen characters each: the distortion line is far wider than the page at 10 pt.
  info.values.k1 = -1234.567891;
  info.values.k2 = -1234.567891;
  info.values.k3 = -1234.567891;
  info.values.kp1 = -1234.567891;
  info.values.kp2 = -1234.567891;
  info.controlPointCount = StoreLimits::maxControlPoints;
  KindList& list = info.kindLists[KindIndex(ControlPointKind::PlaneAndHeight)];
  for (int i = 0; i < info.controlPointCount; ++i) {
    info.controlPoints[i] = {i + 1, 100 + 50 * i, 1000, -3.0 + 0.1 * i, 0.0, 1.0};
    list.indices[list.count++] = i;
  }
  folder_.Write("many.txt", ShootingInfoText(info));
  const std::string pdf = Path("many.pdf");
  ASSERT_EQ(Cli({"print", Path("many.txt"), pdf}), 0) << ReadBytes(Path("stderr.txt"));

  // Every control point once, on the first page or a further one, in order.
  const int pages = PageCount(pdf);
  ASSERT_GE(pages, 2);
  std::vector<std::string> lines;
  for (int number = 1; number <= pages; ++number) {
    const std::vector<std::string> page = PdfLines(pdf, number);
    lines.insert(lines.end(), page.begin(), page.end());
  }
  EXPECT_TRUE(HasLine(PdfLines(pdf, 1),
                      "歪曲収差係数Ｋ１：-1234.567891、Ｋ２：-1234.567891、Ｋ３：-1234.567891、"
                      "Ｐ１：-1234.567891、Ｐ２：-1234.567891"));
  EXPECT_TRUE(HasLine(PdfLines(pdf, 1), "Ｎｏ．1、Ｘ：-3.000、Ｙ：0.000、Z：1.000"));
  EXPECT_TRUE(HasLine(PdfLines(pdf, pages), "Ｎｏ．50、Ｘ：1.900、Ｙ：0.000、Z：1.000"));
  auto from = lines.begin();
  for (int number = 1; number <= StoreLimits::maxControlPoints; ++number) {
    const std::string prefix = "Ｎｏ．" + std::to_string(number) + "、";
    from = std::find_if(from, lines.end(), [&](const std::string& line) {
      return line.compare(0, prefix.size(), prefix) == 0;
    });
    ASSERT_NE(from, lines.end()) << prefix;
    ++from;
  }

  // Nothing reaches into the margins: the shrunk lines end within the printable width, the
  // lines before a page break end above the foot margin.
  for (int number = 1; number <= pages; ++number) {
    SCOPED_TRACE(number);
    const GreyPage page = Render(pdf, number, 60);
    const int margin = 60 * 10 / 72;
    for (int y = 0; y < page.height; ++y) {
      EXPECT_EQ(page.DarkInRow(y, 250, page.width - margin + 1), 0) << y;
    }
    for (int y = page.height - margin + 1; y < page.height; ++y) {
      EXPECT_EQ(page.DarkInRow(y, 250), 0) << y;
    }
  }
}

TEST_F(CliPrint, HelpDescribesPrint) {
  ASSERT_EQ(Cli({"--help"}), 0);
  const std::string usage = ReadBytes(Path("stdout.txt"));
  EXPECT_NE(usage.find("\n  print SHOT.txt OUT.pdf\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("as a PDF file (A4 portrait)"), std::string::npos) << usage;
}

TEST_F(CliPrint, RefusalsWriteNoFile) {
  const std::string pdf = Path("out.pdf");
  EXPECT_EQ(Cli({"print", Path("missing.txt")}), 2);
  EXPECT_NE(ReadBytes(Path("stderr.txt")).find("print needs SHOT.txt and OUT.pdf"),
            std::string::npos);
  EXPECT_EQ(Cli({"print", Path("missing.txt"), pdf}), 1);
  EXPECT_NE(ReadBytes(Path("stderr.txt")).find("ファイルを開けませんでした！"), std::string::npos);
  EXPECT_EQ(
      Cli({"print", std::string(TAVRIX_SAMPLES_DIR) + "/house_left.txt", Path("no/such/a.pdf")}),
      1);
  EXPECT_NE(ReadBytes(Path("stderr.txt")).find("ファイルを保存できませんでした！"),
            std::string::npos);
  EXPECT_TRUE(ReadBytes(pdf).empty());
  EXPECT_TRUE(ReadBytes(Path("no/such/a.pdf")).empty());
}

}  // namespace
}  // namespace tavrix
