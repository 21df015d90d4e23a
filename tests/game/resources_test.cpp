// The game's assets by path: fruit-position tables, music and sound pooling with the stored
// switches, the preload.
#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/resources/audio_type.h"
#include "game/resources/global_audio.h"
#include "game/resources/global_csv.h"
#include "game/resources/global_prefs.h"
#include "game/resources/global_resources.h"
#include "platform/core/files.h"
#include "platform/core/preferences.h"
#include "platform/screen/audio.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/sprite.h"
#include "tests/platform/core/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_stage.h"

namespace game {
namespace {

using platform::Vec2;

int Count(const platform_test::LogCapture& log, const std::string& text) {
  int n = 0;
  for (const auto& m : log.Messages()) {
    n += m.text.find(text) != std::string::npos ? 1 : 0;
  }
  return n;
}

TEST(AudioTypeNames, FollowTheFixedOrder) {
  const std::pair<int, const char*> cases[] = {{0, "BGMActing"},
                                               {5, "BGMTree"},
                                               {15, "AudioSoundPick"},
                                               {16, "AudioSoundPick1"},
                                               {25, "AudioSoundPick10"},
                                               {28, "AudioSoundPuzzle"},
                                               {29, "AudioSoundPuzzle0"},
                                               {30, "AudioSoundPuzzle0_1"},
                                               {39, "AudioSoundPuzzle0_10"},
                                               {40, "AudioSoundPuzzle1"},
                                               {72, "AudioSoundPuzzle3_10"},
                                               {73, "AudioSoundVictory"},
                                               {83, "AudioSoundMissionComplete"},
                                               {84, ""}};
  for (const auto& [value, name] : cases) {
    EXPECT_EQ(AudioTypeName(static_cast<AudioType>(value)), name) << value;
  }
  // Every clip the enumeration names ships with the game.
  for (int a = 0; a < kAudioTypeCount; ++a) {
    const std::string name = AudioTypeName(static_cast<AudioType>(a));
    EXPECT_TRUE(platform::Resources::Resolve("Audio/" + name).ok()) << name;
  }
}

struct CsvCase {
  const char* name;
  const char* text;
  int32_t firstType;
  int skipped;
  // (fruit type, level, points)
  std::vector<std::tuple<int32_t, int, std::vector<Vec2>>> expected;
};

TEST(FruitPositions, GoodLinesLoadAndBrokenOnesAreSkipped) {
  const CsvCase cases[] = {
      {"pairs per fruit type",
       "L,X1,Y1,X2,Y2\n3,10,20,30,40\n",
       0,
       0,
       {{1, 3, {{10, 20}}}, {2, 3, {{30, 40}}}}},
      {"lines of one level in order", "h\n2,1,2\n2,-3,-4\n", 0, 0, {{1, 2, {{1, 2}, {-3, -4}}}}},
      {"special types", "h\n1,5,6\n", 1000, 0, {{1001, 1, {{5, 6}}}}},
      {"carriage returns", "h\r\n1,5,6\r\n4,7,8\r\n", 0, 0, {{1, 1, {{5, 6}}}, {1, 4, {{7, 8}}}}},
      {"an empty first field ends the table",
       "h\n1,1,1\n,9,9\n2,2,2\n",
       0,
       0,
       {{1, 1, {{1, 1}}}, {1, 2, {}}}},
      {"level out of range", "h\n0,1,1\n11,1,1\n-1,1,1\n5,2,2\n", 0, 3, {{1, 5, {{2, 2}}}}},
      {"not a number", "h\nx,1,1\n3,a,1\n3,1.5,1\n3,1,\n3,4,4\n", 0, 4, {{1, 3, {{4, 4}}}}},
      {"odd coordinates", "h\n3,1,2,3\n3,5,5\n", 0, 1, {{1, 3, {{5, 5}}}, {2, 3, {}}}},
      {"a broken line is not half taken", "h\n3,1,2,x,4\n", 0, 1, {{1, 3, {}}, {2, 3, {}}}},
  };
  for (const CsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform_test::LogCapture log;
    GlobalCSV::FruitPosDic dic;
    EXPECT_EQ(GlobalCSV::ParseFruitPositions(c.text, c.firstType, &dic), c.skipped);
    EXPECT_EQ(log.Count(platform::LogType::Error), c.skipped);
    for (const auto& [type, level, points] : c.expected) {
      const std::vector<Vec2> none;
      const auto it = dic.find(type);
      const std::vector<Vec2>& got =
          it == dic.end() ? none : it->second[static_cast<size_t>(level - 1)];
      EXPECT_EQ(got, points) << "type " << type << " level " << level;
    }
  }
}

// The shipped tables place k fruits on a tree of level k, each on an opaque part of the crown
// picture of the tree's stage.
TEST(FruitPositions, TheShippedTablesSitOnTheTreeArt) {
  auto text = platform::Resources::ReadText("CSV/config_normal");
  ASSERT_TRUE(text.ok());
  auto special = platform::Resources::ReadText("CSV/config_activity");
  ASSERT_TRUE(special.ok());
  GlobalCSV::FruitPosDic dic;
  EXPECT_EQ(GlobalCSV::ParseFruitPositions(text.value(), 0, &dic), 0);
  EXPECT_EQ(GlobalCSV::ParseFruitPositions(special.value(), 1000, &dic), 0);
  ASSERT_EQ(dic.size(), 7u);
  for (const auto& [type, layouts] : dic) {
    for (int level = 1; level <= GlobalCSV::kLevels; ++level) {
      const auto& points = layouts[static_cast<size_t>(level - 1)];
      ASSERT_EQ(points.size(), static_cast<size_t>(level)) << type << " " << level;
      const std::string crown = "Prefabs/Sprite/tree" + std::to_string(type) + "_top" +
                                std::to_string((level - 1) / 2 + 1);
      auto asset = platform::ResourceCache::Load(crown);
      ASSERT_TRUE(asset.ok()) << crown;
      SDL_Surface* s = asset.value()->sprite()->surface();
      ASSERT_EQ(s->format->BytesPerPixel, 4);
      for (const Vec2& p : points) {
        const int x = s->w / 2 + static_cast<int>(p.x);
        const int y = s->h / 2 - static_cast<int>(p.y);
        ASSERT_TRUE(x >= 0 && x < s->w && y >= 0 && y < s->h) << crown;
        const auto* pixel = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        Uint8 r, g, b, a;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(pixel), s->format, &r, &g, &b, &a);
        EXPECT_GT(a, 200) << crown << " at " << p.x << "," << p.y;
      }
    }
  }
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Files::SetPersistentDataPath(dir_.path());
    platform::Preferences::ResetShared();
    ASSERT_TRUE(platform::Audio::available());
    for (const char* clip :
         {"Audio/AudioSoundPick", "Audio/AudioSoundClick", "Audio/BGMTree", "Audio/BGMTest"}) {
      GlobalResources::addRequestForKey(clip);
    }
  }
  void TearDown() override { platform::Preferences::ResetShared(); }

