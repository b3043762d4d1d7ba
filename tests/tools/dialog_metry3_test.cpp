// The coordinate management dialog driven as a user drives it: opened by the main frame, fields
// typed, buttons, mode boxes and keys pressed; the list text, the current-point fields, the
// messages and the store are checked.
#include "tools/dialog_metry3.h"

#include "app/main_frame_state.h"
#include "store/data.h"
#include "support/shell_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavrix {
namespace {

using Dialog = CDialog_METRY3;

// Header row of the list. Its columns are as wide as those of a point's line: 5 characters for
// No., 8 for each coordinate, 5 for the neighbour count N and 5 for each neighbour, all joined by
// commas.
constexpr char kHeader[] =
    "   No,       X,       Y,       Z,    N,   n1,   n2,   n3,   n4,   n5,   n6,   n7,   n8,   n9, "
    " n10,  n11,  n12,  n13,  n14,  n15,  n16,  n17,  n18\r\n";

// `count` empty columns of the list.
std::string Empty(int count) {
  // A comma and five blanks take the same six characters as a filled neighbour column, so a line
  // with 2 neighbours is completed by Empty(16) to reach the 18 columns of the header.
  std::string text;
  for (int k = 0; k < count; ++k) text += ",     ";
  return text;
}

// A point of a test table: coordinates and the 1-based numbers of lower points it is linked to.
struct PointSpec {
  double X, Y, Z;
  // A connection is written once, at its higher-numbered end: {1} on the second point means 1-2,
  // and the first point names nothing. The dialog still shows it at both ends.
  std::vector<int> links;
};

// Two registered photos "left" and "right" in photo windows ("right" active), the coordinate
// management dialog registered with the main frame.
class DialogMetry3Test : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_.RegisteredPhoto("left");
    shell_.RegisteredPhoto("right");
    // The dialog works on the shell's state, and the state finds the dialog through the
    // registration below. Without it the command sent by Open() would not reach this object.
    dialog_ = std::make_unique<Dialog>(shell_.state.get());
    shell_.state->RegisterToolDialog(ToolDialogKind::kManagement, dialog_.get());
  }

  void TearDown() override {
    // dialog_ is declared after shell_ and therefore destroyed first. Taking it out of the main
    // frame here keeps the state from holding a pointer to a destroyed dialog.
    shell_.state->RegisterToolDialog(ToolDialogKind::kManagement, nullptr);
  }

  CData* store() { return shell_.state->store(); }

  // Stores the points on both photos, links in the stored form.
  void StorePoints(const std::vector<PointSpec>& specs,
                   const RecordedTransform& transform = RecordedTransform()) {
    // The table has the full size of the store and is kept on the heap. make_unique
    // value-initialises it, so linkCount below counts up from zero.
    auto points = std::make_unique<std::array<RecordedPoint, StoreLimits::maxRecordedPoints>>();
    for (std::size_t i = 0; i < specs.size(); ++i) {
      RecordedPoint& p = (*points)[i];
      p.X = specs[i].X;
      p.Y = specs[i].Y;
      p.Z = specs[i].Z;
      // The store numbers points from 0, the specs from 1: link 1 of the second point becomes
      // links[0] = 0 with linkCount 1.
      for (const int link : specs[i].links)
        p.links[static_cast<std::size_t>(p.linkCount++)] = link - 1;
    }
    for (const char* name : {"left", "right"}) {
      // A failing ASSERT leaves this helper but not the test that called it, so the test runs on
      // with the table it had.
      ASSERT_EQ(store()->SetRecordedPoints(
                    name, transform, static_cast<int>(specs.size()), points->data()),
                1);
    }
  }

  void Open() { shell_.state->OnCommand(kCmdManagement); }

  // Besides returning the number of points, this refills recorded_. A test that reads recorded_
  // after an edit has to call Count(), Transform() or Connections() first, or it sees the table
  // from before the edit.
  int Count() {
    RecordedTransform transform;
    // Starts at -1 so that a lookup that fills nothing in is not taken for an empty table.
    int count = -1;
    store()->GetRecordedPoints("left", &transform, &count, &recorded_);
    return count;
  }

  RecordedTransform Transform() {
    RecordedTransform transform;
    int count = -1;
    store()->GetRecordedPoints("left", &transform, &count, &recorded_);
    return transform;
  }

  // Every connection of the store as 1-based (lower, higher) pairs.
  std::vector<std::pair<int, int>> Connections() {
    // Count() also loads recorded_, which the loops below walk through.
    const int count = Count();
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < count; ++i) {
      for (int k = 0; k < recorded_[i].linkCount; ++k) {
        // Both ends go back to 1-based numbers: stored links {0, 1} of the third point give (1, 3)
        // and (2, 3).
        pairs.emplace_back(recorded_[i].links[k] + 1, i + 1);
      }
    }
    // Sorted so that the comparison does not depend on the order of the link slots. Repeated pairs
    // are kept, so a connection stored twice would show up as a difference.
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }

  void TypeLinks(const std::vector<std::string>& numbers) {
    // Fields beyond the given numbers are emptied. Otherwise neighbours of the point shown before
    // would be left in the form and be taken as typed.
    for (int k = 0; k < Dialog::kLinkEditCount; ++k) {
      dialog_->SetText(Dialog::kLinkIds[k], k < static_cast<int>(numbers.size()) ? numbers[k] : "");
    }
  }

  // Fills No. and the three coordinates and leaves the connection fields as they are; a test that
  // needs particular connections calls TypeLinks() as well.
  void TypePoint(const char* number, const char* X, const char* Y, const char* Z) {
    dialog_->SetText(Dialog::kIdNumber, number);
    dialog_->SetText(Dialog::kPointIds[0], X);
    dialog_->SetText(Dialog::kPointIds[1], Y);
    dialog_->SetText(Dialog::kPointIds[2], Z);
  }

  // Returned by reference so that a test can also clear the messages between its cases.
  std::vector<std::string>& Messages() { return shell_.messages.messages; }

  // Declared before dialog_, which holds a pointer into its state, so that the state outlives the
  // dialog.
  support::ShellFixture shell_;
  std::unique_ptr<Dialog> dialog_;
  // The table of "left" as last read by Count() or Transform(); it does not follow the store by
  // itself.
  std::array<RecordedPoint, StoreLimits::maxRecordedPoints> recorded_{};
};

