/*
 * Checks which orientation analysis is admitted for a set of photos, and that RunAnalysis acts on
 * that decision. The first test walks a table: each case registers its photos in a new store, asks
 * for a decision and compares the kind, the messages and the calls of the hook. The second test
 * builds two photos with real geometry and runs three selections in turn on the same store, so the
 * later runs see what the earlier ones left. Expected messages are compared in full, including the
 * photo and point they name.
 */
#include "tools/analysis_preconditions.h"

#include "engine/orientation.h"
#include "store/data.h"
#include "support/orientation_fixture.h"
#include "support/scene.h"
#include "support/store_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

using Kind = ControlPointKind;

// A registered photo with the numbers of its points by kind.
struct PhotoSetup {
  std::string name;
  // The order is kept on registration, and a number may come back on another photo, which is how a
  // point is referenced there.
  std::vector<std::pair<Kind, int>> points;
};

// `count` points of `kind` numbered from `first`.
std::vector<std::pair<Kind, int>> Points(Kind kind, int first, int count) {
  std::vector<std::pair<Kind, int>> points;
  // Points(kind, 101, 3) gives the numbers 101, 102 and 103.
  for (int i = 0; i < count; ++i) {
    points.emplace_back(kind, first + i);
  }
  return points;
}

// Puts the lists one after the other without sorting or removing repeats.
std::vector<std::pair<Kind, int>> Join(std::vector<std::vector<std::pair<Kind, int>>> parts) {
  std::vector<std::pair<Kind, int>> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// Returns void because ASSERT_TRUE needs it. A failed registration leaves just this helper, and
// the calling test goes on with the photos registered so far.
void RegisterPhotos(CData* store, const std::vector<PhotoSetup>& photos) {
  for (const PhotoSetup& setup : photos) {
    support::ScenePhoto photo;
    photo.name = setup.name;
    photo.start = support::SceneCamera();
    for (const auto& [kind, number] : setup.points) {
      // All points share the same coordinates and pixel, as the table cases differ only in the
      // numbers and kinds of their points.
      support::AddPickAt(&photo, {number, kind, 1.0, 2.0, 3.0}, 100, 100);
    }
    ASSERT_TRUE(support::Register(store, photo));
  }
}

// Leaves the mode at its default, which is the single photo; `internalOrientation` adds the
// calibration and raises the control points needed from three to five.
AnalysisSelection Single(bool internalOrientation = false) {
  AnalysisSelection s;
  s.internalOrientation = internalOrientation;
  return s;
}
AnalysisSelection Simultaneous() {
  AnalysisSelection s;
  s.singlePhotoMode = false;
  return s;
}
// The single-photo switch stays at its default here, so the relative mode has to take precedence
// over it.
AnalysisSelection Relative() {
  AnalysisSelection s;
  s.relativeMode = true;
  return s;
}

struct Case {
  const char* name;
  std::vector<PhotoSetup> photos;
  // Empty stands for no photo chosen. A name that is not registered, such as "Z", is refused with
  // the same message but counts as chosen for the hook.
  std::string current;
  AnalysisSelection selection;
  AnalysisKind expected;
  std::string message;  // empty: admitted without a message
};

// Starts with the closing bracket because the cases put the opening one and the photo's name in
// front: "「B" + kNotEnoughControl.
const std::string kNotEnoughControl =
    "」で標定点数が不足しています。以下のとおり設定してください！\r\n\r\n・平面標高基準点３点 "
    "以上\r\n"
    "・平面標高基準点２点＋その他の基準点２点以上\r\n\r\nなお、平面標高基準点以外は複数の写真で参照"
    "され"
    "ている必要があります。";

// The cases also fix the order of the checks. In RelativeWithAnUnpairedPassPoint, point 9 of A and
// point 6 of B both lack a partner, and A is reported although B is the current photo. Numbers in
// messages are padded to two places: "No. 9", "No.31", "No.123". In the last case A is admitted
// with one plane and height point plus three points of other kinds, all of them found on another
// photo too.
std::vector<Case> Cases() {
  const auto pass5 = Points(Kind::PassPoint, 1, 5);
  // 101 to 103 stay clear of the pass points 1 to 5. Cases that take just 101 and 102 still find
  // both on the photo with all three.
  const auto control3 = Points(Kind::PlaneAndHeight, 101, 3);
  return {
      {"NoPhotoChosen",
       {{"A", control3}},
       "",
       Single(),
       AnalysisKind::kRefused,
       "いずれかの写真を選択してください！"},
      {"RelativeWithOnePhoto",
       {{"A", pass5}},
       "A",
       Relative(),
       AnalysisKind::kRefused,
       "２枚の画像が必要です！"},
      {"RelativeWithThreePhotos",
       {{"A", pass5}, {"B", pass5}, {"C", pass5}},
       "A",
       Relative(),
       AnalysisKind::kRefused,
       "２枚の画像が必要です！"},
      {"RelativeForAnUnregisteredPhoto",
       {{"A", pass5}, {"B", pass5}},
       "Z",
       Relative(),
       AnalysisKind::kRefused,
       "いずれかの写真を選択してください！"},
      {"RelativeWithFourPassPoints",
       {{"B", Points(Kind::PassPoint, 1, 4)}, {"A", pass5}},
       "A",
       Relative(),
       AnalysisKind::kRefused,
       "「B」でパスポイント数が不足しています。５点以上設定してください！"},
      {"RelativeWithAnUnpairedPassPoint",
       {{"A", Join({pass5, Points(Kind::PassPoint, 9, 1)})}, {"B", Points(Kind::PassPoint, 1, 6)}},
       "B",
       Relative(),
       AnalysisKind::kRefused,
       "「A」のNo. 9のパスポイントは他写真で参照されていません！"},
      {"RelativeAdmitted",
       {{"A", pass5}, {"B", pass5}},
       "B",
       Relative(),
       AnalysisKind::kRelative,
       ""},
      {"SingleForAnUnregisteredPhoto",
       {{"A", control3}},
       "Z",
       Single(),
       AnalysisKind::kRefused,
       "いずれかの写真を選択してください！"},
      {"SingleWithTwoControlPoints",
       {{"A", Join({Points(Kind::PlaneAndHeight, 1, 2), pass5})}},
       "A",
       Single(),
       AnalysisKind::kRefused,
       "平面標高基準点を３点以上設定してください！"},
      {"SingleWithThreeControlPoints",
       {{"B", pass5}, {"A", control3}},
       "A",
       Single(),
       AnalysisKind::kSinglePhoto,
       ""},
      {"CalibrationWithFourControlPoints",
       {{"A", Points(Kind::PlaneAndHeight, 1, 4)}},
       "A",
       Single(true),
       AnalysisKind::kRefused,
       "平面標高基準点を５点以上設定してください！"},
      {"CalibrationWithFiveControlPoints",
       {{"A", Points(Kind::PlaneAndHeight, 1, 5)}},
       "A",
       Single(true),
       AnalysisKind::kSinglePhoto,
       ""},
      {"AllPhotosWithOnePhoto",
       {{"A", control3}},
       "A",
       Simultaneous(),
       AnalysisKind::kRefused,
       "２枚以上の画像が必要です！"},
      {"AllPhotosForAnUnregisteredPhoto",
       {{"A", control3}, {"B", control3}},
       "Z",
       Simultaneous(),
       AnalysisKind::kRefused,
       "いずれかの写真を選択してください！"},
      {"AllPhotosTwoControlAndOneHeightPoint",
       {{"A", control3},
        {"B", Join({Points(Kind::PlaneAndHeight, 101, 2), Points(Kind::Height, 21, 1)})}},
       "A",
       Simultaneous(),
       AnalysisKind::kRefused,
       "「B" + kNotEnoughControl},
      {"AllPhotosPassPointsDoNotCount",
       {{"A", Join({Points(Kind::PlaneAndHeight, 101, 2), pass5})}, {"B", control3}},
       "B",
       Simultaneous(),
       AnalysisKind::kRefused,
       "「A" + kNotEnoughControl},
      {"AllPhotosTwoControlPlusHeightAndXGoOnToTheReferences",
       {{"A",
         Join({Points(Kind::PlaneAndHeight, 101, 2),
               Points(Kind::Height, 21, 1),
               Points(Kind::XOnly, 31, 1)})},
        {"B", Join({control3, Points(Kind::Height, 21, 1)})}},
       "A",
       Simultaneous(),
       AnalysisKind::kRefused,
       "「A」のNo.31の基準点Xは他写真で参照されていません！"},
      {"AllPhotosPointUnderAnotherKindIsNoReference",
       {{"A", Join({control3, Points(Kind::Plane, 123, 1)})},
        {"B", Join({control3, Points(Kind::PassPoint, 123, 1)})}},
       "B",
       Simultaneous(),
       AnalysisKind::kRefused,
       "「A」のNo.123の平面基準点は他写真で参照されていません！"},
      {"AllPhotosUnreferencedPassPointOnTheSecondPhoto",
       {{"A", Join({control3, pass5})},
        {"B", Join({control3, pass5, Points(Kind::PassPoint, 7, 1)})}},
       "A",
       Simultaneous(),
       AnalysisKind::kRefused,
       "「B」のNo. 7のパスポイントは他写真で参照されていません！"},
      {"AllPhotosOneControlWithPlaneXzAndYz",
       {{"A",
         Join({Points(Kind::PlaneAndHeight, 101, 1),
               Points(Kind::Plane, 11, 1),
               Points(Kind::XZ, 41, 1),
               Points(Kind::YZ, 51, 1)})},
        {"B",
         Join({control3,
               Points(Kind::Plane, 11, 1),
               Points(Kind::XZ, 41, 1),
               Points(Kind::YZ, 51, 1)})},
        {"C", Join({control3, Points(Kind::YZ, 51, 1)})}},
       "C",
       Simultaneous(),
       AnalysisKind::kSimultaneous,
       ""},
  };
}

TEST(CheckAnalysisPreconditions, EachRefusalShowsItsMessageAndAdmittedRunsNone) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A new store for each case, so no photo of the case before is counted.
    support::StoreWithEngine scene;
    RegisterPhotos(scene.store.get(), c.photos);
    support::RecordingMessagePort messages;
    std::vector<std::string> events;
    const AnalysisKind kind = CheckAnalysisPreconditions(
        *scene.store, c.current, c.selection, &messages, [&] { events.push_back("chosen"); });
    EXPECT_EQ(kind, c.expected);
    // The whole list is compared, so a second message after the right one fails as well.
    const std::vector<std::string> expectedMessages =
        c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
    EXPECT_EQ(messages.messages, expectedMessages);
    // The hook runs once a photo is chosen, before the checks of the orientation.
    EXPECT_EQ(events.size(), c.current.empty() ? 0u : 1u);
  }
}

