/*
 * Saves files through the atomic writer in a scratch folder, then inspects the disk: contents,
 * permissions, links and the folder listing, where a leftover temporary file would show up.
 * Regular files must be replaced whole or left untouched, symbolic links followed and kept, and
 * FIFOs, pipes and devices written in place. Error texts are compared word for word, with the path
 * as the caller gave it and the system's reason. The last tests read files back through the
 * matching read function.
 */
#include "files/atomic_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tavrix {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class AtomicFileTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs with an empty folder
  // path.
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  std::string PathOf(const std::string& name) const { return folder_.File(name); }

  // Lists the top level only, hidden names included, so a stray temporary file breaks the
  // comparison. Anything inside a subfolder has to be checked separately.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // A file that cannot be opened reads as an empty string, so comparing with non-empty text also
  // proves that the file exists.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  support::TempFolder folder_;
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesItWhole) {
  const std::string path = PathOf("記録座標.dxf");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "   0\r\nSECTION\r\n", &error)) << error;
  EXPECT_EQ(Contents(path), "   0\r\nSECTION\r\n");

  // The explicit length keeps the zero byte inside the text. Being shorter than the first text, it
  // would also expose old bytes left at the end.
  const std::string shorter("a\0b", 3);
  ASSERT_TRUE(WriteFileAtomically(path, shorter, &error)) << error;
  EXPECT_EQ(Contents(path), shorter);
  EXPECT_EQ(Entries(), std::set<std::string>{"記録座標.dxf"});
}

TEST_F(AtomicFileTest, ReplacingKeepsThePermissionsOfTheOldFile) {
  const std::string path = PathOf("out.csv");
  ASSERT_TRUE(WriteFileAtomically(path, "old", nullptr));
  // 0640 is neither the 0644 that a umask of 022 gives a new file nor the 0600 of mkstemp, so
  // finding it afterwards points to the old file's mode.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "new", nullptr));
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions with setuid, setgid and
  // sticky.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(AtomicFileTest, MissingFolderFailsAndCreatesNothing) {
  const std::string path = PathOf("missing/out.dxf");
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path, "text", &error));
  EXPECT_EQ(error, "Cannot create \"" + path + "\": No such file or directory");
  EXPECT_TRUE(Entries().empty());
}

TEST_F(AtomicFileTest, TargetThatIsAFolderIsLeftIntact) {
  const std::string path = PathOf("taken");
  fs::create_directory(path);
  std::ofstream(PathOf("taken/inside.txt")) << "kept";
  fs::create_directory_symlink("taken", PathOf("link"));
  for (const std::string& target : {path, PathOf("link")}) {
    SCOPED_TRACE(target);
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target, "text", &error));
    // The message carries the path that was passed in, so for the link it names the link and not
    // the folder behind it.
    EXPECT_EQ(error, "Cannot replace \"" + target + "\": Is a directory");
  }
  EXPECT_EQ(Contents(PathOf("taken/inside.txt")), "kept");
  EXPECT_TRUE(fs::is_symlink(PathOf("link")));
  EXPECT_EQ(Entries(), (std::set<std::string>{"link", "taken"}));
}

// A link to a link to a file in another folder: the file is replaced beside itself, and both
// links stay as they were.
TEST_F(AtomicFileTest, SymlinkIsFollowedAndStaysALink) {
  fs::create_directory(PathOf("sub"));
  folder_.Write("sub/t.csv", "old");
  ASSERT_EQ(::chmod(PathOf("sub/t.csv").c_str(), 0600), 0);
  // The inner link is relative and the outer one absolute. A relative target counts from the
  // folder that holds the link, not from the working directory, so both kinds must be resolved on
  // the way to sub/t.csv.
  fs::create_symlink("sub/t.csv", PathOf("inner.csv"));
  fs::create_symlink(PathOf("inner.csv"), PathOf("l.csv"));

  std::string error;
  ASSERT_TRUE(WriteFileAtomically(PathOf("l.csv"), "new", &error)) << error;
  EXPECT_EQ(Contents(PathOf("sub/t.csv")), "new");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(PathOf("sub/t.csv"))));
  EXPECT_EQ(fs::read_symlink(PathOf("l.csv")), fs::path(PathOf("inner.csv")));
  EXPECT_EQ(fs::read_symlink(PathOf("inner.csv")), fs::path("sub/t.csv"));
  EXPECT_EQ(fs::status(PathOf("sub/t.csv")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), (std::set<std::string>{"inner.csv", "l.csv", "sub"}));
  EXPECT_EQ(fs::directory_iterator(PathOf("sub"))->path().filename(), "t.csv");
}