TEST_F(DialogMetry3Test, OpeningShowsTheListAndTheFirstPoint) {
  StorePoints({{1.0, 2.0, 0.5, {}}, {3.0, 2.0, 0.4, {1}}, {2.0, 4.0, 0.45, {1}}});
  // Switched off first, so that finding it on after Open() shows that opening the dialog sets it.
  shell_.state->switches.showRecordedNumbers = false;
  Open();
  EXPECT_TRUE(dialog_->IsWindowOpen());
  EXPECT_EQ(dialog_->Caption(), "座標管理：right");
  // Point 1 stores no links itself, yet its line counts the two points that name it: N is 2,
  // followed by 2, 3 and 16 empty columns. Points 2 and 3 have one neighbour each and 17 empty
  // columns.
  EXPECT_EQ(dialog_->Text(Dialog::kIdList),
            std::string(kHeader) + "    1,   1.000,   2.000,   0.500,    2,    2,    3" +
                Empty(16) + "\r\n" + "    2,   3.000,   2.000,   0.400,    1,    1" + Empty(17) +
                "\r\n" + "    3,   2.000,   4.000,   0.450,    1,    1" + Empty(17) + "\r\n");
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  1");
  EXPECT_EQ(dialog_->Text(Dialog::kPointIds[0]), "   1.000");
  EXPECT_EQ(dialog_->Text(Dialog::kPointIds[2]), "   0.500");
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), " 2");
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[0]), " 2");
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[1]), " 3");
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[2]), "");
  // Translation mode with its increment; its values shown; both display boxes checked.
  EXPECT_TRUE(dialog_->IsChecked(Dialog::kIdShiftBox));
  EXPECT_FALSE(dialog_->IsChecked(Dialog::kIdRotateBox));
  EXPECT_EQ(dialog_->Text(Dialog::kIdIncrement), "   1.000");
  EXPECT_EQ(dialog_->Text(Dialog::kValueIds[0]), "    0.000");
  EXPECT_TRUE(dialog_->IsChecked(Dialog::kIdNumbers));
  EXPECT_TRUE(shell_.state->switches.showRecordedNumbers);
  EXPECT_EQ(dialog_->TabPage(), 0);
}

TEST_F(DialogMetry3Test, PagingStaysInsideTheListAndAnOutOfRangeNumberRestartsAtOne) {
  StorePoints({{1.0, 0.0, 0.0, {}}, {2.0, 0.0, 0.0, {}}, {3.0, 0.0, 0.0, {}}});
  Open();
  struct Case {
    const char* typed;
    bool next;
    const char* expected;
    const char* expectedX;
  };
  // With three points, going on from 3 or back from 1 stays where it is. 7, 0 and a text without a
  // number show point 1 without a further step, whichever button was pressed.
  const Case cases[] = {
      {"3", true, "  3", "   3.000"},
      {"1", false, "  1", "   1.000"},
      {"7", true, "  1", "   1.000"},
      {"2", true, "  3", "   3.000"},
      {"2", false, "  1", "   1.000"},
      {"0", false, "  1", "   1.000"},
      {"x", true, "  1", "   1.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.next ? " 進む" : " 戻る"));
    dialog_->SetText(Dialog::kIdNumber, c.typed);
    c.next ? dialog_->OnNextClicked() : dialog_->OnPreviousClicked();
    EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), c.expected);
    // The X values equal the point numbers, so this shows that the fields were loaded for the same
    // point as No.
    EXPECT_EQ(dialog_->Text(Dialog::kPointIds[0]), c.expectedX);
  }
}

