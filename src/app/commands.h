#pragma once

#include <string>
#include <vector>

namespace tavrix {

// Command numbers of the menus, the toolbar and the accelerators.
inline constexpr int kCmdFileNew = 57600;           // 新規作成
inline constexpr int kCmdFileOpen = 57601;          // 撮影情報ﾌｧｲﾙを開く
inline constexpr int kCmdFileClose = 57602;         // 撮影情報ﾌｧｲﾙを閉じる
inline constexpr int kCmdFileSave = 57603;          // 上書き保存
inline constexpr int kCmdFileSaveAs = 57604;        // 名前を付けて保存
inline constexpr int kCmdFilePrintSetup = 57606;    // printer set-up
inline constexpr int kCmdFilePrint = 57607;         // 印刷(&P)...
inline constexpr int kCmdFilePrintDirect = 57608;   // print without the dialog
inline constexpr int kCmdFilePrintPreview = 57609;  // 印刷ﾌﾟﾚﾋﾞｭｰ(&V)
inline constexpr int kCmdFileRecent1 = 57616;       // recent files 1 .. 4: 57616 .. 57619
inline constexpr int kRecentFileCount = 4;
inline constexpr int kCmdEditUndo = 57643;        // 元に戻す
inline constexpr int kCmdEditRedo = 57644;        // やり直し
inline constexpr int kCmdWindowCascade = 57650;   // 重ねて表示
inline constexpr int kCmdWindowTileHorz = 57651;  // 上下に並べて表示
inline constexpr int kCmdWindowTileVert = 57652;  // 左右に並べて表示
inline constexpr int kCmdAppAbout = 57664;        // Tavrix のﾊﾞｰｼﾞｮﾝ情報(&A)...
inline constexpr int kCmdAppExit = 57665;
inline constexpr int kCmdViewToolbar = 59392;
inline constexpr int kCmdViewStatusBar = 59393;
inline constexpr int kCmdCameraSpec = 32771;           // ｶﾒﾗ諸元
inline constexpr int kCmdExteriorOrientation = 32772;  // 外部標定要素
inline constexpr int kCmdPhotoOrientation = 32774;     // 写真標定
inline constexpr int kCmdZoom1 = 32775;                // １．０倍
inline constexpr int kCmdZoom2 = 32776;                // ２．０倍
inline constexpr int kCmdZoom3 = 32777;                // ３．０倍
inline constexpr int kCmdZoom4 = 32778;                // ４．０倍
inline constexpr int kCmdZoom5 = 32779;                // ５．０倍
inline constexpr int kCmdZoom06 = 32781;               // ０．６倍
inline constexpr int kCmdZoom04 = 32782;               // ０．４倍
inline constexpr int kCmdZoom08 = 32784;               // ０．８倍
inline constexpr int kCmdZoomFull = 32785;             // 全表示
inline constexpr int kCmdAutoActivate = 32786;  // ｵｰﾄｱｸﾃｨﾌﾞｳｲﾝﾄﾞｳ
inline constexpr int kCmdShowControlPoints = 32787;   // 標定点表示
inline constexpr int kCmdShowAxes = 32788;            // 座標軸表示
inline constexpr int kCmdMeasurement = 32789;         // 座標計測
inline constexpr int kCmdSetting = 32790;             // 座標設定
inline constexpr int kCmdManagement = 32791;          // 座標管理
inline constexpr int kCmdShowRecordedPoints = 32792;  // 記録座標点表示
inline constexpr int kCmdSurveySave = 32793;          // 測量結果の保存
inline constexpr int kCmdSurveyOpen = 32794;          // 測量結果を開く
inline constexpr int kCmdDxfSave = 32795;             // DXF形式で測量結果の保存
inline constexpr int kCmdCcdCorrection = 32796;       // CCDｻｲｽﾞ補正
inline constexpr int kCmdLineSettings = 32799;        // 線種設定
inline constexpr int kCmdHardCopy = 32802;            // 画面ﾊｰﾄﾞｺﾋﾟｰの保存
inline constexpr int kCmdShowPhotoCentre = 32812;     // 写真中心表示
inline constexpr int kCmdDxfSettings = 32813;         // DXF形式の変換設定
inline constexpr int kCmdSurveyClose = 32814;         // 測量結果を閉じる
inline constexpr int kCmdShowResiduals = 32820;       // 残差表示
inline constexpr int kCmdTargetSnap = 32821;          // ターゲット吸着
inline constexpr int kCmdShowLoupe = 32840;           // ルーペ
inline constexpr int kCmdShowEpipolarLines = 32841;   // エピポーラ線

// Pseudo entries of a menu definition.
inline constexpr int kMenuSeparator = 0;
inline constexpr int kMenuZoomSubmenu = -1;  // the 写真表示倍率 submenu (ZoomMenuItems)
inline constexpr int kMenuRecentFiles = -2;  // the recent-file entries
inline constexpr int kMenuWindowList = -3;   // one entry per photo window

// How a command appears: its menu text, the status bar prompt while it is highlighted, its
// toolbar tooltip and its accelerator ("Ctrl+N"; "" none). Texts are UTF-8.
struct CommandInfo {
  int id = 0;
  std::string menuText;
  std::string prompt;
  std::string tooltip;
  std::string shortcut;
  bool checkable = false;  // shown with a check mark
};

// The description of command `id`; an unknown id gives an entry with id 0.
const CommandInfo& CommandInfoOf(int id);

// Every command that has a menu item or a toolbar button.
const std::vector<CommandInfo>& AllCommands();

// One drop-down menu of the menu bar: its title and its entries (command ids, kMenuSeparator
// or one of the pseudo entries).
struct MenuDefinition {
  std::string title;
  std::vector<int> entries;
};

// The menu bar, left to right.
const std::vector<MenuDefinition>& MainMenus();

// Title and entries of the 写真表示倍率 submenu.
const MenuDefinition& ZoomMenu();

// The toolbar buttons in order; kMenuSeparator is a separator.
const std::vector<int>& ToolbarButtons();

// Text of the recent-file entry `index` (0-based) for the file at `path`: "1 path" .. "4 path",
// and the grey placeholder entry shown while the list is empty.
std::string RecentFileMenuText(int index, const std::string& path);
std::string EmptyRecentFilesText();

// Whether a command can run now and whether its item is checked.
struct CommandState {
  bool enabled = false;
  bool checked = false;
};

}  // namespace tavrix
