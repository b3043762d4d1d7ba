/*
 * Holds the fixed command tables of the user interface and answers lookups in them. One table
 * describes each command by its id, while the menu, zoom submenu and toolbar tables hold nothing
 * but ids and pseudo entries, so a text is changed in one place. A menu or toolbar builder walks
 * an id list and fetches the texts through CommandInfoOf. Each table is built on the first call of
 * its accessor, never changes afterwards and is handed out by reference. Whether a command is
 * enabled or checked is not kept here.
 */
#include "app/commands.h"

#include <algorithm>

namespace tavrix {
namespace {

// Fills the description table row by row in the field order of CommandInfo: id, menu text, prompt,
// tooltip, shortcut, checkable. A row that ends after the shortcut leaves checkable at its default
// of false, and an empty string means that the command has no such text. Called once, from
// AllCommands.
std::vector<CommandInfo> BuildCommands() {
  // Each id may appear in one row only, because CommandInfoOf stops at the first match and a
  // second row would never be found. An & in a menu text marks the following letter as its
  // keyboard mnemonic, as in 印刷(&P).
  std::vector<CommandInfo> commands = {
      {kCmdFileNew, "新規作成", "", "新規作成", "Ctrl+N"},
      {kCmdFileOpen, "撮影情報ﾌｧｲﾙを開く", "", "撮影情報ﾌｧｲﾙを開く", "Ctrl+O"},
      {kCmdFileClose, "撮影情報ﾌｧｲﾙを閉じる", "", "", ""},
      {kCmdFileSave, "上書き保存", "", "上書き保存", "Ctrl+S"},
      {kCmdFileSaveAs, "名前を付けて保存", "", "", ""},
      {kCmdSurveyOpen, "測量結果を開く", "記録座標データを開く", "記録座標データを開く", ""},
      {kCmdSurveySave,
       "測量結果の保存",
       "記録座標データを新しい名前で保存",
       "記録座標データを保存",
       ""},
      {kCmdDxfSave,
       "DXF形式で測量結果の保存",
       "DXF形式で測量結果の保存",
       "DXF形式ファイルで保存",
       ""},
      {kCmdSurveyClose, "測量結果を閉じる", "", "", ""},
      {kCmdHardCopy, "画面ﾊｰﾄﾞｺﾋﾟｰの保存", "画面のハードコピーを保存", "画面ハードコピー", ""},
      {kCmdFilePrint, "印刷(&P)...", "", "印刷", "Ctrl+P"},
      {kCmdFilePrintPreview, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", "", "", ""},
      {kCmdFilePrintSetup, "プリンタの設定(&R)...", "", "", ""},
      {kCmdAppExit, "アプリケーションの終了(&X)", "", "", ""},
      {kCmdEditUndo, "元に戻す", "直前の変更を元に戻す", "元に戻す", "Ctrl+Z"},
      {kCmdEditRedo, "やり直し", "元に戻した変更をやり直す", "やり直し", "Ctrl+Y"},
      {kCmdCameraSpec, "ｶﾒﾗ諸元", "カメラ諸元の編集", "カメラ諸元", ""},
      {kCmdExteriorOrientation, "外部標定要素", "外部標定要素の編集", "外部標定要素", ""},
      {kCmdCcdCorrection, "CCDｻｲｽﾞ補正", "ＣＣＤサイズの補正", "ＣＣＤ補正", ""},
      {kCmdLineSettings, "線種設定", "", "", ""},
      {kCmdDxfSettings, "DXF形式の変換設定", "", "", ""},
      {kCmdViewToolbar, "ツール バー(&T)", "", "", "", true},
      {kCmdViewStatusBar, "ステータス バー(&S)", "", "", "", true},
      {kCmdShowControlPoints,
       "標定点表示",
       "標定点の 表示/非表示",
       "標定点の表示切り替え",
       "",
       true},
      {kCmdShowRecordedPoints,
       "記録座標点表示",
       "記録座標点の 表示/非表示",
       "記録座標点の表示切り替え",
       "",
       true},
      {kCmdShowPhotoCentre, "写真中心表示", "", "", "", true},
      {kCmdShowResiduals, "残差表示", "残差の 表示/非表示", "残差の表示切り替え", "", true},
      {kCmdTargetSnap,
       "ターゲット吸着",
       "クリック位置を近くの円形ターゲットの中心に合わせる",
       "ターゲット吸着の切り替え",
       "",
       true},
      {kCmdShowLoupe, "ルーペ", "カーソル位置の拡大表示", "ルーペ", "Ctrl+L", true},
      {kCmdShowEpipolarLines,
       "エピポーラ線",
       "他の写真に選択点のエピポーラ線を表示",
       "エピポーラ線",
       "",
       true},
      {kCmdZoom5, "５．０倍", "写真表示倍率を５．０倍に設定", "写真表示倍率５．０", "", true},
      {kCmdZoom4, "４．０倍", "写真表示倍率を４．０倍に設定", "写真表示倍率４．０", "", true},
      {kCmdZoom3, "３．０倍", "写真表示倍率を３．０倍に設定", "写真表示倍率３．０", "", true},
      {kCmdZoom2, "２．０倍", "写真表示倍率を２．０倍に設定", "写真表示倍率２．０", "", true},
      {kCmdZoom1, "１．０倍", "写真表示倍率を１．０倍に設定", "写真表示倍率１．０", "", true},
      {kCmdZoom08, "０．８倍", "", "", "", true},
      {kCmdZoom06, "０．６倍", "写真表示倍率を０．６倍に設定", "写真表示倍率０．６", "", true},
      {kCmdZoom04, "０．４倍", "写真表示倍率を０．４倍に設定", "写真表示倍率０．４", "", true},
      {kCmdZoomFull, "全表示", "写真表示倍率を全体表示に設定", "写真全体表示", "", true},
      {kCmdPhotoOrientation, "写真標定", "写真標定（基準点の設定）", "写真標定", ""},
      {kCmdMeasurement, "座標計測", "座標計測", "座標計測", ""},
      {kCmdSetting, "座標設定", "座標設定", "座標設定", ""},
      {kCmdManagement, "座標管理", "座標管理", "座標管理", ""},
      {kCmdShowAxes,
       "座標軸表示",
       "座標軸の 表示/簡易測量の実施",
       "座標軸の表示/簡易測量の実施",
       "",
       true},
      {kCmdWindowCascade, "重ねて表示", "", "重ねて表示", ""},
      {kCmdWindowTileVert, "左右に並べて表示", "", "左右に並べて表示", ""},
      {kCmdWindowTileHorz, "上下に並べて表示", "", "上下に並べて表示", ""},
      {kCmdAutoActivate,
       "ｵｰﾄｱｸﾃｨﾌﾞｳｲﾝﾄﾞｳ",
       "ｶｰｿﾙ位置のｳｨﾝﾄﾞｳを自動的にｱｸﾃｨﾌﾞにする",
       "ｵｰﾄｱｸﾃﾞｨﾌﾞｳｲﾝﾄﾞｳ",
       "",
       true},
      {kCmdAppAbout, "Tavrix のﾊﾞｰｼﾞｮﾝ情報(&A)...", "", "Tavrix のﾊﾞｰｼﾞｮﾝ情報", ""},
  };
  return commands;
}

}  // namespace

// The table outlives every caller, so references to its entries and their strings stay valid until
// the program ends. CommandInfoOf and the undo and redo menu texts depend on that.
const std::vector<CommandInfo>& AllCommands() {
  // A function-local static is initialised on first use, which makes the table usable even from
  // the initialisers of other static objects.
  static const std::vector<CommandInfo> commands = BuildCommands();
  return commands;
}

// Searches the table from the front, so the cost grows with the number of rows. Ids without a row,
// such as kCmdFilePrintDirect, the recent-file ids and the pseudo entries of a menu, all end at
// the shared empty entry. The result is therefore never dangling, and a caller can detect the miss
// by id 0.
const CommandInfo& CommandInfoOf(int id) {
  // Static because the function returns a reference: a local object would be gone when the caller
  // reads it.
  static const CommandInfo unknown;
  const std::vector<CommandInfo>& commands = AllCommands();
  const auto found = std::find_if(
      commands.begin(), commands.end(), [id](const CommandInfo& c) { return c.id == id; });
  return found == commands.end() ? unknown : *found;
}

// Entries are listed top to bottom. Positive values are command ids that need a row in
// BuildCommands, or their item would have no text; zero and negative values are the pseudo
// entries, which the menu builder has to replace itself.
const std::vector<MenuDefinition>& MainMenus() {
  // The zoom commands are reached through kMenuZoomSubmenu in the 表示 menu, and the recent files
  // sit between two separators above the exit command.
  static const std::vector<MenuDefinition> menus = {
      {"ファイル(&F)",
       {kCmdFileNew,
        kCmdFileOpen,
        kCmdFileClose,
        kCmdFileSave,
        kCmdFileSaveAs,
        kMenuSeparator,
        kCmdSurveyOpen,
        kCmdSurveySave,
        kCmdDxfSave,
        kCmdSurveyClose,
        kMenuSeparator,
        kCmdHardCopy,
        kCmdFilePrint,
        kCmdFilePrintPreview,
        kCmdFilePrintSetup,
        kMenuSeparator,
        kMenuRecentFiles,
        kMenuSeparator,
        kCmdAppExit}},
      {"編集(&E)",
       {kCmdEditUndo,
        kCmdEditRedo,
        kMenuSeparator,
        kCmdCameraSpec,
        kCmdExteriorOrientation,
        kCmdCcdCorrection,
        kMenuSeparator,
        kCmdLineSettings,
        kCmdDxfSettings}},
      {"表示(&V)",
       {kCmdViewToolbar,
        kCmdViewStatusBar,
        kMenuSeparator,
        kCmdShowControlPoints,
        kCmdShowRecordedPoints,
        kCmdShowPhotoCentre,
        kCmdShowResiduals,
        kCmdTargetSnap,
        kCmdShowLoupe,
        kCmdShowEpipolarLines,
        kMenuSeparator,
        kMenuZoomSubmenu}},
      {"解析(&A)",
       {kCmdPhotoOrientation, kCmdMeasurement, kCmdSetting, kCmdManagement, kCmdShowAxes}},
      {"ウィンドウ(&W)",
       {kCmdWindowCascade,
        kCmdWindowTileVert,
        kCmdWindowTileHorz,
        kMenuSeparator,
        kCmdAutoActivate,
        kMenuSeparator,
        kMenuWindowList}},
      {"ヘルプ(&H)", {kCmdAppAbout}},
  };
  return menus;
}

// Kept apart from MainMenus because a menu there is a flat list of ids and cannot nest. The
// factors run from the largest to the smallest, with the fit-to-window command set off by a
// separator.
const MenuDefinition& ZoomMenu() {
  static const MenuDefinition menu = {"写真表示倍率",
                                      {kCmdZoom5,
                                       kCmdZoom4,
                                       kCmdZoom3,
                                       kCmdZoom2,
                                       kCmdZoom1,
                                       kCmdZoom08,
                                       kCmdZoom06,
                                       kCmdZoom04,
                                       kMenuSeparator,
                                       kCmdZoomFull}};
  return menu;
}

// The zoom buttons run from 1 to 5 times, the reverse of the submenu, and the factors below 1 are
// offered by the submenu alone.
const std::vector<int>& ToolbarButtons() {
  static const std::vector<int> buttons = {
      kCmdFileNew,    kCmdFileOpen,      kCmdFileSave,       kMenuSeparator,     kCmdFilePrint,
      kCmdHardCopy,   kMenuSeparator,    kCmdZoomFull,       kCmdZoom1,          kCmdZoom2,
      kCmdZoom3,      kCmdZoom4,         kCmdZoom5,          kMenuSeparator,     kCmdShowAxes,
      kMenuSeparator, kCmdWindowCascade, kCmdWindowTileVert, kCmdWindowTileHorz, kMenuSeparator,
      kCmdAppAbout};
  return buttons;
}

// The number shown is one higher than the index, so index 0 with path a.txt gives "1 a.txt" and
// index 3 gives "4 a.txt". The index is not checked against kRecentFileCount.
std::string RecentFileMenuText(int index, const std::string& path) {
  return std::to_string(index + 1) + " " + path;
}

// Carries no number, unlike the entries made by RecentFileMenuText.
std::string EmptyRecentFilesText() { return "最近使ったファイル"; }

}  // namespace tavrix