TEST_F(DialogMetry3Test, InsertingTakesTheTypedNumbersInTheNumberingBeforeTheInsertion) {
  StorePoints({{1.0, 0.0, 0.0, {}}, {2.0, 0.0, 0.0, {}}});  // A, B
  Open();
  TypePoint("1", "9", "8", "7");
  // 2 means B as numbered while the user types. The new point goes in before A and moves B to 3,
  // so the stored connection has to be 1-3; a 1-2 would join the new point to A.
  TypeLinks({"2"});
  ASSERT_TRUE(dialog_->OnInsertClicked());
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(recorded_[0].X, 9.0);
  EXPECT_EQ(recorded_[1].X, 1.0);  // A is number 2
  EXPECT_EQ(recorded_[2].X, 2.0);  // B is number 3
  EXPECT_EQ(Connections(), (std::vector<std::pair<int, int>>{{1, 3}}));
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  1");
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[0]), " 3");
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogMetry3Test, InsertingWithoutAFullFormOnlyRestartsAtOne) {
  StorePoints({{1.0, 0.0, 0.0, {}}, {2.0, 0.0, 0.0, {1}}});
  Open();
  // In turn: a number beyond the two points, a number below 1, no X, no number at all, and a Y
  // that reads as a number but is not finite.
  const char* const forms[][4] = {{"3", "1", "1", "1"},
                                  {"0", "1", "1", "1"},
                                  {"1", "", "1", "1"},
                                  {"", "1", "1", "1"},
                                  {"1", "1", "nan", "1"}};
  for (const auto& form : forms) {
    TypePoint(form[0], form[1], form[2], form[3]);
    EXPECT_FALSE(dialog_->OnInsertClicked());
    EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  1");
    // The table is as long as before and, as checked after the loop, the user gets no message; the
    // sign of a refusal is No. going back to 1.
    EXPECT_EQ(Count(), 2);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogMetry3Test, InsertingIntoAFullTableIsRefused) {
  std::vector<PointSpec> full;
  // Builds a chain that fills the table: point i + 1 is linked to point i, which makes one
  // connection fewer than there are points.
  for (int i = 0; i < StoreLimits::maxRecordedPoints; ++i) {
    full.push_back({1.0 * i, 0.0, 0.0, i > 0 ? std::vector<int>{i} : std::vector<int>{}});
  }
  StorePoints(full);
  Open();
  TypePoint("1", "5", "5", "5");
  TypeLinks({"1"});
  EXPECT_FALSE(dialog_->OnInsertClicked());
  EXPECT_EQ(Messages(), std::vector<std::string>{"記録座標点数が設定値を超過します！"});
  EXPECT_EQ(Count(), StoreLimits::maxRecordedPoints);
  // Point 1 still has its X of 0. Had the typed point gone in before the limit was checked, 5
  // would stand here.
  EXPECT_EQ(recorded_[0].X, 0.0);
  EXPECT_EQ(Connections().size(), static_cast<std::size_t>(StoreLimits::maxRecordedPoints - 1));
}

TEST_F(DialogMetry3Test, DeletingTheLastPointKeepsTheOtherConnections) {
  StorePoints({{1.0, 0.0, 0.0, {}}, {2.0, 0.0, 0.0, {1}}, {3.0, 0.0, 0.0, {1, 2}}});
  Open();
  // Point 3 holds the connections 1-3 and 2-3, which go with it; 1-2 does not touch it and must
  // stay. No. then falls back to 2, the new last point.
  dialog_->SetText(Dialog::kIdNumber, "3");
  ASSERT_TRUE(dialog_->OnDeleteClicked());
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Connections(), (std::vector<std::pair<int, int>>{{1, 2}}));
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  2");
  // The only point left deleted: No. shows 1.
  dialog_->SetText(Dialog::kIdNumber, "1");
  ASSERT_TRUE(dialog_->OnDeleteClicked());
  dialog_->SetText(Dialog::kIdNumber, "1");
  // The point left over from the deletion before has moved up to number 1, so the same number is
  // typed again to empty the table.
  ASSERT_TRUE(dialog_->OnDeleteClicked());
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  1");
  EXPECT_EQ(dialog_->Text(Dialog::kIdList), kHeader);
  EXPECT_EQ(dialog_->Text(Dialog::kPointIds[0]), "");
}

TEST_F(DialogMetry3Test, AHubKeepsItsTwelveNeighboursThroughInsertionsAndDeletionsBeforeIt) {
  // Points 1..3 unconnected, the hub 4, its neighbours 5..16.
  std::vector<PointSpec> points = {
      {0.0, 0.0, 0.0, {}}, {1.0, 0.0, 0.0, {}}, {2.0, 0.0, 0.0, {}}, {3.0, 0.0, 0.0, {}}};
  // The neighbours have higher numbers than the hub, so the twelve links are stored with them and
  // name the hub's index. An insertion or deletion before the hub has to shift that index in all
  // twelve.
  for (int k = 0; k < 12; ++k) points.push_back({4.0 + k, 0.0, 0.0, {4}});
  StorePoints(points);
  Open();
  TypePoint("2", "-1", "0", "0");
  TypeLinks({});
  ASSERT_TRUE(dialog_->OnInsertClicked());  // the hub is number 5
  dialog_->SetText(Dialog::kIdNumber, "1");
  ASSERT_TRUE(dialog_->OnDeleteClicked());
  dialog_->SetText(Dialog::kIdNumber, "1");
  ASSERT_TRUE(dialog_->OnDeleteClicked());  // the hub is number 3
  dialog_->SetText(Dialog::kIdNumber, "3");
  // Going on to 4 and back to 3 loads the hub into the fields through the buttons.
  dialog_->OnNextClicked();
  dialog_->OnPreviousClicked();
  // The X of 3 identifies the hub whatever its number is. One insertion and two deletions before
  // it moved it from 4 to 3 and its neighbours from 5..16 to 4..15.
  EXPECT_EQ(dialog_->Text(Dialog::kPointIds[0]), "   3.000");
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), "12");
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[0]), " 4");
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[11]), "15");
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[12]), "");
  EXPECT_EQ(Connections().size(), 12u);
}

