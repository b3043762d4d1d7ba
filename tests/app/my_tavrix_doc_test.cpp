/*
 * Tests opening, saving, exporting and closing of photo documents, by sending commands to the
 * frame state and reading the files, store entries, messages and questions that result. The text
 * and data files are real ones in a TempFolder, while dialogs and questions are fakes that hand
 * out queued answers. An answer therefore has to be queued before the command that asks for it. An
 * empty path stands for a cancelled file dialog, and a question without a queued answer is
 * answered with discard. Images are never really decoded: a file holding the word "pixels" loads
 * unless its name ends in .bad.
 */
#include "app/my_tavrix_doc.h"

#include "app/commands.h"
#include "app/main_frame_state.h"
#include "platform/question_port.h"
#include "store/data.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace tavrix {
namespace {

namespace fs = std::filesystem;
using support::ShellFixture;

using support::TempFolder;

// A complete shooting information file. The first row names the image, and the third starts with
// X0, the value that MoveCamera changes. Tests compare the file on disk with this text byte for
// byte, so spacing and CRLF line ends count.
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

// A shell in which one shooting information file has been opened through the menu command.
// `document` stays null when the open left no window, so tests assert it first. It belongs to its
// window and must not be used once that window has closed.
struct OpenedPhoto {
  ShellFixture shell;
  TempFolder folder;
  CMyTavrixDoc* document = nullptr;

  explicit OpenedPhoto(const std::string& imageName = "IMG_0001.jpg") {
    std::string text = kShootingInfo;
    // "IMG_0001.jpg" is 12 characters long and starts the text; a replacement of another length is
    // fine.
    text.replace(0, 12, imageName);
    folder.Write("info.txt", text);
    // The image lies beside the text file, where opening looks for the name given in the first
    // row.
    folder.Write(imageName, "pixels");
    shell.files.answers.push_back(folder.File("info.txt"));
    shell.state->OnCommand(kCmdFileOpen);
    if (!shell.frame.windows.empty()) {
      document = shell.frame.windows.back()->document.get();
    }
  }
};

// A photo opened this way is known by the name of its text file, not of its image: title, window
// and store slot all say info.txt, while imagePath points to the picture.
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

// The two failures end differently. Without the image file the document is discarded and one
// message appears. With a file that cannot be decoded the window stays, but empty: no image,
// nothing registered, and zoom disabled.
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
  // This image does exist in the folder, so it gets past the check that fails above and stops at
  // decoding.
  OpenedPhoto undecodable("IMG_0001.bad");
  ASSERT_NE(undecodable.document, nullptr);
  EXPECT_EQ(undecodable.document->title(), "info.txt");
  EXPECT_EQ(undecodable.document->registered, 0);
  EXPECT_FALSE(undecodable.document->view().imageLoaded);
  EXPECT_EQ(undecodable.shell.state->store()->PhotoCount(true), 0);
  EXPECT_FALSE(undecodable.shell.state->QueryCommand(kCmdZoom1).enabled);
}

TEST(MyTavrixDocOpen, SeveralFilesInOneDialogOpenEachAndRefuseOnePerFile) {
  ShellFixture shell;
  TempFolder folder;
  folder.Write("IMG_0001.jpg", "pixels");
  std::string chosen;
  for (int i = 1; i <= 7; ++i) {
    const std::string name = "info" + std::to_string(i) + ".txt";
    // All seven files name the same image. That is no clash, because photos are registered under
    // the name of the text file.
    folder.Write(name, kShootingInfo);
    // The fake dialog returns several chosen files as one string with a line feed between the
    // paths, so each path but the first gets one in front.
    chosen += (chosen.empty() ? "" : "\n") + folder.File(name);
  }
  shell.files.answers.push_back(chosen);
  shell.state->OnCommand(kCmdFileOpen);
  // Five photos at most, in the chosen order; info6 and info7 are refused, one message each.
  EXPECT_EQ(shell.files.shown.size(), 1u);  // one dialog
  EXPECT_EQ(shell.state->PhotoWindowCount(), 5);
  EXPECT_EQ(shell.state->store()->PhotoCount(true), 5);
  // Seven files less five places gives two refusals, each with its own message.
  EXPECT_EQ(shell.messages.messages, std::vector<std::string>(2, CData::TooManyPhotosMessage()));
  EXPECT_EQ(shell.state->store()->SlotOf("info1.txt"), 0);
  // Slots follow the chosen order from 0, so the fifth file is in slot 4; -1 means the name is not
  // in the store.
  EXPECT_EQ(shell.state->store()->SlotOf("info5.txt"), 4);
  EXPECT_EQ(shell.state->store()->SlotOf("info6.txt"), -1);
}

