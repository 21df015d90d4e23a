#include "platform/core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : root_(dir_.path() / "root") { std::filesystem::create_directories(root_.Root()); }

  testing_support::TempDir dir_;
  FileRoot root_;
};

TEST_F(FilesTest, PathsStayInsideTheRoot) {
  const struct {
    const char* path;
    bool ok;
  } cases[] = {
      {"a.txt", true},
      {"lua/x/y.lua", true},
      {"lua/../b.txt", true},
      {"./c", true},
      {"", false},
      {".", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../outside", false},
      {"lua/../../outside", false},
      {"lua/../..", false},
  };
  for (const auto& c : cases) {
    const auto resolved = root_.Resolve(c.path);
    EXPECT_EQ(resolved.ok(), c.ok) << c.path << ": " << resolved.message();
  }
  EXPECT_FALSE(root_.Resolve(std::string_view("a\0b", 3)).ok());

  // A link inside the root that leads out of it is refused as well.
  std::filesystem::create_directory_symlink(dir_.path(), root_.Root() / "escape");
  EXPECT_FALSE(root_.Resolve("escape/x").ok());
  EXPECT_FALSE(root_.WriteAll("escape/x", "data").ok());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x"));
  EXPECT_FALSE(root_.WriteAll("../x", "data").ok());
  EXPECT_FALSE(root_.ReadAll("/etc/hostname").ok());
  EXPECT_FALSE(root_.DeleteFolder("..").ok());
  EXPECT_TRUE(std::filesystem::exists(dir_.path()));
}

TEST_F(FilesTest, ReadWriteAppendTailDelete) {
  ASSERT_TRUE(root_.WriteAll("log/day.log", "first\n").ok());
  ASSERT_TRUE(root_.Append("log/day.log", "second\n").ok());
  ASSERT_TRUE(root_.Append("new.log", "x").ok());
  EXPECT_EQ(root_.ReadAll("log/day.log").value(), "first\nsecond\n");
  EXPECT_EQ(root_.ReadTail("log/day.log", 7).value(), "second\n");
  EXPECT_EQ(root_.ReadTail("log/day.log", 1000).value(), "first\nsecond\n");
  EXPECT_EQ(root_.ReadAll("new.log").value(), "x");
  EXPECT_FALSE(root_.ReadAll("log/day.log", 5).ok()) << "larger than the cap";
  EXPECT_FALSE(root_.ReadAll("missing").ok());
  EXPECT_FALSE(root_.ReadAll("log").ok()) << "a folder is not a file";

  struct stat info {};
  ASSERT_EQ(::stat((root_.Root() / "log/day.log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  ASSERT_TRUE(root_.WriteAll("log/day.log", "replaced").ok());
  EXPECT_EQ(root_.ReadAll("log/day.log").value(), "replaced");
  EXPECT_TRUE(root_.Delete("log/day.log").ok());
  EXPECT_TRUE(root_.Delete("log/day.log").ok()) << "deleting a missing file is fine";
  EXPECT_FALSE(root_.Exists("log/day.log"));
}

TEST_F(FilesTest, FolderCopyMoveDelete) {
  ASSERT_TRUE(root_.WriteAll("lua/a.lua", "A").ok());
  ASSERT_TRUE(root_.WriteAll("lua/sub/b.lua", "B").ok());
  ASSERT_TRUE(root_.WriteAll("tmplua/a.lua", "old").ok());
  ASSERT_TRUE(root_.CopyFolder("lua", "tmplua").ok());
  EXPECT_EQ(root_.ReadAll("tmplua/a.lua").value(), "A");
  EXPECT_EQ(root_.ReadAll("tmplua/sub/b.lua").value(), "B");

  const Status missing = root_.CopyFolder("none", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find("Source directory does not exist"), std::string::npos);

  EXPECT_FALSE(root_.Move("tmplua", "lua").ok()) << "the destination exists";
  ASSERT_TRUE(root_.DeleteFolder("lua").ok());
  ASSERT_TRUE(root_.Move("tmplua", "lua").ok());
  EXPECT_EQ(root_.ReadAll("lua/sub/b.lua").value(), "B");
  EXPECT_FALSE(root_.Exists("tmplua"));
  EXPECT_TRUE(root_.DeleteFolder("never-there").ok());
  ASSERT_TRUE(root_.CreateFolder("made/deep").ok());
  EXPECT_TRUE(root_.IsFolder("made/deep"));
}

TEST_F(FilesTest, PersistentDataPathIsSettableAndCreated) {
  Files::SetPersistentDataPath(dir_.path() / "data");
  EXPECT_EQ(Files::PersistentDataPath(), dir_.path() / "data");
  EXPECT_TRUE(std::filesystem::is_directory(dir_.path() / "data"));
  EXPECT_TRUE(Files::PersistentData().WriteAll("outLog.txt", "x").ok());
}

}  // namespace
}  // namespace platform