TEST_F(AtomicFileTest, DanglingSymlinkCreatesItsTarget) {
  // The target does not exist yet, so the save has to create t.csv and must not put a regular file
  // in the link's place.
  fs::create_symlink("t.csv", PathOf("l.csv"));
  ASSERT_TRUE(WriteFileAtomically(PathOf("l.csv"), "new", nullptr));
  EXPECT_TRUE(fs::is_symlink(PathOf("l.csv")));
  EXPECT_EQ(Contents(PathOf("t.csv")), "new");

  // A link to itself can never be resolved; the save must report this and leave the link alone.
  fs::create_symlink("loop", PathOf("loop"));
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(PathOf("loop"), "x", &error));
  EXPECT_EQ(error, "Cannot resolve \"" + PathOf("loop") + "\": Too many levels of symbolic links");
  EXPECT_TRUE(fs::is_symlink(PathOf("loop")));
}

// A FIFO is written into, not replaced: its reader gets the whole text and the node stays. The
// test holds the FIFO open for reading and writing itself while the save runs, so the reader
// never waits for a writer that does not come, and sees the end once the test lets go.
TEST_F(AtomicFileTest, FifoIsWrittenInPlace) {
  const std::string path = PathOf("f");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const int keeper = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(keeper, 0);
  const std::string text(100000, 'q');  // more than a pipe holds at once
  std::string received;
  std::thread reader([&path, &received] {
    std::ifstream in(path, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  std::string error;
  // The result is only stored here. An ASSERT at this point could return while the reader is still
  // joinable, and destroying such a thread ends the process.
  const bool written = WriteFileAtomically(path, text, &error);
  ::close(keeper);
  // Joining has to follow the close: while the test still holds a write end, the reader sees no
  // end of file and the join would never return.
  reader.join();
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(received.size(), text.size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts of 100000 characters.
  EXPECT_TRUE(received == text);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
  EXPECT_EQ(Entries(), std::set<std::string>{"f"});
}

TEST_F(AtomicFileTest, CharacterDeviceIsWrittenInPlace) {
  struct stat before;
  ASSERT_EQ(::stat("/dev/null", &before), 0);
  ASSERT_TRUE(S_ISCHR(before.st_mode));
  // Through a link in the scratch folder as well: the device is written, the link stays.
  fs::create_symlink("/dev/null", PathOf("n"));
  for (const std::string& path : {std::string("/dev/null"), PathOf("n")}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(path, "discarded", &error)) << error;
    struct stat after;
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // The same inode and device number show that the node itself survived and was not swapped for
    // a new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
  }
  EXPECT_TRUE(fs::is_symlink(PathOf("n")));
  EXPECT_EQ(Entries(), std::set<std::string>{"n"});
}

// A link of /proc that names no path but a pipe (as /dev/stdout does when the output is piped) is
// written through; a device that takes nothing (/dev/full) fails the save and stays.
TEST_F(AtomicFileTest, PipeBehindAProcLinkIsWrittenAndAFullDeviceFails) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
  std::string error;
  // No thread reads yet, but 7 bytes fit into the pipe's buffer, so the write does not block.
  EXPECT_TRUE(WriteFileAtomically(path, "through", &error)) << error;
  ::close(ends[1]);
  char buffer[16] = {};
  EXPECT_EQ(::read(ends[0], buffer, sizeof buffer), 7);
  ::close(ends[0]);
  EXPECT_EQ(std::string(buffer), "through");

  // Opening /dev/full works and each write to it fails with ENOSPC, so the message speaks of
  // writing, not of creating.
  EXPECT_FALSE(WriteFileAtomically("/dev/full", "x", &error));
  EXPECT_EQ(error, "Cannot write \"/dev/full\": No space left on device");
  struct stat status;
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A rename cannot cross file systems, so the temporary file has to lie in the folder of the real
// file, which may be on another one than the link.
TEST_F(AtomicFileTest, TemporaryFileLiesBesideALinksTarget) {
  fs::create_directory(PathOf("sub"));
  fs::create_symlink("sub/page.pdf", PathOf("page.pdf"));
  std::string temporary;
  ASSERT_TRUE(CreateTemporaryBeside(PathOf("page.pdf"), &temporary, nullptr));
  EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(PathOf("sub")));
  EXPECT_TRUE(fs::is_regular_file(temporary));
  EXPECT_EQ(fs::file_size(temporary), 0u);

  std::string error;
  EXPECT_FALSE(CreateTemporaryBeside(PathOf("missing/page.pdf"), &temporary, &error));
  EXPECT_EQ(error,
            "Cannot create \"" + PathOf("missing/page.pdf") + "\": No such file or directory");
}

// A file size limit makes the write itself fail half-way: the old file stays as it was and the
// partial temporary file is gone.
TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileIntact) {
  const std::string path = PathOf("out.dxf");
  ASSERT_TRUE(WriteFileAtomically(path, "old text", nullptr));

  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit drops to 16 bytes. The hard limit stays, which lets an unprivileged
  // process raise the soft one again afterwards.
  small.rlim_cur = 16;
  // By default SIGXFSZ kills the process. With the signal ignored, the write past the limit
  // returns EFBIG instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  // No assertion stands between setting and restoring the limit, as an early return would leave it
  // on the whole process, including any report gtest writes to a file.
  const bool written = WriteFileAtomically(path, std::string(1000, 'x'), &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(error, "Cannot write \"" + path + "\": File too large");
  EXPECT_EQ(Contents(path), "old text");
  EXPECT_EQ(Entries(), std::set<std::string>{"out.dxf"});
}

TEST_F(AtomicFileTest, ReadsBackWhatWasWritten) {
  std::string bytes(200000, '\0');
  // 7 is odd, so the pattern runs through all 256 byte values before it repeats, zero bytes and
  // line ends among them; i = 37 gives 259, stored as 3.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 7);
  }
  const std::string path = PathOf("big.bin");
  ASSERT_TRUE(WriteFileAtomically(path, bytes, nullptr));
  // The old content must be replaced, not appended to.
  std::string read = "stale";
  std::string error;
  ASSERT_TRUE(ReadWholeFile(path, &read, &error)) << error;
  EXPECT_EQ(read, bytes);
}

TEST_F(AtomicFileTest, ReadFailuresNameTheFile) {
  std::string read = "stale";
  std::string error;
  const std::string missing = PathOf("none.txt");
  EXPECT_FALSE(ReadWholeFile(missing, &read, &error));
  EXPECT_EQ(error, "Cannot open \"" + missing + "\": No such file or directory");
  EXPECT_EQ(read, "");

  read = "stale";
  // On Linux a folder can be opened for reading and only the read fails, hence "Cannot read" here
  // and "Cannot open" above. Both failures must also empty the output string.
  EXPECT_FALSE(ReadWholeFile(folder_.path(), &read, &error));
  EXPECT_EQ(error, "Cannot read \"" + folder_.path() + "\": Is a directory");
  EXPECT_EQ(read, "");
}

}  // namespace
}  // namespace tavrix