TEST(MyTavrixDocSave, SaveAsRenamesThePhotoAndTheWindowAndCopiesTheImage) {
  OpenedPhoto opened;
  ASSERT_NE(opened.document, nullptr);
  opened.shell.OpenTool(ToolDialogKind::kPhotoOrientation);
  // Opening the photo has shown a dialog already; cleared so that the count below covers saving
  // only.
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
  // A rename, not a second entry: the old name has to be gone from the store, or one window would
  // take up two slots.
  EXPECT_EQ(opened.shell.state->store()->SlotOf("info.txt"), -1);
  // The image is copied under the base name of the text file, so a.txt gets a.jpg.
  EXPECT_EQ(opened.folder.Read("a.jpg"), "pixels");
  // The first row must name the copy, so that the saved pair can be opened by itself. The seven
  // characters are "a.jpg" and its line end.
  EXPECT_EQ(opened.folder.Read("a.txt").substr(0, 7), "a.jpg\r\n");
  EXPECT_FALSE(opened.shell.tools[0]->open);

  // 上書き保存 now writes to the same file without asking.
  opened.shell.state->OnCommand(kCmdFileSave);
  // Still the one dialog from saving under a new name; the document now remembers its path.
  EXPECT_EQ(opened.shell.files.shown.size(), 1u);
}

// A photo registered from a bare image has no text file yet, so a plain save has to behave like
// saving under a new name. Cancelling that dialog leaves the title as it was.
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
  // Links are zero-based indices into the array: the second point is joined to the first. Only
  // this end is set here.
  points[1].links[0] = 0;
  ASSERT_EQ(shell.state->store()->SetRecordedPoints("A.jpg", RecordedTransform(), 2, points), 1);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdSurveySave).enabled);
  EXPECT_TRUE(shell.state->QueryCommand(kCmdDxfSave).enabled);

  shell.files.answers.push_back(folder.File("r.csv"));
  shell.state->OnCommand(kCmdSurveySave);
  EXPECT_EQ(shell.files.shown.back().title, "記録座標データをＣＳＶ形式で保存");
  // The last two columns are the number of links and the linked point, counted from 1. Index 0 is
  // thus written as 1, and the first row shows the same link from its other end as 2.
  EXPECT_EQ(folder.Read("r.csv"),
            "     1.000,     0.000,     0.000,         1,         2\r\n"
            "     2.000,     0.000,     0.000,         1,         1\r\n");

  shell.files.answers.push_back(folder.File("r.dxf"));
  shell.state->OnCommand(kCmdDxfSave);
  EXPECT_EQ(shell.files.shown.back().title, "記録座標データをＤＸＦ形式で保存");
  // A DXF file starts with group code 0 and the word SECTION; with their line ends these are 6 + 9
  // = 15 characters.
  EXPECT_EQ(folder.Read("r.dxf").substr(0, 15), "   0\r\nSECTION\r\n");

  // A folder that does not exist: the user sees the file-save message naming the file.
  shell.messages.messages.clear();
  // TempFolder has no such subfolder, which makes the write fail without touching file
  // permissions.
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
  // r.dxf was written with the switch off, so equal content shows that the fallback drops the
  // faces and changes nothing else.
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
  // Both management entries name METRY3: it is brought up to date first and then told that the
  // points of A.jpg were cleared, so it does not go on listing them.
  EXPECT_EQ(shell.toolLog,
            (std::vector<std::string>{"METRY3:activate", "METRY3:replaced:A.jpg:cleared"}));
  EXPECT_GT(shell.frame.WindowOf(photo)->repaints, repaints);
  EXPECT_FALSE(shell.state->QueryCommand(kCmdSurveySave).enabled);
}