TEST_F(DialogMetry3Test, ChangingGivesThePointExactlyTheAcceptedConnections) {
  // Point 5 holds 18 neighbours (6..23); point 4 is linked to 1 and 2.
  std::vector<PointSpec> points = {{0.0, 0.0, 0.0, {}},
                                   {1.0, 0.0, 0.0, {}},
                                   {2.0, 0.0, 0.0, {}},
                                   {3.0, 0.0, 0.0, {1, 2}},
                                   {4.0, 0.0, 0.0, {}}};
  // Eighteen neighbours are as many as the form has fields, which makes point 5 full for a further
  // connection.
  for (int k = 0; k < 18; ++k) points.push_back({5.0 + k, 0.0, 0.0, {5}});
  StorePoints(points);
  Open();
  TypePoint("4", "30", "", "1.5");
  // 3 and 0x6 (octal/hex as "%li" reads them), the full point 5, out-of-range numbers, itself
  // and a repeat.
  TypeLinks({"3", "0x6", "5", "99", "-1", "4", "3", "abc"});
  ASSERT_TRUE(dialog_->OnChangeClicked());
  const std::vector<std::pair<int, int>> connections = Connections();
  // Counts pairs with point 4 at either end. The old connections to 1 and 2 were not typed again,
  // so they must be gone and just the two accepted ones remain.
  EXPECT_EQ(
      std::count_if(connections.begin(),
                    connections.end(),
                    [](const std::pair<int, int>& c) { return c.first == 4 || c.second == 4; }),
      2);
  EXPECT_NE(std::find(connections.begin(), connections.end(), std::make_pair(3, 4)),
            connections.end());
  // Point 6 is the higher end here, so the link is stored with 6 although it was typed into the
  // form of 4.
  EXPECT_NE(std::find(connections.begin(), connections.end(), std::make_pair(4, 6)),
            connections.end());
  EXPECT_EQ(recorded_[3].X, 30.0);
  EXPECT_EQ(recorded_[3].Y, 0.0);  // a field without a number keeps the value
  EXPECT_EQ(recorded_[3].Z, 1.5);
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  4");
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), " 2");
}

TEST_F(DialogMetry3Test, APointWithMoreNeighboursThanLinkSlotsLosesNoneThroughEdits) {
  // The hub 1 has 25 neighbours, as recording measured points can leave it.
  std::vector<PointSpec> points = {{0.0, 0.0, 0.0, {}}};
  for (int k = 0; k < 25; ++k) points.push_back({1.0 + k, 0.0, 0.0, {1}});
  // Point 27, without connections: the hub is 1 and its neighbours are 2..26.
  points.push_back({50.0, 0.0, 0.0, {}});
  StorePoints(points);
  Open();
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), "25");
  // Its line lists all 25.
  const std::string list = dialog_->Text(Dialog::kIdList);
  // Skips the header row, so that `line` is the line of point 1 without its line end.
  const std::size_t first = list.find("\r\n") + 2;
  const std::string line = list.substr(first, list.find("\r\n", first) - first);
  EXPECT_EQ(line.substr(0, 38), "    1,   0.000,   0.000,   0.000,   25");
  // 38 characters up to N and six for each neighbour make 188. The line grows past the 18 columns
  // of the header instead of cutting neighbours off.
  EXPECT_EQ(line.size(), 38u + 25u * 6u);
  // Changing the last point with a connection to the hub: the hub is full, nothing is added.
  TypePoint("27", "50", "0", "0");
  // Point 1 already has 25 neighbours and takes no more, while 2 is accepted. The change itself
  // still succeeds, and the pair 2-27 is looked for below.
  TypeLinks({"1", "2"});
  ASSERT_TRUE(dialog_->OnChangeClicked());
  // Inserting before the hub and deleting that point again.
  TypePoint("1", "-5", "0", "0");
  TypeLinks({});
  // The insertion moves every point up by one and the deletion moves it back, so the numbers below
  // are those from before. The 25 links to the hub have to survive both shifts.
  ASSERT_TRUE(dialog_->OnInsertClicked());
  dialog_->SetText(Dialog::kIdNumber, "1");
  ASSERT_TRUE(dialog_->OnDeleteClicked());
  const std::vector<std::pair<int, int>> connections = Connections();
  EXPECT_EQ(std::count_if(connections.begin(),
                          connections.end(),
                          [](const std::pair<int, int>& c) { return c.first == 1; }),
            25);
  EXPECT_NE(std::find(connections.begin(), connections.end(), std::make_pair(2, 27)),
            connections.end());
  // The hub's 25 connections and the one added between 2 and 27.
  EXPECT_EQ(connections.size(), 26u);
}

