#include "platform/screen/resources.h"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Resources::Root();
    Resources::SetRoot(dir_.path());
  }
  void TearDown() override { Resources::SetRoot(saved_); }

  void Write(const std::string& relative, const std::string& text) {
    auto path = dir_.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  testing_support::TempDir dir_;
  std::filesystem::path saved_;
};

TEST_F(ResourcesTest, PathWithoutExtensionFindsTheFileInExtensionOrder) {
  Write("CSV/table.csv", "key,en\n");
  Write("CSV/table.txt", "other");
  Write("Prefabs/Sprite/fruit1.png", "x");

  auto text = Resources::ReadText("CSV/table");
  ASSERT_TRUE(text.ok()) << text.error().message;
  EXPECT_EQ(text.value(), "key,en\n");

  auto sprite = Resources::Resolve("Prefabs/Sprite/fruit1");
  ASSERT_TRUE(sprite.ok());
  EXPECT_EQ(sprite.value().filename(), "fruit1.png");
}

TEST_F(ResourcesTest, ReadTextOnlyReadsTextFiles) {
  Write("Audio/click.wav", "RIFF");
  auto text = Resources::ReadText("Audio/click");
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().code, ResourceError::kNotFound);
}

TEST_F(ResourcesTest, PathsThatLeaveTheRootAreRefused) {
  Write("inside.txt", "secret");
  for (const char* path : {"", "/etc/passwd", "../inside", "CSV/../inside", "./inside", "a\\b"}) {
    auto text = Resources::ReadText(path);
    ASSERT_FALSE(text.ok()) << path;
    EXPECT_EQ(text.error().code, ResourceError::kBadPath) << path;
  }
}

TEST_F(ResourcesTest, MissingResourceIsNotFound) {
  auto text = Resources::ReadText("CSV/none");
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().code, ResourceError::kNotFound);
  EXPECT_NE(text.error().message.find("CSV/none"), std::string::npos);
}

TEST(ResourcesRoot, DefaultsToTheSourceTree) {
  if (std::getenv("FARM_RESOURCES") != nullptr) {
    GTEST_SKIP() << "FARM_RESOURCES is set";
  }
  EXPECT_EQ(Resources::Root().filename(), "resources");
}

}  // namespace
}  // namespace platform