// A coordinate that is not finite (here put into the store directly; the file readers refuse
// one) has no spelling in either file: both saves write nothing and show the file-save message.
TEST(MyTavrixDocSurvey, SavesRefuseACoordinateThatIsNotFinite) {
  ShellFixture shell;
  TempFolder folder;
  shell.RegisteredPhoto("A.jpg");
  RecordedPoint points[2];
  points[0].X = 1.0;
  // Only the second point is bad. A writer that checked row by row would already have written the
  // first one, and the test for a missing file below would catch that.
  points[1].Z = std::numeric_limits<double>::quiet_NaN();
  points[1].linkCount = 1;
  points[1].links[0] = 0;
  ASSERT_EQ(shell.state->store()->SetRecordedPoints("A.jpg", RecordedTransform(), 2, points), 1);

  // The two formats go through different commands, and each must refuse by itself; the messages
  // are cleared so that each pass sees its own.
  for (const int command : {kCmdSurveySave, kCmdDxfSave}) {
    SCOPED_TRACE(command);
    shell.messages.messages.clear();
    const std::string path = folder.File(command == kCmdDxfSave ? "r.dxf" : "r.csv");
    shell.files.answers.push_back(path);
    shell.state->OnCommand(command);
    EXPECT_EQ(shell.messages.messages,
              std::vector<std::string>{"ファイルを保存できませんでした！\r\n" + path});
    EXPECT_FALSE(fs::exists(path));
  }
}

// ---- Unsaved work ----

constexpr char kInfoQuestion[] = "「info.txt」の撮影情報が変更されています！\r\n保存しますか？";
// Names no photo, because the recorded points are asked about once for the whole program, however
// many photos are open.
constexpr char kRecordedQuestion[] = "記録座標データが保存されていません！\r\n保存しますか？";

// Moves the camera of photo `name` 1 m along X, as 登録 of an orientation stores new values.
void MoveCamera(CData* store, const std::string& name) {
  // GetPhoto takes the name through a non-const pointer, hence the copy; slot -1 makes it search
  // by name.
  std::string lookup = name;
  PhotoEntry values;
  ASSERT_EQ(store->GetPhoto(-1, &lookup, &values), 1);
  // Changes one field of the stored entry, so that X0 is all that differs from the file.
  values.X0 += 1.0;
  ASSERT_EQ(store->UpdatePhoto(name, values), 1);
}

// Two recorded points, stored through every registered photo as 記録 stores them.
void RecordTwoPoints(CData* store) {
  RecordedPoint points[2];
  points[0].X = 1.0;
  points[1].X = 2.0;
  points[1].linkCount = 1;
  points[1].links[0] = 0;
  for (int slot = 0; slot < store->PhotoCount(true); ++slot) {
    // FindPhoto takes the slot by pointer, so it gets a copy and cannot disturb the loop counter.
    int found = slot;
    std::string name;
    ASSERT_EQ(store->FindPhoto(&found, &name), 1);
    ASSERT_EQ(store->SetRecordedPoints(name, RecordedTransform(), 2, points), 1);
  }
}

// Modified means that the values which would go into the file differ from those last read or
// written. A change to other data in the store must not raise the question.
TEST(MyTavrixDocUnsaved, ClosingAsksOnlyWhenWhatTheFileHoldsChanged) {
  struct EditCase {
    const char* name;
    // A plain function pointer: the lambdas in the table can capture nothing and get the store as
    // their argument.
    void (*edit)(CData* store);
    bool asks;
  };
  const EditCase cases[] = {
      {"Nothing", [](CData*) {}, false},
      {"CameraMoved", [](CData* store) { MoveCamera(store, "info.txt"); }, true},
      {"ControlPointMoved",
       [](CData* store) {
         std::string name = "info.txt";
         int count = 0;
         // Sized for the most control points the store can hold, as GetControlPoints fills an
         // array of that fixed size.
         std::array<ControlPoint, StoreLimits::maxControlPoints> points{};
         KindLists lists{};
         ASSERT_EQ(store->GetControlPoints(-1, &name, &count, &points, &lists), 1);
         points[1].imageX += 3;
         // Count and lists go back as they were read, so the shifted image position is the only
         // difference.
         ASSERT_EQ(store->SetControlPoints("info.txt", count, points.data(), lists), 1);
       },
       true},
      {"MeasurementOnly",  // not part of the file
       [](CData* store) {
         MeasurementPoint point;
         point.marks[0] = {10, 20, 0, {}};
         // Takes no photo name: measurement points are kept for all photos together, not with one
         // of them.
         ASSERT_EQ(store->SetMeasurementPoints(1, &point), 1);
       },
       false},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened anew for each case, so that the edit of one row cannot make the next look modified.
    OpenedPhoto opened;
    ASSERT_NE(opened.document, nullptr);
    c.edit(opened.shell.state->store());
    // Has to be asked before the close, which destroys the document together with its window.
    EXPECT_EQ(opened.document->IsModified(), c.asks);

    opened.shell.state->OnCommand(kCmdFileClose);  // answered 保存しない

    EXPECT_EQ(opened.shell.questions.questions,
              c.asks ? std::vector<std::string>{kInfoQuestion} : std::vector<std::string>{});
    EXPECT_EQ(opened.shell.state->PhotoWindowCount(), 0);
    // Discarding must leave the file exactly as it was read.
    EXPECT_EQ(opened.folder.Read("info.txt"), kShootingInfo);
  }
}