TEST_F(DialogMetry3Test, ChangingAPointKeepsTheConnectionsTheFormDoesNotShow) {
  // 29 points link to point 1; the form shows its first 18 (points 2..19).
  std::vector<PointSpec> points = {{0.0, 0.0, 0.0, {}}};
  for (int k = 0; k < 29; ++k) points.push_back({1.0 + k, 0.0, 0.0, {1}});
  StorePoints(points);
  Open();
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), "29");
  // The last of the 18 fields shows point 19; points 20..30 are neighbours that the form has no
  // room for.
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[17]), "19");

  // 変更 without an edit keeps all 29.
  ASSERT_TRUE(dialog_->OnChangeClicked());
  EXPECT_EQ(Connections().size(), 29u);
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), "29");

  // Emptying a shown field drops only that connection; the unshown 20..30 stay.
  dialog_->SetText(Dialog::kLinkIds[0], "");
  ASSERT_TRUE(dialog_->OnChangeClicked());
  const std::vector<std::pair<int, int>> connections = Connections();
  EXPECT_EQ(connections.size(), 28u);
  EXPECT_EQ(std::find(connections.begin(), connections.end(), std::make_pair(1, 2)),
            connections.end());
  // The connection to point 30 is the last of the unshown ones.
  EXPECT_NE(std::find(connections.begin(), connections.end(), std::make_pair(1, 30)),
            connections.end());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogMetry3Test, ClearLinksEmptiesTheConnectionFieldsBeforeAnInsertion) {
  StorePoints({{0.0, 0.0, 0.0, {}}, {1.0, 0.0, 0.0, {1}}, {2.0, 0.0, 0.0, {1}}});
  Open();
  EXPECT_EQ(dialog_->Text(Dialog::kLinkIds[0]), " 2");
  dialog_->OnClearLinksClicked();
  for (const int id : Dialog::kLinkIds) EXPECT_EQ(dialog_->Text(id), "");
  // TypePoint() does not touch the connection fields. Had they not been cleared, the new point
  // would have been joined to the neighbours shown for point 1.
  TypePoint("1", "-1", "0", "0");
  ASSERT_TRUE(dialog_->OnInsertClicked());
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(dialog_->Text(Dialog::kIdLinkCount), " 0");
  // The two old connections are still there, now as 2-3 and 2-4 because the insertion moved their
  // points up.
  EXPECT_EQ(Connections().size(), 2u);
}

TEST_F(DialogMetry3Test, EraseLinesLeavesEveryLineWithoutConnections) {
  StorePoints({{1.0, 0.0, 0.0, {}}, {2.0, 0.0, 0.0, {1}}, {3.0, 0.0, 0.0, {1, 2}}});
  Open();
  // A number other than 1 is typed to show that the button works on the whole table and not just
  // on the point in the form, and that No. returns to 1.
  dialog_->SetText(Dialog::kIdNumber, "3");
  ASSERT_TRUE(dialog_->OnEraseLinesClicked());
  EXPECT_TRUE(Connections().empty());
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  1");
  EXPECT_EQ(dialog_->Text(Dialog::kIdList),
            std::string(kHeader) + "    1,   1.000,   0.000,   0.000,    0" + Empty(18) + "\r\n" +
                "    2,   2.000,   0.000,   0.000,    0" + Empty(18) + "\r\n" +
                "    3,   3.000,   0.000,   0.000,    0" + Empty(18) + "\r\n");
}

TEST_F(DialogMetry3Test, ModeBoxesBehaveAsAGroup) {
  // The values are shift, rotation and scale, each in the order X, Y, Z. The X values 1, 10 and
  // 101 differ, so the value field shows which mode is loaded.
  StorePoints({{1.0, 0.0, 0.0, {}}}, {1.0, 2.0, 3.0, 10.0, 20.0, 30.0, 101.0, 102.0, 103.0});
  Open();
  struct Case {
    int clicked;
    bool shift, rotate, scale;
    const char* increment;
    const char* valueX;
  };
  // The clicks build on each other, starting from the translation mode of a fresh dialog. Checking
  // a box clears the other two. Unchecking one never leaves the group empty: translation gives way
  // to rotation, rotation and scale give way to translation. The increment follows the mode: 1, 10
  // or 5.
  const Case cases[] = {
      {Dialog::kIdShiftBox, false, true, false, "  10.000", "   10.000"},   // unchecked
      {Dialog::kIdRotateBox, true, false, false, "   1.000", "    1.000"},  // unchecked
      {Dialog::kIdScaleBox, false, false, true, "   5.000", "  101.000"},   // checked
      {Dialog::kIdScaleBox, true, false, false, "   1.000", "    1.000"},   // unchecked
      {Dialog::kIdRotateBox, false, true, false, "  10.000", "   10.000"},  // checked
      {Dialog::kIdShiftBox, true, false, false, "   1.000", "    1.000"},   // checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    ASSERT_TRUE(dialog_->OnModeClicked(c.clicked));
    EXPECT_EQ(dialog_->IsChecked(Dialog::kIdShiftBox), c.shift);
    EXPECT_EQ(dialog_->IsChecked(Dialog::kIdRotateBox), c.rotate);
    EXPECT_EQ(dialog_->IsChecked(Dialog::kIdScaleBox), c.scale);
    EXPECT_EQ(dialog_->Text(Dialog::kIdIncrement), c.increment);
    EXPECT_EQ(dialog_->Text(Dialog::kValueIds[0]), c.valueX);
  }
  // An id outside the three mode boxes is turned down.
  EXPECT_FALSE(dialog_->OnModeClicked(Dialog::kIdUpdate));
}

