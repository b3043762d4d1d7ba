/*
 * Checks the text form of recorded survey points, and the commands that save, open and close such
 * files against a store. The first tests call the writer and reader directly; the fixture tests
 * fill a store holding two photos, run a command, then examine the stored points, the messages and
 * the files on disk. Connections change form on the way: the store keeps each one once, at the
 * higher-numbered point and counted from zero, while a saved file lists it at both ends and counts
 * from one. Messages accumulate within a test, so tests that loop over cases clear them first.
 */
#include "files/survey_result_file.h"

#include "store/data.h"
#include "store/records.h"
#include "support/recording_message_port.h"
#include "support/store_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tavrix {
namespace {

namespace fs = std::filesystem;

using support::NadirCamera;
using support::StoreWithEngine;

// Three points; point 1 is connected to points 2 and 3.
constexpr char kExampleText[] =
    "     1.000,     2.000,     0.500,         2,         2,         3\r\n"
    "     3.000,     2.000,     0.400,         1,         1\r\n"
    "     2.000,     4.000,     0.450,         1,         1\r\n";

// Binary mode keeps CR LF intact on every platform, which the byte comparisons depend on. A file
// that cannot be opened yields an empty string.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The stream closes on return, so the bytes are on hand when the
// reader opens the path.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string DataFile(const std::string& name) {
  return std::string(TAVRIX_FILES_TEST_DATA) + "/survey_result/" + name;
}

// Links are zero-based indices. Every entry is copied, so the caller must not pass more than
// point.links can hold.
RecordedPoint Recorded(double X, double Y, double Z, std::vector<int> links = {}) {
  RecordedPoint point;
  point.X = X;
  point.Y = Y;
  point.Z = Z;
  point.linkCount = static_cast<int>(links.size());
  for (int k = 0; k < point.linkCount; ++k) point.links[k] = links[k];
  return point;
}

// Entries past linkCount are not part of the point and are left out, so comparisons do not depend
// on leftovers.
std::vector<int> LinksOf(const RecordedPoint& point) {
  return std::vector<int>(point.links.begin(), point.links.begin() + point.linkCount);
}

TEST(SurveyResultText, WritesAPointWithoutConnectionsWithoutATrailingComma) {
  const RecordedPoint point = Recorded(1.0, 2.0, 0.5);
  EXPECT_EQ(SurveyResultText(1, &point), "     1.000,     2.000,     0.500,         0\r\n");
}

// Every file in the fixture folder (fuzzing seeds, and inputs that once failed) is read or
// refused with a reason, appending to an empty table and to a full one.
TEST(SurveyResultRead, EveryFixtureIsReadOrRefusedWithAReason) {
  for (const fs::directory_entry& entry :
       fs::directory_iterator(std::string(TAVRIX_FILES_TEST_DATA) + "/survey_result")) {
    SCOPED_TRACE(entry.path().filename().string());
    // Base 0 exercises plain reading; the full table leaves no room, so a single stored point more
    // would break the limit checked below.
    for (const int base : {0, StoreLimits::maxRecordedPoints}) {
      auto points = std::make_unique<RecordedPointTable>();
      int count = base;
      std::string error;
      if (ReadSurveyResult(ReadBytes(entry.path().string()), points.get(), &count, &error) ==
          SurveyReadStatus::kRefused) {
        // A refusal must give a reason and leave the count as it was, so that the caller's points
        // stay valid.
        EXPECT_NE(error, "");
        EXPECT_EQ(count, base);
      }
      EXPECT_LE(count, StoreLimits::maxRecordedPoints);
    }
  }
}