  static int Playing() {
    int n = 0;
    for (const auto& source : GlobalAudio::audioSounds()) {
      n += source->isPlaying() ? 1 : 0;
    }
    return n;
  }

  testing_support::TempDir dir_;
  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_{app_};
};

TEST_F(AudioTest, SoundsShareAPoolThatGrowsToTheMostPlayingAtOnce) {
  GlobalAudio::PlaySound("AudioSoundPick", 0.5f);
  GlobalAudio::PlaySound("AudioSoundPick", 0.7f);
  GlobalAudio::PlaySound(AudioType::AudioSoundPick, 0.9f);
  ASSERT_EQ(GlobalAudio::audioSounds().size(), 3u);
  EXPECT_EQ(Playing(), 3);
  const auto first = GlobalAudio::audioSounds()[0];
  // The pick clip lasts a tenth of a second on the silent device.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Playing() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(Playing(), 0);
  GlobalAudio::PlaySound("AudioSoundClick", 0.2f);
  EXPECT_EQ(GlobalAudio::audioSounds().size(), 3u);
  EXPECT_TRUE(first->isPlaying());
  EXPECT_FLOAT_EQ(first->volume(), 0.5f);  // the volume it was created with

  // Only clips the cache holds play; a missing one is logged and skipped.
  GlobalAudio::PlaySound("AudioSoundVictory", 1);
  GlobalAudio::PlaySound("NoSuchClip", 1);
  EXPECT_EQ(Count(log_, "播放空音乐"), 2);
  EXPECT_EQ(GlobalAudio::audioSounds().size(), 3u);
}

