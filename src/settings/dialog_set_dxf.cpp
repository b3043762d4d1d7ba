/*
 * Holds three check boxes whose couplings run on clicks only: the constructor takes the switches
 * as given, and TakeSwitches hands the final state out.
 */
#include "settings/dialog_set_dxf.h"

namespace tavrix {

CDialog_SetDXF::CDialog_SetDXF(bool dxfFaces, bool dxfLines, bool dxfDelaunay)
    : checked_{dxfFaces, dxfLines, dxfDelaunay} {}

void CDialog_SetDXF::OnBoxClicked(int box) {
  // Toggling first lets the couplings test the new state: from all clear, clicking Delaunay checks
  // all three; clicking it again clears that box alone.
  checked_[box] = !checked_[box];
  const bool nowChecked = checked_[box];
  switch (box) {
    case kFacesBox:
      if (nowChecked) {
        checked_[kLinesBox] = true;
      }
      break;
    case kLinesBox:
      if (!nowChecked) {
        checked_[kFacesBox] = false;
      }
      break;
    case kDelaunayBox:
      if (nowChecked) {
        checked_[kFacesBox] = true;
        checked_[kLinesBox] = true;
      }
      break;
    default:
      break;
  }
}

void CDialog_SetDXF::TakeSwitches(bool* dxfFaces, bool* dxfLines, bool* dxfDelaunay) const {
  *dxfFaces = checked_[kFacesBox];
  *dxfLines = checked_[kLinesBox];
  *dxfDelaunay = checked_[kDelaunayBox];
}

}  // namespace tavrix
