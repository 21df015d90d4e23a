#include <gtest/gtest.h>

#include <string>

#include "backend/luasup/update/proto.pb.h"
#include "backend/luasup/update_manifest.h"

namespace {

using backend::ManifestLimits;
using backend::ParseManifest;

constexpr char kMd5[] = "0123456789abcdef0123456789abcdef";

std::string Manifest(std::initializer_list<std::pair<std::string, std::string>> files) {
  update::UpdateInfos infos;
  for (const auto& [name, md5] : files) {
    update::FileItem* item = infos.add_files();
    item->set_name(name);
    item->set_md5(md5);
  }
  return infos.SerializeAsString();
}

TEST(UpdateManifestTest, AcceptsPlainRelativeNames) {
  auto files = ParseManifest(Manifest({{"loader.lua.out", kMd5}, {"sow/board.lua.out", kMd5}}));
  ASSERT_TRUE(files.ok()) << files.message();
  ASSERT_EQ(files.value().size(), 2u);
  EXPECT_EQ(files.value()[1].name, "sow/board.lua.out");
  EXPECT_EQ(files.value()[1].md5, kMd5);
  EXPECT_TRUE(ParseManifest("").ok());
}

TEST(UpdateManifestTest, OneUnsafeNameRejectsTheWholeManifest) {
  const std::string names[] = {
      "../escape.lua.out",
      "a/../../escape",
      "/etc/passwd",
      "a//b",
      "a/./b",
      ".",
      "..",
      "a\\b",
      "..\\x",
      "a/",
      "",
      std::string("a\0b", 3),
      std::string(ManifestLimits::kMaxNameBytes + 1, 'a'),
  };
  for (const std::string& name : names) {
    EXPECT_FALSE(ParseManifest(Manifest({{"loader.lua.out", kMd5}, {name, kMd5}})).ok()) << name;
  }
}

TEST(UpdateManifestTest, RejectsMalformedEntries) {
  EXPECT_FALSE(ParseManifest(Manifest({{"a.lua.out", "0123"}})).ok());
  EXPECT_FALSE(ParseManifest(Manifest({{"a.lua.out", "0123456789ABCDEF0123456789ABCDEF"}})).ok());
  EXPECT_FALSE(ParseManifest(Manifest({{"a.lua.out", kMd5}, {"a.lua.out", kMd5}})).ok());
  EXPECT_FALSE(ParseManifest("\xff\xff\xff").ok());
}

TEST(UpdateManifestTest, BoundsTheNumberOfFilesAndTheSize) {
  update::UpdateInfos infos;
  for (size_t i = 0; i <= ManifestLimits::kMaxFiles; ++i) {
    update::FileItem* item = infos.add_files();
    item->set_name("f" + std::to_string(i));
    item->set_md5(kMd5);
  }
  EXPECT_FALSE(ParseManifest(infos.SerializeAsString()).ok());
  infos.mutable_files()->RemoveLast();
  EXPECT_TRUE(ParseManifest(infos.SerializeAsString()).ok());
  EXPECT_FALSE(ParseManifest(std::string(ManifestLimits::kMaxManifestBytes + 1, '\0')).ok());
}

}  // namespace