// A fresh folder per test and a store with two registered photos, "a.jpg" and "b.jpg".
class SurveyResultFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder or photos.
    ASSERT_FALSE(folder_.path().empty());
    for (const char* name : {"a.jpg", "b.jpg"}) {
      ASSERT_EQ(store().AddPhoto(name, NadirCamera()), 1);
      store().ResetPhotoData(name);
    }
  }

  std::string PathOf(const std::string& name) const { return folder_.File(name); }
  CData& store() { return *scene_.store; }
  std::vector<std::string>& messages() { return scene_.messages.messages; }

  // Gives both photos the same points, replacing those they held. A failed ASSERT leaves only this
  // helper, not the calling test.
  void StorePoints(const std::vector<RecordedPoint>& points,
                   const RecordedTransform& transform = RecordedTransform()) {
    for (const char* name : {"a.jpg", "b.jpg"}) {
      ASSERT_EQ(store().SetRecordedPoints(
                    name, transform, static_cast<int>(points.size()), points.data()),
                1);
    }
  }

  // Stores `count` points with no connections at (k, 0, 0).
  void StoreUnconnected(int count) {
    std::vector<RecordedPoint> points;
    // The index doubles as X, so a test can tell by its coordinate which point sits at a position.
    for (int k = 0; k < count; ++k) points.push_back(Recorded(k, 0.0, 0.0));
    StorePoints(points);
  }

  // The recorded points as the store holds them.
  std::vector<RecordedPoint> Stored(RecordedTransform* transform = nullptr) {
    // The table has a fixed size and lives on the heap; only its first `count` entries are
    // returned. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    auto table = std::make_unique<RecordedPointTable>();
    RecordedTransform unused;
    int count = 0;
    EXPECT_EQ(store().GetRecordedPoints(
                  "a.jpg", transform != nullptr ? transform : &unused, &count, table.get()),
              1);
    return std::vector<RecordedPoint>(table->begin(), table->begin() + count);
  }

  // Number of recorded points the photo in `slot` draws.
  int DrawnOn(int slot) {
    auto overlay = std::make_unique<OverlayData>();
    std::string name;
    EXPECT_EQ(store().GetOverlayData(slot, &name, overlay.get()), 1);
    return overlay->recordedPointCount;
  }

  bool Open(const std::string& path) {
    // Opens through "b.jpg" while Stored() reads "a.jpg", so the tests also show that opened
    // points reach the other photo.
    return OpenSurveyResult(path, "b.jpg", &store(), &scene_.messages);
  }

  // Only writes the text and returns its path; the caller still has to call Open. Each call
  // overwrites the same file.
  std::string OpenText(const std::string& text) {
    const std::string path = PathOf("in.csv");
    WriteBytes(path, text);
    return path;
  }

  // Declared before the store, so the folder is destroyed after it.
  support::TempFolder folder_;
  StoreWithEngine scene_;
};

TEST_F(SurveyResultFileTest, SaveListsEveryConnectionAtBothEnds) {
  // Stored form: each connection once, at its higher-numbered point.
  StorePoints(
      {Recorded(1.0, 2.0, 0.5), Recorded(3.0, 2.0, 0.4, {0}), Recorded(2.0, 4.0, 0.45, {0})});
  // The file name is not ASCII, so the save must handle such paths as well.
  const std::string path = PathOf("記録座標.csv");
  ASSERT_TRUE(SaveSurveyResult(path, "a.jpg", &store(), &scene_.messages));
  EXPECT_EQ(ReadBytes(path), kExampleText);
  // Ties the fixture file to the constant, since the opening tests rely on its content.
  EXPECT_EQ(ReadBytes(DataFile("example.csv")), kExampleText);
  EXPECT_TRUE(messages().empty());
  // Saving must not write the two-ended lists back: point 0 still has no links in the store,
  // though its line in the file names two.
  const std::vector<RecordedPoint> stored = Stored();
  EXPECT_EQ(LinksOf(stored[0]), std::vector<int>{});
  EXPECT_EQ(LinksOf(stored[2]), std::vector<int>{0});
}

TEST_F(SurveyResultFileTest, OpenStoresThePointsInStoredFormForEveryPhoto) {
  ASSERT_TRUE(Open(DataFile("example.csv")));
  const std::vector<RecordedPoint> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_DOUBLE_EQ(stored[2].X, 2.0);
  EXPECT_DOUBLE_EQ(stored[2].Y, 4.0);
  EXPECT_DOUBLE_EQ(stored[2].Z, 0.45);
  EXPECT_EQ(LinksOf(stored[0]), std::vector<int>{});
  EXPECT_EQ(LinksOf(stored[1]), std::vector<int>{0});
  EXPECT_EQ(LinksOf(stored[2]), std::vector<int>{0});
  EXPECT_EQ(DrawnOn(0), 3);
  EXPECT_EQ(DrawnOn(1), 3);
  EXPECT_TRUE(messages().empty());
}