// The same change is closed twice. Cancel must leave window, store entry and file untouched, so
// that the second attempt still has something to save.
TEST(MyTavrixDocUnsaved, CancelKeepsTheWindowAndSaveWritesAsOverwriteDoes) {
  OpenedPhoto opened;
  ASSERT_NE(opened.document, nullptr);
  CMainFrameState& state = *opened.shell.state;
  MoveCamera(state.store(), "info.txt");

  opened.shell.questions.answers = {SaveChangesAnswer::kCancel};
  state.OnCommand(kCmdFileClose);
  EXPECT_EQ(state.PhotoWindowCount(), 1);
  EXPECT_EQ(state.store()->SlotOf("info.txt"), 0);
  EXPECT_EQ(opened.folder.Read("info.txt"), kShootingInfo);

  opened.shell.questions.answers = {SaveChangesAnswer::kSave};
  state.OnCommand(kCmdFileClose);
  // The fake keeps its list across both closes, so the question appears twice.
  EXPECT_EQ(opened.shell.questions.questions,
            (std::vector<std::string>{kInfoQuestion, kInfoQuestion}));
  EXPECT_EQ(state.PhotoWindowCount(), 0);
  EXPECT_EQ(opened.shell.files.shown.size(), 1u);  // only the open: the file had a path
  const std::string saved = opened.folder.Read("info.txt");
  // X0 was 0.000 and MoveCamera added 1, so the camera row now starts with 1.000. The line end in
  // front ties the match to the start of a row.
  EXPECT_NE(saved.find("\r\n     1.000,   -15.000,     1.500,  -90.0000,"), std::string::npos);
}

TEST(MyTavrixDocUnsaved, APhotoSavedOrNeverRegisteredIsClosedWithoutAQuestion) {
  OpenedPhoto opened;
  ASSERT_NE(opened.document, nullptr);
  MoveCamera(opened.shell.state->store(), "info.txt");
  // Saving makes the stored values the new reference, so the close that follows has nothing to ask
  // about.
  opened.shell.state->OnCommand(kCmdFileSave);
  EXPECT_FALSE(opened.document->IsModified());
  opened.shell.state->OnCommand(kCmdFileClose);
  EXPECT_TRUE(opened.shell.questions.questions.empty());

  ShellFixture shell;
  ASSERT_NE(shell.NewImage("/photos/B.jpg"), nullptr);  // no camera values yet
  shell.state->OnCommand(kCmdFileClose);
  EXPECT_TRUE(shell.questions.questions.empty());
  EXPECT_EQ(shell.state->PhotoWindowCount(), 0);
}

// Answering "save" does not guarantee a save. When the path dialog that follows is cancelled, the
// close has to be given up as well, or the values would be lost.
TEST(MyTavrixDocUnsaved, ANewImageAsksForAPathAndACancelledSaveKeepsTheWindow) {
  ShellFixture shell;
  CMyTavrixDoc* photo = shell.RegisteredPhoto("IMG.jpg");
  EXPECT_TRUE(photo->IsModified());  // its values are in no file yet
  shell.files.shown.clear();
  shell.questions.answers = {SaveChangesAnswer::kSave};
  shell.files.answers.push_back("");  // the save dialog is cancelled

  shell.state->OnCommand(kCmdFileClose);

  EXPECT_EQ(
      shell.questions.questions,
      std::vector<std::string>{"「IMG.jpg」の撮影情報が変更されています！\r\n保存しますか？"});
  ASSERT_EQ(shell.files.shown.size(), 1u);
  EXPECT_EQ(shell.files.shown[0].title, "撮影情報ファイルの保存");
  EXPECT_EQ(shell.state->PhotoWindowCount(), 1);
}

