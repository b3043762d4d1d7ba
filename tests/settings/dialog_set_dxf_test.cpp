/*
 * Checks the three coupled check boxes of the DXF dialog by running click sequences from a table.
 * Each row builds a dialog from three switches, clicks boxes by number, and compares both the
 * checked states and the switches handed back by TakeSwitches.
 */
#include "settings/dialog_set_dxf.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tavrix {
namespace {

struct DxfClickCase {
  const char* name;
  std::array<bool, 3> switchesBefore;  // dxfFaces, dxfLines, dxfDelaunay
  std::vector<int> clicks;             // boxes clicked, in order
  std::array<bool, 3> boxesAfter;
};

// Faces need lines: checking faces checks lines, and unchecking lines unchecks faces. Checking
// Delaunay checks both others, but no click on another box changes it. In the last row the first
// click only clears Delaunay, and the second one sets all three.
const DxfClickCase kDxfClickCases[] = {
    {"StartValuesUntouched", {true, true, false}, {}, {true, true, false}},
    {"DelaunayOnChecksBoth", {false, false, false}, {2}, {true, true, true}},
    {"DelaunayOffChangesNoOther", {true, true, true}, {2}, {true, true, false}},
    {"FacesOnChecksLines", {false, false, false}, {0}, {true, true, false}},
    {"FacesOffChangesNoOther", {true, true, true}, {0}, {false, true, true}},
    {"LinesOffUnchecksFacesKeepsDelaunay", {true, true, true}, {1}, {false, false, true}},
    {"LinesOnChangesNoOther", {false, false, false}, {1}, {false, true, false}},
    {"LinesOffWithDelaunayOffClearsAll", {true, true, false}, {1}, {false, false, false}},
    {"DelaunayOffThenOnChecksAll", {false, false, true}, {2, 2}, {true, true, true}},
};

TEST(DialogSetDxf, ClicksToggleAndCoupleTheBoxes) {
  for (const DxfClickCase& c : kDxfClickCases) {
    SCOPED_TRACE(c.name);
    CDialog_SetDXF dialog(c.switchesBefore[0], c.switchesBefore[1], c.switchesBefore[2]);
    for (const int box : c.clicks) {
      dialog.OnBoxClicked(box);
    }
    EXPECT_EQ((std::array<bool, 3>{dialog.Checked(CDialog_SetDXF::kFacesBox),
                                   dialog.Checked(CDialog_SetDXF::kLinesBox),
                                   dialog.Checked(CDialog_SetDXF::kDelaunayBox)}),
              c.boxesAfter);
    // Each variable starts as the opposite of the expected result, so a switch that TakeSwitches
    // failed to write would be caught.
    bool faces = !c.boxesAfter[0];
    bool lines = !c.boxesAfter[1];
    bool delaunay = !c.boxesAfter[2];
    dialog.TakeSwitches(&faces, &lines, &delaunay);
    EXPECT_EQ((std::array<bool, 3>{faces, lines, delaunay}), c.boxesAfter);
  }
}

}  // namespace
}  // namespace tavrix
