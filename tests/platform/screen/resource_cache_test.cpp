#include "platform/screen/resource_cache.h"

#include <gtest/gtest.h>

#include "platform/screen/audio.h"
#include "platform/screen/ui_templates.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

// These read the committed resources.
class ResourceCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ResourceCache::Clear();
    UiTemplates::Clear();
  }
};

TEST_F(ResourceCacheTest, RequestsAreCachedByPathAndCompleteInFrameSteps) {
  auto fruit = ResourceCache::Request("Prefabs/Sprite/fruit1");
  auto cloud = ResourceCache::Request("Prefabs/Sprite/cloud0");
  EXPECT_EQ(ResourceCache::Request("Prefabs/Sprite/fruit1"), fruit);
  EXPECT_FALSE(fruit->isDone());
  EXPECT_EQ(ResourceCache::Find("Prefabs/Sprite/never"), nullptr);

  EXPECT_FALSE(ResourceCache::AllDone());
  EXPECT_EQ(ResourceCache::Step(1), 1);
  EXPECT_TRUE(fruit->isDone());
  EXPECT_FALSE(cloud->isDone());
  ASSERT_NE(fruit->asset(), nullptr);
  EXPECT_EQ(fruit->asset()->kind(), Asset::Kind::Sprite);
  EXPECT_EQ(fruit->asset()->sprite()->width(), 100);

  // Asking for the asset of a waiting load completes it at once.
  ASSERT_NE(cloud->asset(), nullptr);
  EXPECT_TRUE(cloud->isDone());
  EXPECT_EQ(ResourceCache::Step(10), 0);
  EXPECT_TRUE(ResourceCache::AllDone());
}

TEST_F(ResourceCacheTest, EveryKindLoadsByPath) {
  auto sound = ResourceCache::Load("Audio/AudioSoundClick");
  ASSERT_TRUE(sound.ok()) << sound.error().message;
  EXPECT_EQ(sound.value()->kind(), Asset::Kind::Audio);
  EXPECT_GT(sound.value()->audio()->seconds(), 0.01);

  auto gray = ResourceCache::Load("Material/Gray");
  ASSERT_TRUE(gray.ok());
  EXPECT_TRUE(gray.value()->material()->gray);
  EXPECT_FALSE(ResourceCache::Load("Material/OutLight").value()->material()->gray);

  UiTemplates::Register("Prefabs/UI/Test", [](Node* parent) {
    Node* root = parent->AddChild("TestRoot");
    root->AddChild("button");
    return root;
  });
  auto tmpl = ResourceCache::Load("Prefabs/UI/Test");
  ASSERT_TRUE(tmpl.ok());
  UiTree tree({750, 1334});
  Node* instance = tmpl.value()->Instantiate(tree.canvas());
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->parent(), tree.canvas());
  EXPECT_NE(instance->Find("button"), nullptr);
  EXPECT_EQ(UiTemplates::Instantiate("Prefabs/UI/None", tree.canvas()), nullptr);
}

TEST_F(ResourceCacheTest, AFailedLoadIsDoneWithItsError) {
  auto missing = ResourceCache::Request("Prefabs/Sprite/fruit999");
  ResourceCache::Step(5);
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
  EXPECT_EQ(missing->error().code, ResourceError::kNotFound);
  auto bad = ResourceCache::Load("../CMakeLists");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().code, ResourceError::kBadPath);
}

TEST(CommittedResources, ThePathsTheScreensPreloadExist) {
  std::vector<std::string> paths = {"Prefabs/Sprite/email", "Prefabs/Sprite/gold",
                                    "Prefabs/Sprite/diamond"};
  for (const char* r : {"ResourceNone", "ResourceGold", "ResourceDiamond", "ResourceEnergy"}) {
    paths.push_back(std::string("Prefabs/Sprite/") + r);
    paths.push_back(std::string("Prefabs/Sprite/Shop") + r);
    paths.push_back(std::string("Prefabs/Sprite/Bg") + r);
  }
  for (int f : {1, 2, 3, 4, 5, 6, 1001}) {
    const std::string t = std::to_string(f);
    paths.push_back("Prefabs/Sprite/fruit" + t);
    paths.push_back("Prefabs/Sprite/tree" + t);
    for (int m = 1; m <= 5; ++m) {
      paths.push_back("Prefabs/Sprite/tree" + t + "_bottom" + std::to_string(m));
      paths.push_back("Prefabs/Sprite/tree" + t + "_top" + std::to_string(m));
    }
  }
  for (int i = 0; i < 5; ++i) {
    paths.push_back("Prefabs/Sprite/cloud" + std::to_string(i));
  }
  for (int i = 0; i < 4; ++i) {
    paths.push_back("Prefabs/Sprite/puzzle" + std::to_string(i));
    paths.push_back("Prefabs/Sprite/puzzleLight" + std::to_string(i));
    paths.push_back("Audio/AudioSoundPuzzle" + std::to_string(i));
    for (int k = 1; k <= 10; ++k) {
      paths.push_back("Audio/AudioSoundPuzzle" + std::to_string(i) + "_" + std::to_string(k));
    }
  }
  for (int i = 0; i < 3; ++i) {
    paths.push_back("Prefabs/Sprite/seed" + std::to_string(i));
  }
  for (const char* a : {"BGMActing",
                        "BGMDrawing",
                        "BGMMain",
                        "BGMTest",
                        "BGMStageSelect",
                        "BGMTree",
                        "AudioBGMInit",
                        "AudioBGMBattle",
                        "AudioBGMCave",
                        "AudioSoundButton",
                        "AudioSoundClick",
                        "AudioSoundClose",
                        "AudioSoundOpen",
                        "AudioSoundUpgrade",
                        "AudioSoundUpgradeTree",
                        "AudioSoundPick",
                        "AudioSoundReward",
                        "AudioSoundSwitch",
                        "AudioSoundPuzzle",
                        "AudioSoundVictory",
                        "AudioSoundDefeat",
                        "AudioSoundQuicken",
                        "AudioSoundDig",
                        "AudioSoundCraft",
                        "AudioSoundOpenChest",
                        "AudioSoundOpenStone",
                        "AudioSoundMergeGem",
                        "AudioSoundMergeCollection",
                        "AudioSoundSaveMiner",
                        "AudioSoundMissionComplete"}) {
    paths.push_back(std::string("Audio/") + a);
  }
  for (int k = 1; k <= 10; ++k) {
    paths.push_back("Audio/AudioSoundPick" + std::to_string(k));
  }
  for (const auto& p : paths) {
    EXPECT_TRUE(Resources::Resolve(p).ok()) << p;
  }
}

}  // namespace
}  // namespace platform
