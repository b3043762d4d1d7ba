#include "files/atomic_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace tavrix {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  std::string PathOf(const std::string& name) const { return folder_.File(name); }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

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

  const std::string shorter("a\0b", 3);
  ASSERT_TRUE(WriteFileAtomically(path, shorter, &error)) << error;
  EXPECT_EQ(Contents(path), shorter);
  EXPECT_EQ(Entries(), std::set<std::string>{"記録座標.dxf"});
}

TEST_F(AtomicFileTest, ReplacingKeepsThePermissionsOfTheOldFile) {
  const std::string path = PathOf("out.csv");
  ASSERT_TRUE(WriteFileAtomically(path, "old", nullptr));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteFileAtomically(path, "new", nullptr));
  struct stat status;
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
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
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path, "text", &error));
  EXPECT_EQ(error.rfind("Cannot replace \"" + path + "\": ", 0), 0u) << error;
  EXPECT_EQ(Contents(PathOf("taken/inside.txt")), "kept");
  EXPECT_EQ(Entries(), std::set<std::string>{"taken"});
}

// A file size limit makes the write itself fail half-way: the old file stays as it was and the
// partial temporary file is gone.
TEST_F(AtomicFileTest, FailedWriteLeavesTheOldFileIntact) {
  const std::string path = PathOf("out.dxf");
  ASSERT_TRUE(WriteFileAtomically(path, "old text", nullptr));

  rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 16;
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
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
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<char>(i * 7);
  }
  const std::string path = PathOf("big.bin");
  ASSERT_TRUE(WriteFileAtomically(path, bytes, nullptr));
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
  EXPECT_FALSE(ReadWholeFile(folder_.path(), &read, &error));
  EXPECT_EQ(error, "Cannot read \"" + folder_.path() + "\": Is a directory");
  EXPECT_EQ(read, "");
}

}  // namespace
}  // namespace tavrix
