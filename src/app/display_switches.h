#pragma once

namespace tavrix {

// The main frame's display switches: which overlay layers the photo views draw, whether another
// photo may be opened, and the DXF conversion choices. Not saved between runs; every start has
// the values below.
struct DisplaySwitches {
  bool mayOpenPhoto = true;  // 新規作成 and 撮影情報ﾌｧｲﾙを開く may run (no new image waits)
  bool showRecordedNumbers = true;  // labels of the recorded points
  bool showRecordedCircles = true;  // circles of the recorded points
  bool showRecordedPoints = true;   // the recorded point layer (menu 記録座標点表示)
  bool showSettingNumbers = true;   // labels of the coordinate-setting figure
  bool showSettingCircles = true;   // circles of the coordinate-setting figure
  bool showSettingFigure = false;   // the coordinate-setting layer
  bool showMeasurement = false;     // the measurement point layer
  bool showControlPoints = true;    // the orientation point layer (menu 標定点表示)
  bool showAxes = false;            // the coordinate axis layer (menu 座標軸表示)
  bool autoActivate = false;        // a photo window activates when the cursor moves over it
  bool showPhotoCentre = false;     // the photo-centre cross (menu 写真中心表示)
  bool connectAxis = false;         // a line from the last recorded point to the axis origin
  bool showResiduals = false;       // the residual layer (menu 残差表示)
  bool showLoupe = false;           // the magnifier next to the cursor (menu ルーペ)
  bool showEpipolarLines = true;    // epipolar lines of the last pick (menu エピポーラ線)
  bool dxfFaces = true;             // DXF export: faces of the connection graph as 3DFACE
  bool dxfLines = true;             // DXF export: connections as LINE
  bool dxfDelaunay = false;         // DXF export: only the Delaunay triangles as 3DFACE
};

}  // namespace tavrix