TEST_F(SurveyResultFileTest, OpenAppendsAfterTheStoredPointsAndShiftsTheConnections) {
  StoreUnconnected(10);
  ASSERT_TRUE(Open(DataFile("example.csv")));
  const std::vector<RecordedPoint> stored = Stored();
  ASSERT_EQ(stored.size(), 13u);
  EXPECT_DOUBLE_EQ(stored[9].X, 9.0);
  EXPECT_DOUBLE_EQ(stored[10].X, 1.0);
  EXPECT_EQ(LinksOf(stored[10]), std::vector<int>{});
  // With ten points already stored, the file's point 1 lands at index 10, so its number 1 becomes
  // 1 - 1 + 10 = 10.
  EXPECT_EQ(LinksOf(stored[11]), std::vector<int>{10});
  EXPECT_EQ(LinksOf(stored[12]), std::vector<int>{10});
}

TEST_F(SurveyResultFileTest, OpenKeepsEighteenOfTwentyConnectionsAndSkipsBlankLines) {
  // Point 1 announces 20 connections, to points 2 to 21; the file ends in an extra line end.
  ASSERT_TRUE(Open(DataFile("twenty_links.csv")));
  std::vector<RecordedPoint> stored = Stored();
  ASSERT_EQ(stored.size(), 21u);
  // Restores both ends in this local copy, so that point 1's full list can be compared.
  store().CloseLinks(true, 21, stored.data());
  EXPECT_EQ(LinksOf(stored[0]),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  // Eighteen connections reach points 2 to 19, which are indices 1 to 18. Index 18 is the last one
  // linked; points 20 and 21 are kept but lose their connection.
  EXPECT_EQ(LinksOf(stored[18]), std::vector<int>{0});
  EXPECT_EQ(LinksOf(stored[19]), std::vector<int>{});
  EXPECT_EQ(LinksOf(stored[20]), std::vector<int>{});
}

TEST_F(SurveyResultFileTest, OpenDropsConnectionsThatNameNoPointOfTheFile) {
  // Connections 0, -1 and 99 name no point; a short line reads its missing fields as 0; a line
  // announcing two connections lists one; a blank line holds no point.
  StoreUnconnected(2);
  ASSERT_TRUE(Open(DataFile("odd_connections.csv")));
  const std::vector<RecordedPoint> stored = Stored();
  // Two stored points plus four from the file, which take indices 2 to 5.
  ASSERT_EQ(stored.size(), 6u);
  EXPECT_EQ(LinksOf(stored[2]), std::vector<int>{});
  EXPECT_EQ(LinksOf(stored[3]), std::vector<int>{2});
  EXPECT_DOUBLE_EQ(stored[3].X, 0.0);
  EXPECT_DOUBLE_EQ(stored[4].Z, 6.0);
  EXPECT_EQ(LinksOf(stored[4]), std::vector<int>{});
  EXPECT_DOUBLE_EQ(stored[5].X, 7.0);
  // The file's number 2 becomes 2 - 1 + 2 = 3.
  EXPECT_EQ(LinksOf(stored[5]), std::vector<int>{3});
  // Dropping a connection is silent; it neither refuses the file nor raises a message.
  EXPECT_TRUE(messages().empty());
}

TEST_F(SurveyResultFileTest, OpenStopsAtTheLimitWithoutExceedingIt) {
  struct Case {
    const char* name;
    int stored;
    std::string text;
    int expectedCount;
    bool limitMessage;
  };
  // The first case has room for one of its two points: 499 + 1 = 500, and the second is left out.
  // In the last case the file fills the store exactly, and the blank lines after it must not count
  // as further points.
  const Case kCases[] = {
      {"OneTooMany", 499, "1,1,1,0\r\n2,2,2,1,1\r\n", 500, true},
      {"AlreadyFull", 500, "1,1,1,0\r\n", 500, true},
      {"ExactlyFull",
       495,
       "1,1,1,0\r\n2,2,2,0\r\n3,3,3,0\r\n4,4,4,0\r\n5,5,5,0\r\n\r\n\r\n",
       500,
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    messages().clear();
    StoreUnconnected(c.stored);
    // Reaching the limit is reported but is still a success, unlike a line that cannot be read.
    ASSERT_TRUE(Open(OpenText(c.text)));
    EXPECT_EQ(Stored().size(), static_cast<std::size_t>(c.expectedCount));
    EXPECT_EQ(messages(),
              c.limitMessage ? std::vector<std::string>{"記録座標点数が設定値を超過しました！"}
                             : std::vector<std::string>{});
  }
}

TEST_F(SurveyResultFileTest, OpenRefusesALineThatIsNotNumbersAndChangesNothing) {
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  };
  constexpr Case kCases[] = {
      {"HeaderLine", "X,Y,Z,N\r\n1,2,3,0\r\n", "1行目：数値として読めません"},
      {"WordAsConnection", "1,2,3,0\r\n\r\n1,2,3,1,first\r\n", "3行目：数値として読めません"},
      {"Semicolons", "1;2;3;0\r\n", "1行目：数値として読めません"},
  };
  StoreUnconnected(4);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    messages().clear();
    const std::string path = OpenText(c.text);
    EXPECT_FALSE(Open(path));
    EXPECT_EQ(messages(),
              std::vector<std::string>{"測量結果ファイルを読み込めませんでした！\r\n" + path +
                                       "\r\n" + c.reason});
    // In the second case a good line precedes the bad one, yet it is not stored either: a file is
    // taken whole or not at all.
    EXPECT_EQ(Stored().size(), 4u);
  }
}