// Quitting asks about the photos in the order they were opened, then once about the recorded
// points. One cancel stops the quit. Answers given before it have their own effect, and discard
// leaves a photo modified, so it is asked about again the next time.
TEST(MyTavrixDocUnsaved, QuitAsksForEachChangedPhotoThenTheRecordedPoints) {
  OpenedPhoto opened;  // info.txt, as read
  ASSERT_NE(opened.document, nullptr);
  ShellFixture& shell = opened.shell;
  CMainFrameState& state = *shell.state;
  EXPECT_TRUE(state.QueryQuit());
  EXPECT_TRUE(shell.questions.questions.empty());

  // B.jpg needs no edit to count as changed, because it has never been in a file.
  shell.RegisteredPhoto("B.jpg");
  MoveCamera(state.store(), "info.txt");
  RecordTwoPoints(state.store());
  EXPECT_TRUE(state.HasUnsavedRecordedPoints());

  // キャンセル at the recorded points: the program goes on and nothing was saved.
  shell.questions.answers = {
      SaveChangesAnswer::kDiscard, SaveChangesAnswer::kDiscard, SaveChangesAnswer::kCancel};
  // The two discards are used up by info.txt and B.jpg; the cancel meets the recorded points.
  EXPECT_FALSE(state.QueryQuit());
  EXPECT_EQ(shell.questions.questions,
            (std::vector<std::string>{kInfoQuestion,
                                      "「B.jpg」の撮影情報が変更されています！\r\n保存しますか？",
                                      kRecordedQuestion}));
  EXPECT_EQ(opened.folder.Read("info.txt"), kShootingInfo);

  // 保存 for info.txt and for the recorded points (through 測量結果の保存), 保存しない for B.jpg.
  shell.questions.questions.clear();
  shell.questions.answers = {
      SaveChangesAnswer::kSave, SaveChangesAnswer::kDiscard, SaveChangesAnswer::kSave};
  // One path is enough for two saves: info.txt already has its file, so only the recorded points
  // bring up a dialog.
  shell.files.answers.push_back(opened.folder.File("r.csv"));
  EXPECT_TRUE(state.QueryQuit());
  EXPECT_EQ(shell.questions.questions.size(), 3u);
  EXPECT_NE(opened.folder.Read("info.txt"), kShootingInfo);
  EXPECT_EQ(shell.files.shown.back().title, "記録座標データをＣＳＶ形式で保存");
  EXPECT_EQ(opened.folder.Read("r.csv"),
            "     1.000,     0.000,     0.000,         1,         2\r\n"
            "     2.000,     0.000,     0.000,         1,         1\r\n");

  // Only B.jpg, never saved, is left to ask about.
  shell.questions.questions.clear();
  // No answer is queued for this one; the fake discards, which lets the quit go on.
  EXPECT_TRUE(state.QueryQuit());
  EXPECT_EQ(shell.questions.questions,
            std::vector<std::string>{"「B.jpg」の撮影情報が変更されています！\r\n保存しますか？"});
}

TEST(MyTavrixDocUnsaved, ClosingTheLastWindowAsksForUnsavedRecordedPoints) {
  OpenedPhoto opened;
  ASSERT_NE(opened.document, nullptr);
  ShellFixture& shell = opened.shell;
  // Goes to the store directly and leaves the camera values alone, so the photo itself is
  // unmodified and the only question below is the one about the points.
  RecordTwoPoints(shell.state->store());

  shell.questions.answers = {SaveChangesAnswer::kCancel};
  shell.state->OnCommand(kCmdFileClose);
  EXPECT_EQ(shell.questions.questions, std::vector<std::string>{kRecordedQuestion});
  // The points are lost with the last photo, so cancelling that question has to keep the window
  // too.
  EXPECT_EQ(shell.state->PhotoWindowCount(), 1);

  // Saved, then read back into another program run: nothing left to ask.
  shell.files.answers.push_back(opened.folder.File("r.csv"));
  shell.state->OnCommand(kCmdSurveySave);
  EXPECT_FALSE(shell.state->HasUnsavedRecordedPoints());
  // Takes the points out of the store, so that opening the file below has to bring them back.
  shell.state->OnCommand(kCmdSurveyClose);
  shell.files.answers.push_back(opened.folder.File("r.csv"));
  shell.state->OnCommand(kCmdSurveyOpen);
  // Points just read are the same as those in the file and must not count as unsaved.
  EXPECT_FALSE(shell.state->HasUnsavedRecordedPoints());
  shell.questions.questions.clear();
  shell.state->OnCommand(kCmdFileClose);
  EXPECT_TRUE(shell.questions.questions.empty());
  EXPECT_EQ(shell.state->PhotoWindowCount(), 0);
}

}  // namespace
}  // namespace tavrix