TEST_F(DialogMetry3Test, StepsAndKeysChangeTheSelectedValueOnEveryPhoto) {
  StorePoints({{1.0, 0.0, 0.0, {}}, {2.0, 1.0, 0.0, {1}}});
  Open();
  // In translation mode with the increment 1, right adds 1 to the X shift and page down takes 1
  // from the Z shift.
  EXPECT_TRUE(dialog_->OnKey(Dialog::StepKey::kRight));
  EXPECT_TRUE(dialog_->OnKey(Dialog::StepKey::kPageDown));
  dialog_->OnModeClicked(Dialog::kIdRotateBox);
  EXPECT_TRUE(dialog_->OnKey(Dialog::StepKey::kUp));
  // The button adds another 10 to the Y rotation that the up key has just raised to 10, so keys
  // and buttons act on the same value.
  EXPECT_TRUE(dialog_->OnStepClicked(Dialog::kStepIds[1][0]));
  dialog_->OnModeClicked(Dialog::kIdScaleBox);
  // Typed after the mode click, because choosing a mode fills in that mode's own increment. Left
  // then gives 100 - 2.5 = 97.5.
  dialog_->SetText(Dialog::kIdIncrement, "2.5");
  EXPECT_TRUE(dialog_->OnKey(Dialog::StepKey::kLeft));
  dialog_->SetText(Dialog::kIdIncrement, "none");
  // The key counts as handled although the increment holds no number; the Z scale stays at 100.
  EXPECT_TRUE(dialog_->OnKey(Dialog::StepKey::kPageUp));  // steps by 0
  EXPECT_FALSE(dialog_->OnStepClicked(Dialog::kIdConvert));
  // Read from "left" while "right" is the active photo, which shows that the steps reached the
  // other photo too.
  const RecordedTransform t = Transform();
  EXPECT_EQ(t.shiftX, 1.0);
  EXPECT_EQ(t.shiftZ, -1.0);
  EXPECT_EQ(t.rotateY, 20.0);
  EXPECT_EQ(t.scaleX, 97.5);
  EXPECT_EQ(t.scaleZ, 100.0);
  EXPECT_EQ(dialog_->Text(Dialog::kValueIds[0]), "   97.500");
}

// The pixel of every recorded point on photo `name`.
std::vector<std::pair<int, int>> Pixels(CData* store, const std::string& name) {
  auto overlay = std::make_unique<OverlayData>();
  std::string photo = name;
  // The photo is looked up by name here, through a local copy because the call takes a pointer to
  // a string that is not const. EXPECT is used since ASSERT needs a function returning void.
  EXPECT_EQ(store->GetOverlayData(-1, &photo, overlay.get()), 1);
  std::vector<std::pair<int, int>> pixels;
  for (int j = 0; j < overlay->recordedPointCount; ++j) {
    pixels.emplace_back(overlay->recordedPoints[j].imageX, overlay->recordedPoints[j].imageY);
  }
  return pixels;
}

TEST_F(DialogMetry3Test, UpdateTakesTheTypedValuesOfTheSelectedMode) {
  StorePoints({{1.0, 10.0, 0.0, {}}, {2.0, 11.0, 0.5, {1}}});
  Open();
  // Switched off so that the update can be seen to bring the points back into view.
  shell_.state->switches.showRecordedPoints = false;
  dialog_->OnModeClicked(Dialog::kIdRotateBox);
  dialog_->SetText(Dialog::kValueIds[0], "5");
  // The emptied field changes nothing: the Y rotation keeps its 0 and the field shows it again
  // after the update. The shift is not touched, as rotation is the selected mode.
  dialog_->SetText(Dialog::kValueIds[1], "");
  dialog_->SetText(Dialog::kValueIds[2], "-2.5");
  dialog_->OnUpdateClicked();
  const RecordedTransform t = Transform();
  EXPECT_EQ(t.rotateX, 5.0);
  EXPECT_EQ(t.rotateY, 0.0);
  EXPECT_EQ(t.rotateZ, -2.5);
  EXPECT_EQ(t.shiftX, 0.0);
  EXPECT_TRUE(shell_.state->switches.showRecordedPoints);
  EXPECT_EQ(dialog_->Text(Dialog::kValueIds[1]), "    0.000");
}