TEST(RunAnalysis, RunsOnlyTheAdmittedOrientation) {
  support::OrientationFixture f;
  std::vector<support::ScenePhoto> photos;
  for (int p = 0; p < 2; ++p) {
    photos.push_back(support::FacadePhoto(p == 0 ? "A" : "B", p == 0 ? -20.0 : 20.0, 14.0, 2.0));
    for (const support::GroundPoint& point : support::ObjectPoints(8, 1, Kind::PassPoint)) {
      support::GroundPoint registered = point;
      // Three control points are enough for all photos together but short of the five for
      // calibration. The other points stay pass points, of which the relative mode needs at least
      // five per photo.
      registered.kind = point.number <= 3 ? Kind::PlaneAndHeight : Kind::PassPoint;
      ASSERT_TRUE(support::AddPick(&photos.back(), registered));
    }
    ASSERT_TRUE(support::Register(&f.store(), photos.back()));
  }

  // Single-photo mode with the calibration needs five control points: refused, nothing runs.
  EXPECT_EQ(RunAnalysis(&f.engine(), "B", Single(true), f.Context(), &f.dialogs),
            AnalysisKind::kRefused);
  EXPECT_EQ(f.scene.messages.messages,
            std::vector<std::string>{"平面標高基準点を５点以上設定してください！"});
  EXPECT_EQ(f.report(), "");
  // The wait cursor was not started either, so the refusal came before any work.
  EXPECT_EQ(f.cursor.begins, 0);

  f.dialogs.resultAnswers = {1};
  EXPECT_EQ(RunAnalysis(&f.engine(), "B", Simultaneous(), f.Context(), &f.dialogs),
            AnalysisKind::kSimultaneous);
  // rfind with position 0 finds the text at the very start or not at all, so this tests how the
  // report begins.
  EXPECT_EQ(f.report().rfind("写真標定\r\n（外部標定要素をすべて連立させた解析）\r\n", 0), 0u);
  EXPECT_EQ(f.report().find("photo"), std::string::npos);
  EXPECT_NE(f.report().find("最適解<Step_1>\r\nB\r\n"), std::string::npos);
  // "B" was the current photo, so a correct position for "A" shows that the other photo was solved
  // and stored too.
  EXPECT_NEAR(f.Stored("A").X0, photos[0].truth.X0, 0.05);

  EXPECT_EQ(RunAnalysis(&f.engine(), "A", Relative(), f.Context(), &f.dialogs),
            AnalysisKind::kRelative);
  // The result is still kRelative after the cancel: it tells which analysis was admitted, not that
  // it finished.
  EXPECT_EQ(f.dialogs.settingsRuns, 1);  // cancelled there: no script
}

}  // namespace
}  // namespace tavrix
