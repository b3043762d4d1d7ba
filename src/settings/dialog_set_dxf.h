#pragma once

#include <array>

namespace tavrix {

// Logic of the modal DXF conversion settings dialog (caption "DXF形式の変換設定"): three check
// boxes for the main frame's switches dxfFaces, dxfLines and dxfDelaunay, coupled so that the
// Delaunay triangles imply the faces and the lines, and the faces imply the lines.
class CDialog_SetDXF final {
 public:
  // The boxes, in the order of their switches.
  enum Box : int { kFacesBox, kLinesBox, kDelaunayBox };
  static constexpr int kBoxCount = 3;

  // Texts of the window's controls.
  static constexpr const char* kCaption = "DXF形式の変換設定";
  static constexpr std::array<const char*, kBoxCount> kBoxTexts = {
      "「３ＤＦＡＣＥ」エンティティグルーブへの変換を有効にする。",
      "「ＬＩＮＥ」エンティティグループへの変換を有効にする。",
      "「三次元のドローネ三角形」への変換を有効にする。"};
  static constexpr const char* kOkButton = "設定";
  static constexpr const char* kCancelButton = "キャンセル";

  // Opens with each box checked whose switch is set.
  CDialog_SetDXF(bool dxfFaces, bool dxfLines, bool dxfDelaunay);

  bool Checked(int box) const { return checked_[box]; }

  // The user clicked `box`: it toggles, then checking the Delaunay box checks the other two,
  // checking the faces box checks the lines box, and unchecking the lines box unchecks the faces
  // box. Nothing else is coupled.
  void OnBoxClicked(int box);

  // 設定: each switch becomes whether its box is checked.
  void TakeSwitches(bool* dxfFaces, bool* dxfLines, bool* dxfDelaunay) const;

 private:
  std::array<bool, kBoxCount> checked_{};
};

}  // namespace tavrix
