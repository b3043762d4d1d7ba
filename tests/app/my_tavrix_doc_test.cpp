#include "app/my_tavrix_doc.h"

#include "app/commands.h"
#include "app/main_frame_state.h"
#include "store/data.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavrix {
namespace {

namespace fs = std::filesystem;
using support::ShellFixture;

using support::TempFolder;

constexpr char kShootingInfo[] =
    "IMG_0001.jpg\r\n"
    "     6.500,     7.066,     5.300,     3.533,     2.650\r\n"
    "     0.000,   -15.000,     1.500,  -90.0000,    0.0000,    0.0000\r\n"
    "  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
    "  0.000000,  0.000000,  0.000000,  0.000000,  0.000000,  0.000000\r\n"
    "         2,         1,         0,         0,         0,         0,         0,         1\r\n"
    "         1,       812,       604,     1.000,     2.000,     0.500\r\n"
    "        10,       900,       300,  -999.999,  -999.999,  -999.999\r\n"
    "         0\r\n"
    "         1\r\n";

struct OpenedPhoto {
  ShellFixture shell;
  TempFolder folder;
  CMyTavrixDoc* document = nullptr;

  explicit OpenedPhoto(const std::string& imageName = "IMG_0001.jpg") {
    std::string text = kShootingInfo;
    text.replace(0, 12, imageName);
    folder.Write("info.txt", text);
    folder.Write(imageName, "pixels");
    shell.files.answers.push_back(folder.File("info.txt"));
    shell.state->OnCommand(kCmdFileOpen);
    if (!shell.frame.windows.empty()) {
      document = shell.frame.windows.back()->document.get();
    }
  }
};

TEST(MyTavrixDocOpen, ShootingInfoFileRegistersThePhotoUnderTheFileName) {
  OpenedPhoto opened;
  ASSERT_NE(opened.document, nullptr);
  EXPECT_EQ(opened.shell.files.shown[0].title, "撮影情報ファイルを開く");
  EXPECT_EQ(opened.shell.files.shown[0].filter,
            "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||");
  EXPECT_EQ(opened.shell.files.shown[0].defaultExtension, "txt");
  EXPECT_EQ(opened.document->title(), "info.txt");
  EXPECT_EQ(opened.shell.frame.WindowOf(opened.document)->title, "info.txt");
  EXPECT_EQ(opened.document->registered, 1);
  EXPECT_EQ(opened.document->imagePath, opened.folder.File("IMG_0001.jpg"));
  EXPECT_EQ(opened.shell.state->store()->SlotOf("info.txt"), 0);
  EXPECT_EQ(opened.shell.state->store()->allRegistered, 1);
  EXPECT_EQ(opened.document->view().photoCentre.x, 1500);
  EXPECT_EQ(opened.document->view().photoCentre.y, 1000);
  EXPECT_EQ(opened.shell.frame.recentFiles,
            (std::vector<std::string>{opened.folder.File("info.txt")}));
  EXPECT_TRUE(opened.shell.messages.messages.empty());
  EXPECT_TRUE(opened.shell.state->QueryCommand(kCmdFileSave).enabled);
  EXPECT_FALSE(opened.shell.state->QueryCommand(kCmdSurveySave).enabled);  // no recorded point
}

TEST(MyTavrixDocOpen, MissingImageLeavesNoWindowAndUndecodableImageAnEmptyOne) {
  {
    ShellFixture shell;
    TempFolder folder;
    folder.Write("info.txt", kShootingInfo);  // IMG_0001.jpg is not there
    shell.files.answers.push_back(folder.File("info.txt"));
    shell.state->OnCommand(kCmdFileOpen);
    EXPECT_EQ(shell.state->PhotoWindowCount(), 0);
    EXPECT_EQ(shell.frame.discarded, 1);
    EXPECT_EQ(shell.messages.messages.size(), 1u);
  }
  OpenedPhoto undecodable("IMG_0001.bad");
  ASSERT_NE(undecodable.document, nullptr);
  EXPECT_EQ(undecodable.document->title(), "info.txt");
  EXPECT_EQ(undecodable.document->registered, 0);
  EXPECT_FALSE(undecodable.document->view().imageLoaded);
  EXPECT_EQ(undecodable.shell.state->store()->PhotoCount(true), 0);
  EXPECT_FALSE(undecodable.shell.state->QueryCommand(kCmdZoom1).enabled);
}

TEST(MyTavrixDocSave, SaveAsRenamesThePhotoAndTheWindowAndCopiesTheImage) {
  OpenedPhoto opened;
  ASSERT_NE(opened.document, nullptr);
  opened.shell.OpenTool(ToolDialogKind::kPhotoOrientation);
  opened.shell.files.shown.clear();
  opened.shell.files.answers.push_back(opened.folder.File("a.txt"));

  opened.shell.state->OnCommand(kCmdFileSaveAs);

  ASSERT_EQ(opened.shell.files.shown.size(), 1u);
  EXPECT_EQ(opened.shell.files.shown[0].title, "撮影情報ファイルの保存");
  EXPECT_EQ(opened.shell.files.shown[0].filter, "ﾃｷｽﾄ(*.txt)|*.txt|全て(*.*)|*.*||");
  EXPECT_EQ(opened.shell.files.shown[0].initialName, "撮影情報.txt");
  EXPECT_TRUE(opened.shell.files.shown[0].confirmOverwrite);
  EXPECT_EQ(opened.document->title(), "a.txt");
  EXPECT_EQ(opened.shell.frame.WindowOf(opened.document)->title, "a.txt");
  EXPECT_EQ(opened.shell.state->store()->SlotOf("a.txt"), 0);
  EXPECT_EQ(opened.shell.state->store()->SlotOf("info.txt"), -1);
  EXPECT_EQ(opened.folder.Read("a.jpg"), "pixels");
  EXPECT_EQ(opened.folder.Read("a.txt").substr(0, 7), "a.jpg\r\n");
  EXPECT_FALSE(opened.shell.tools[0]->open);

  // 上書き保存 now writes to the same file without asking.
  opened.shell.state->OnCommand(kCmdFileSave);
  EXPECT_EQ(opened.shell.files.shown.size(), 1u);
}

TEST(MyTavrixDocSave, SaveOfANewImageAsksForAPath) {
  ShellFixture shell;
  shell.RegisteredPhoto("IMG.jpg");
  shell.files.shown.clear();
  shell.files.answers.push_back("");  // cancel
  shell.state->OnCommand(kCmdFileSave);
  ASSERT_EQ(shell.files.shown.size(), 1u);
  EXPECT_EQ(shell.files.shown[0].title, "撮影情報ファイルの保存");
  EXPECT_EQ(shell.state->activeDocument()->title(), "IMG.jpg");
}

TEST(MyTavrixDocSurvey, RecordedPointsEnableSaveAndCloseTellsTheManagementDialog) {
  ShellFixture shell;
  TempFolder folder;
  CMyTavrixDoc* photo = shell.RegisteredPhoto("A.jpg");
  RecordedPoint points[2];
  points[0].X = 1.0;
  points[1].X = 2.0;
  points[1].linkCount = 1;
  points[1].links[0] = 0;
  ASSERT_EQ(shell.state->store()->SetRecordedPoints("A.jpg", RecordedTransform(), 2, points), 1);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdSurveySave).enabled);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdDxfSave).enabled);

  shell.files.answers.push_back(folder.File("r.csv"));
  shell.state->OnCommand(kCmdSurveySave);
  EXPECT_EQ(shell.files.shown.back().title, "記録座標データをＣＳＶ形式で保存");
  EXPECT_EQ(folder.Read("r.csv"),
            "     1.000,     0.000,     0.000,         1,         2\r\n"
            "     2.000,     0.000,     0.000,         1,         1\r\n");

  shell.files.answers.push_back(folder.File("r.dxf"));
  shell.state->OnCommand(kCmdDxfSave);
  EXPECT_EQ(shell.files.shown.back().title, "記録座標データをＤＸＦ形式で保存");
  EXPECT_EQ(folder.Read("r.dxf").substr(0, 15), "   0\r\nSECTION\r\n");

  // A folder that does not exist: the user sees the file-save message naming the file.
  shell.messages.messages.clear();
  shell.files.answers.push_back(folder.File("missing/r.dxf"));
  shell.state->OnCommand(kCmdDxfSave);
  EXPECT_EQ(shell.messages.messages,
            std::vector<std::string>{"ファイルを保存できませんでした！\r\n" +
                                     folder.File("missing/r.dxf")});

  // Two points form no Delaunay face: the drawing is the one the other switches give, and the
  // user learns why.
  shell.messages.messages.clear();
  shell.state->switches.dxfDelaunay = true;
  shell.files.answers.push_back(folder.File("d.dxf"));
  shell.state->OnCommand(kCmdDxfSave);
  EXPECT_EQ(folder.Read("d.dxf"), folder.Read("r.dxf"));
  EXPECT_EQ(shell.messages.messages,
            std::vector<std::string>{
                "三次元のドローネ三角形を作成できません！（記録座標点がすべて同一平面上にあるため、"
                "他の変換設定で保存します）"});
  shell.state->switches.dxfDelaunay = false;

  shell.OpenTool(ToolDialogKind::kManagement);
  shell.toolLog.clear();
  const int repaints = shell.frame.WindowOf(photo)->repaints;
  shell.state->OnCommand(kCmdSurveyClose);
  EXPECT_EQ(shell.toolLog,
            (std::vector<std::string>{"METRY3:activate", "METRY3:replaced:A.jpg:cleared"}));
  EXPECT_GT(shell.frame.WindowOf(photo)->repaints, repaints);
  EXPECT_FALSE(shell.state->QueryCommand(kCmdSurveySave).enabled);
}

}  // namespace
}  // namespace tavrix