TEST_F(DialogMetry3Test, ConvertMovesThePointsWhereThePhotosShowThem) {
  struct Case {
    const char* name;
    RecordedTransform transform;
  };
  const Case cases[] = {
      {"ShiftOneMetreInX", {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 100.0, 100.0, 100.0}},
      {"RotatedScaledShifted", {0.5, -0.25, 0.1, 3.0, -2.0, 15.0, 110.0, 95.0, 100.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StorePoints({{0.5, 3.0, 1.0, {}}, {1.5, 4.0, 1.2, {1}}, {-0.5, 2.0, 2.0, {1, 2}}}, c.transform);
    Open();
    // The pixels are taken with the transform still in force. Converting works it into the
    // coordinates and resets it to shift 0, rotation 0 and scale 100, so both photos must show the
    // points at the same pixels as before.
    const std::vector<std::pair<int, int>> left = Pixels(store(), "left");
    const std::vector<std::pair<int, int>> right = Pixels(store(), "right");
    // Makes sure that a point is really visible; a comparison of points without a pixel would
    // prove nothing.
    ASSERT_NE(left[1].first, kNoPixel);
    dialog_->OnConvertClicked();
    EXPECT_EQ(Pixels(store(), "left"), left);
    EXPECT_EQ(Pixels(store(), "right"), right);
    const RecordedTransform t = Transform();
    EXPECT_EQ(t.shiftX, 0.0);
    EXPECT_EQ(t.rotateZ, 0.0);
    EXPECT_EQ(t.scaleX, 100.0);
    EXPECT_EQ(Connections().size(), 3u);
  }
  // The pure shift moves every stored point by 1 m in X.
  StorePoints({{0.5, 3.0, 1.0, {}}, {1.5, 4.0, 1.2, {1}}}, cases[0].transform);
  // The dialog is still open from the loop, so it is not opened again. The shift of 1 turns X 0.5
  // into 1.5 and 1.5 into 2.5.
  dialog_->OnConvertClicked();
  ASSERT_EQ(Count(), 2);
  EXPECT_NEAR(recorded_[0].X, 1.5, 1e-12);
  EXPECT_NEAR(recorded_[1].X, 2.5, 1e-12);
  EXPECT_NEAR(recorded_[1].Y, 4.0, 1e-12);
}

// A 変換 whose result overflows the range of a double is refused before anything is stored:
// the pivot difference of two points near the ends of the range, or a scale that carries a
// large coordinate beyond it.
TEST_F(DialogMetry3Test, ConvertRefusesAResultThatIsNotFinite) {
  struct Case {
    const char* name;
    std::vector<PointSpec> points;
    RecordedTransform transform;
  };
  // In the first case the difference of X is 2e308, beyond the largest double of about 1.8e308,
  // even with a neutral transform. In the second a scale of 1e15 against the neutral 100 is a
  // factor of 1e13, which carries 1e300 to 1e313.
  const Case cases[] = {
      {"PivotDifferenceOverflows",
       {{-1e308, 0.0, 0.0, {}}, {1e308, 0.0, 0.0, {1}}},
       RecordedTransform()},
      {"ScaleOverflows",
       {{1e300, 1e300, 1e300, {}}, {-1e300, 1e300, 1e300, {}}},
       {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1e15, 100.0, 100.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StorePoints(c.points, c.transform);
    Open();
    // Drops the message of the case before, so that exactly one is expected for each.
    Messages().clear();
    dialog_->OnConvertClicked();
    EXPECT_EQ(
        Messages(),
        std::vector<std::string>{"変換後の座標が数値として求まらないため変換できませんでした！"});
    ASSERT_EQ(Count(), 2);
    // Compared exactly: a refused conversion must not leave some points converted and others not.
    // The transform is kept as well, as its scale shows below.
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(recorded_[i].X, c.points[i].X);
      EXPECT_EQ(recorded_[i].Y, c.points[i].Y);
      EXPECT_EQ(recorded_[i].Z, c.points[i].Z);
    }
    EXPECT_EQ(Transform().scaleX, c.transform.scaleX);
  }
}

TEST_F(DialogMetry3Test, DisplayBoxesAndTabsSetTheirState) {
  Open();
  dialog_->OnNumbersToggled(false);
  EXPECT_FALSE(shell_.state->switches.showRecordedNumbers);
  EXPECT_FALSE(dialog_->IsChecked(Dialog::kIdNumbers));
  dialog_->OnCirclesToggled(false);
  EXPECT_FALSE(shell_.state->switches.showRecordedCircles);
  dialog_->OnTabSelected(2);
  EXPECT_EQ(dialog_->TabPage(), 2);
  // There is no page 7, so the selection stays on page 2.
  dialog_->OnTabSelected(7);
  EXPECT_EQ(dialog_->TabPage(), 2);
  dialog_->OnCloseClicked();
  EXPECT_FALSE(dialog_->IsWindowOpen());
  // Opening switches the numbers on, but closing leaves them as the user set them.
  EXPECT_FALSE(shell_.state->switches.showRecordedNumbers);
}

TEST_F(DialogMetry3Test, SurveyCommandsAndRecordingRefreshTheOpenDialog) {
  StorePoints({{1.0, 0.0, 0.0, {}}, {2.0, 0.0, 0.0, {}}});
  Open();
  dialog_->SetText(Dialog::kIdNumber, "2");
  // Point 2 is the last, so the step stays there and makes it the current point.
  dialog_->OnNextClicked();
  StorePoints({{7.0, 0.0, 0.0, {}}, {8.0, 0.0, 0.0, {}}});
  // The store was changed behind the dialog's back. The refresh reads it again but keeps the
  // current number, hence the X of the new point 2.
  shell_.state->RefreshManagementDialog();
  EXPECT_EQ(dialog_->Text(Dialog::kPointIds[0]), "   8.000");
  // Unlike the refresh, this moves the dialog to the photo named and starts again at point 1.
  dialog_->OnRecordedPointsReplaced("left", true);
  EXPECT_EQ(dialog_->Caption(), "座標管理：left");
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  1");
  EXPECT_EQ(dialog_->Text(Dialog::kPointIds[0]), "   7.000");
}

// ---- 三角網結線 ----

TEST_F(DialogMetry3Test, NetworkOfASquareWithItsCentre) {
  // The heights differ widely, yet the result is that of the plan positions alone: four sides and
  // four lines from the corners to the centre, with no diagonal across it.
  StorePoints({{0.0, 0.0, 1.0, {}},
               {10.0, 0.0, 5.0, {1}},
               {10.0, 10.0, -2.0, {}},
               {0.0, 10.0, 0.0, {}},
               {5.0, 5.0, 9.0, {}}});
  Open();
  dialog_->SetText(Dialog::kIdNumber, "4");
  ASSERT_TRUE(dialog_->OnNetworkClicked());
  const std::vector<std::pair<int, int>> expected = {
      {1, 2}, {1, 4}, {1, 5}, {2, 3}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
  EXPECT_EQ(Connections(), expected);
  EXPECT_EQ(dialog_->Text(Dialog::kIdNumber), "  1");
  // Twice gives the same connections.
  ASSERT_TRUE(dialog_->OnNetworkClicked());
  EXPECT_EQ(Connections(), expected);
  EXPECT_TRUE(Messages().empty());
  // No point was left out: each run clears the status bar.
  EXPECT_EQ(shell_.frame.statusTexts, (std::vector<std::string>{"", ""}));
}

TEST_F(DialogMetry3Test, NetworkConnectsOnlyTheLaterOfTwoPointsAtOnePlanPosition) {
  // Points 4 and 6 share the plan position (5, 5). Point 6 takes the place of the centre and 4
  // appears in none of the expected pairs, although their heights differ.
  StorePoints({{0.0, 0.0, 0.0, {}},
               {10.0, 0.0, 0.0, {}},
               {10.0, 10.0, 0.0, {}},
               {5.0, 5.0, 1.0, {}},
               {0.0, 10.0, 0.0, {}},
               {5.0, 5.0, 4.0, {}}});
  Open();
  ASSERT_TRUE(dialog_->OnNetworkClicked());
  const std::vector<std::pair<int, int>> expected = {
      {1, 2}, {1, 5}, {1, 6}, {2, 3}, {2, 6}, {3, 5}, {3, 6}, {5, 6}};
  EXPECT_EQ(Connections(), expected);
  // The earlier point is named in the status bar.
  EXPECT_EQ(shell_.frame.statusTexts,
            (std::vector<std::string>{
                "三角網結線：0.01m以内に後の記録座標点がある 1 点（No.4）は結線していません"}));
}

TEST_F(DialogMetry3Test, NetworkOfPointsOnALineHasNoConnections) {
  // All five lie on Y = 2X, so there are enough points but no triangle. The run still succeeds and
  // the chain stored before is gone.
  StorePoints({{0.0, 0.0, 0.0, {}},
               {1.0, 2.0, 0.0, {1}},
               {2.0, 4.0, 0.0, {2}},
               {3.0, 6.0, 0.0, {3}},
               {4.0, 8.0, 0.0, {4}}});
  Open();
  ASSERT_TRUE(dialog_->OnNetworkClicked());
  EXPECT_TRUE(Connections().empty());
}

TEST_F(DialogMetry3Test, NetworkOfFourPointsIsRefused) {
  StorePoints(
      {{0.0, 0.0, 0.0, {}}, {1.0, 0.0, 0.0, {1}}, {0.0, 1.0, 0.0, {}}, {1.0, 1.0, 0.0, {}}});
  Open();
  // Five points were accepted above, so four are one too few. The check comes before anything is
  // erased, and the old connection 1-2 remains.
  EXPECT_FALSE(dialog_->OnNetworkClicked());
  EXPECT_EQ(Messages(), std::vector<std::string>{"記録座標点数が規定数に達していません。！"});
  EXPECT_EQ(Connections(), (std::vector<std::pair<int, int>>{{1, 2}}));
}

}  // namespace
}  // namespace tavrix