TEST_F(SurveyResultFileTest, OpenRefusesACoordinateThatIsNotFiniteAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    int line;
  };
  // 1e400 is beyond the range of a double, about 1.8e308, and 10000 nines overflow the same way
  // without an exponent. As above, a blank line counts towards the reported number.
  const Case kCases[] = {
      {"NanX", "nan, 0.0, 0.0, 0\r\n", 1},
      {"InfinityY", "1,2,3,0\r\n0,inf,0,0\r\n", 2},
      {"OverflowingZ", "0,0,1e400,1,1\r\n", 1},
      {"NegativeOverflow", "1,2,3,0\r\n\r\n-1e400,0,0,0\r\n", 3},
      {"EndlessDigits", std::string(10000, '9') + ",0,0,0\r\n", 1},
  };
  StoreUnconnected(4);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    messages().clear();
    const std::string path = OpenText(c.text);
    EXPECT_FALSE(Open(path));
    EXPECT_EQ(
        messages(),
        std::vector<std::string>{"測量結果ファイルを読み込めませんでした！\r\n" + path + "\r\n" +
                                 std::to_string(c.line) +
                                 "行目：有限の数値ではありません（nan、inf、または大きすぎる値）"});
    EXPECT_EQ(Stored().size(), 4u);
    // The photo must go on drawing the old points too, not just keep them in the store.
    EXPECT_EQ(DrawnOn(0), 4);
  }
}