TEST_F(AudioTest, TheSwitchesAreStoredAndMuteOnlyTheirOwnKind) {
  auto& prefs = platform::Preferences::Shared();
  EXPECT_FALSE(prefs.HasKey("kVolumeSound"));
  EXPECT_TRUE(GlobalPrefs::VolumeSound());
  GlobalAudio::PlaySound("AudioSoundPick", 1);
  EXPECT_EQ(GlobalAudio::audioSounds().size(), 1u);
  GlobalAudio::PlayBGM("BGMTree", 1, 0, true);

  GlobalAudio::SoundVolume(false);
  EXPECT_EQ(prefs.GetInt("kVolumeSound", -1), 1);
  EXPECT_TRUE(GlobalAudio::audioSounds()[0]->mute());
  GlobalAudio::audioSounds()[0]->Stop();
  GlobalAudio::PlaySound("AudioSoundPick", 1);
  EXPECT_EQ(Playing(), 0);
  const auto& music = GlobalAudio::audioBGMs().at(0);
  EXPECT_FALSE(music->mute());
  EXPECT_TRUE(music->isPlaying());

  GlobalAudio::BGMVolume(false);
  EXPECT_EQ(prefs.GetInt("kVolumeBGM", -1), 1);
  EXPECT_TRUE(music->mute());
  GlobalAudio::SoundVolume(true);
  EXPECT_EQ(prefs.GetInt("kVolumeSound", -1), 0);

  // A new start applies the stored switches.
  GlobalAudio::ResetForTest();
  GlobalAudio::PlayBGM("BGMTest", 1, 0, true);
  EXPECT_TRUE(GlobalAudio::audioBGMs().at(0)->mute());
}

TEST_F(AudioTest, MusicKeepsPlayingTheSameClipAndMutesOtherChannels) {
  // Music also plays what the cache never requested (the title screen before the preload).
  GlobalAudio::PlayBGM("BGMMain", 1, 0, true);
  const auto& channel0 = GlobalAudio::audioBGMs().at(0);
  const auto clip = channel0->clip();
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(channel0->loop());
  GlobalAudio::PlayBGM("BGMMain", 1, 0, true);
  EXPECT_EQ(channel0->clip(), clip);  // kept, not loaded and started again
  GlobalAudio::PlayBGM("BGMMain", 1, 0, false);
  EXPECT_NE(channel0->clip(), clip);
  GlobalAudio::PlayBGM("BGMTree", 1, 0, true);
  EXPECT_EQ(channel0->clip()->frames(),
            GlobalResources::resourceForKey("Audio/BGMTree")->audio()->frames());

  GlobalAudio::PlayBGM("BGMTest", 0.4f, 1, true);
  EXPECT_EQ(GlobalAudio::bgmIndex(), 1);
  EXPECT_TRUE(channel0->mute());
  EXPECT_FALSE(GlobalAudio::audioBGMs().at(1)->mute());
  EXPECT_FLOAT_EQ(GlobalAudio::audioBGMs().at(1)->volume(), 0.4f);
  GlobalAudio::BGMSpeed(2);
  EXPECT_FLOAT_EQ(GlobalAudio::audioBGMs().at(1)->pitch(), 2);
  GlobalAudio::PlayBGM("NoSuchMusic", 1, 0, true);
  EXPECT_EQ(GlobalAudio::bgmIndex(), 1);
  EXPECT_EQ(Count(log_, "播放空音乐"), 1);
}

TEST_F(AudioTest, ThePreloadCallsBackOnceEveryRequestIsIn) {
  const auto paths = GlobalResources::PreloadPaths();
  ASSERT_GE(paths.size(), 6u + kAudioTypeCount);
  EXPECT_EQ(paths[0], "Material/Gray");
  EXPECT_EQ(paths[6], "Audio/BGMActing");
  int called = 0;
  GlobalResources::LoadingNew([&called] { ++called; });
  EXPECT_EQ(called, 0);
  for (int i = 0; i < 200 && called == 0; ++i) {
    app_.RunFrame(1.0 / 60);
  }
  EXPECT_EQ(called, 1);
  EXPECT_NE(GlobalResources::resourceForKey("Prefabs/Sprite/ResourceGold"), nullptr);
  EXPECT_EQ(GlobalResources::resourceForKey("Prefabs/Sprite/never"), nullptr);
  // With everything in, the callback runs in the first frame.
  GlobalResources::LoadingNew([&called] { ++called; });
  EXPECT_EQ(called, 2);
}

TEST(GlobalPrefsKeys, EachHoldsItsOwnName) {
  EXPECT_STREQ(GlobalPrefs::kVolumeSound, "kVolumeSound");
  EXPECT_STREQ(GlobalPrefs::kGameServerHostPort, "kGameServerHostPort");
  EXPECT_EQ(GlobalPrefs::AccountKey(GlobalPrefs::kRoom, 42), "kRoom42");
}

}  // namespace
}  // namespace game
