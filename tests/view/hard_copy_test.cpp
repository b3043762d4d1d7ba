/*
 * Pins down which file names choose a picture format and how a save runs from dialog to writer.
 * The save takes the path from the dialog port, hands it to the write callback under the wait
 * cursor and returns what the callback returned.
 */
#include "view/hard_copy.h"

#include "support/recording_wait_cursor_port.h"
#include "support/shell_fakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrix {
namespace {

TEST(HardCopyFormatFor, TheExtensionOfTheNameChoosesTheWriter) {
  const std::vector<std::string> formats = {"bmp", "jpeg", "jpg", "png"};
  struct Case {
    const char* path;
    const char* format;
  };
  // Upper and lower case are equal, and only a dot in the last path part counts:
  // "shots/a.jpg/view" has none there, and ".png" alone is a name without an extension.
  const Case cases[] = {
      {"shots/view.jpg", "jpg"},
      {"shots/VIEW.JPG", "jpg"},
      {"shots/view.Bmp", "bmp"},
      {"shots/a.b/view.png", "png"},
      {"shots/view.xyz", ""},
      {"shots/view.", ""},
      {"shots/a.jpg/view", ""},
      {"shots/.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HardCopyFormatFor(c.path, formats), c.format);
  }
}

TEST(SaveHardCopy, AsksWithItsDialogAndWritesUnderTheWaitCursor) {
  support::ScriptedFileDialogPort files;
  support::RecordingWaitCursorPort waitCursor;
  std::vector<std::string> written;
  int depthWhileWriting = 0;
  const auto write = [&](const std::string& path) {
    written.push_back(path);
    depthWhileWriting = waitCursor.depth;
    return path != "shots/fails.jpg";
  };

  files.answers = {""};
  EXPECT_FALSE(SaveHardCopy(&files, &waitCursor, write));
  EXPECT_TRUE(written.empty()) << "cancelled";
  ASSERT_EQ(files.shown.size(), 1u);
  const FileDialogOptions& options = files.shown[0];
  EXPECT_EQ(options.title, "画面ハードコピーの保存(ＪＰＧ形式)");
  EXPECT_EQ(options.filter, "ｊｐｇ形式(*.jpg)|*.jpg|すべてのファイル(*.*)|*.*||");
  EXPECT_EQ(options.defaultExtension, "jpg");
  EXPECT_TRUE(options.confirmOverwrite);

  files.answers = {"shots/view.jpg", "shots/fails.jpg"};
  EXPECT_TRUE(SaveHardCopy(&files, &waitCursor, write));
  EXPECT_FALSE(SaveHardCopy(&files, &waitCursor, write));
  EXPECT_EQ(written, (std::vector<std::string>{"shots/view.jpg", "shots/fails.jpg"}));
  EXPECT_EQ(depthWhileWriting, 1);
  // Three calls but two waits: the cancelled one never starts the cursor, and the failed write
  // still ends it.
  EXPECT_EQ(waitCursor.begins, 2);
  EXPECT_EQ(waitCursor.ends, 2);
}

}  // namespace
}  // namespace tavrix