TEST_F(SurveyResultFileTest, SaveRefusesAPointThatIsNotFiniteAndKeepsTheOldFile) {
  const std::string path = PathOf("out.csv");
  // A first save with finite values provides the old file that the failing saves must leave
  // untouched.
  StorePoints({Recorded(1.0, 2.0, 3.0)});
  ASSERT_TRUE(SaveSurveyResult(path, "a.jpg", &store(), &scene_.messages));
  const std::string before = ReadBytes(path);
  for (const double odd :
       {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    messages().clear();
    // The bad value sits in the second point, behind a good one, so a save that wrote line by line
    // into the target would already have damaged it.
    StorePoints({Recorded(1.0, 2.0, 3.0), Recorded(4.0, odd, 5.0, {0})});
    EXPECT_FALSE(SaveSurveyResult(path, "a.jpg", &store(), &scene_.messages));
    EXPECT_EQ(messages(), std::vector<std::string>{"ファイルを保存できませんでした！\r\n" + path});
    EXPECT_EQ(ReadBytes(path), before);
  }
}

TEST_F(SurveyResultFileTest, CommandsReportFilesAndPhotosTheyCannotReach) {
  const std::string missing = PathOf("missing.csv");
  EXPECT_FALSE(Open(missing));
  // A folder with something in it cannot be replaced by a file or removed by a plain delete, so
  // the save has to fail on any platform.
  fs::create_directories(PathOf("folder.csv/not empty"));
  EXPECT_FALSE(SaveSurveyResult(PathOf("folder.csv"), "a.jpg", &store(), &scene_.messages));
  // "c.jpg" is not registered in SetUp. Saving reports this with a different message from opening
  // and closing.
  EXPECT_FALSE(SaveSurveyResult(PathOf("x.csv"), "c.jpg", &store(), &scene_.messages));
  EXPECT_FALSE(OpenSurveyResult(DataFile("example.csv"), "c.jpg", &store(), &scene_.messages));
  EXPECT_FALSE(CloseSurveyResult("c.jpg", &store(), &scene_.messages));
  // The list is compared in order, one message for each of the five calls above.
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"ファイルを開けませんでした！\r\n" + missing,
                                      "ファイルを保存できませんでした！\r\n" + PathOf("folder.csv"),
                                      "写真名が登録されていません！",
                                      "記録座標点データを登録できませんでした！",
                                      "記録座標点データを登録できませんでした！"}));
  EXPECT_TRUE(fs::is_directory(PathOf("folder.csv/not empty")));
  // A save for an unknown photo must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(PathOf("x.csv")));
}

TEST_F(SurveyResultFileTest, SavedPointsReopenIntoAnEmptyStore) {
  // The values test rounding to three decimals: 1.23449 is written as 1.234, off by 0.00049 and so
  // just inside the tolerance of 0.0005.
  StorePoints({Recorded(1.23449, -2.5, 100.0004),
               Recorded(-0.0004, 3.0, 4.0, {0}),
               Recorded(5.0, 6.0, 7.0, {0, 1}),
               Recorded(8.0, 9.0, 10.0)});
  const std::vector<RecordedPoint> saved = Stored();
  const std::string path = PathOf("out.csv");
  ASSERT_TRUE(SaveSurveyResult(path, "a.jpg", &store(), &scene_.messages));
  // Opening appends, so without this close the store would hold eight points and the links would
  // be shifted by four.
  ASSERT_TRUE(CloseSurveyResult("a.jpg", &store(), &scene_.messages));
  ASSERT_TRUE(Open(path));
  const std::vector<RecordedPoint> reopened = Stored();
  ASSERT_EQ(reopened.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(reopened[i].X, saved[i].X, 0.0005);
    EXPECT_NEAR(reopened[i].Y, saved[i].Y, 0.0005);
    EXPECT_NEAR(reopened[i].Z, saved[i].Z, 0.0005);
    EXPECT_EQ(LinksOf(reopened[i]), LinksOf(saved[i]));
  }
}

TEST_F(SurveyResultFileTest, CloseForgetsThePointsAndKeepsOnlyTheScales) {
  RecordedTransform transform;
  transform.shiftX = 1.0;
  transform.shiftZ = 2.0;
  transform.rotateY = 30.0;
  // scaleY is left at its default, expected below as 100, while 50 and 200 differ from it and
  // would reveal a scale that was reset.
  transform.scaleX = 50.0;
  transform.scaleZ = 200.0;
  StoreUnconnected(3);
  // Stores the same three points again, this time with the transform, which StoreUnconnected
  // leaves at its default.
  StorePoints(Stored(), transform);
  ASSERT_TRUE(CloseSurveyResult("b.jpg", &store(), &scene_.messages));
  RecordedTransform after;
  // This call also fills `after`, so it must come before the checks on the transform.
  EXPECT_TRUE(Stored(&after).empty());
  EXPECT_EQ(after.shiftX, 0.0);
  EXPECT_EQ(after.shiftZ, 0.0);
  EXPECT_EQ(after.rotateY, 0.0);
  EXPECT_EQ(after.scaleX, 50.0);
  EXPECT_EQ(after.scaleY, 100.0);
  EXPECT_EQ(after.scaleZ, 200.0);
  // Closing through "b.jpg" has to clear the drawing on both photos.
  EXPECT_EQ(DrawnOn(0), 0);
  EXPECT_EQ(DrawnOn(1), 0);
  EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace tavrix
