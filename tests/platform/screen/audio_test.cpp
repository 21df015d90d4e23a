#include "platform/screen/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/screen/resource_cache.h"

namespace platform {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Open());
  }
  void TearDown() override { Audio::Close(); }

  static std::shared_ptr<AudioClip> Clip(double seconds) {
    const auto frames = static_cast<size_t>(seconds * 22050);
    return AudioClip::FromSamples(std::vector<int16_t>(frames * 2, 1000), 22050);
  }
  static bool WaitUntilStopped(const AudioSource& s, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (s.isPlaying() && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !s.isPlaying();
  }
};

TEST_F(AudioTest, OneShotEndsAndALoopKeepsPlaying) {
  auto once = Audio::CreateSource();
  once->SetClip(Clip(0.05));
  auto loop = Audio::CreateSource();
  loop->SetClip(Clip(0.05));
  loop->SetLoop(true);
  once->Play();
  loop->Play();
  EXPECT_TRUE(once->isPlaying());
  EXPECT_TRUE(WaitUntilStopped(*once, 2));
  EXPECT_TRUE(loop->isPlaying());
  loop->Stop();
  EXPECT_FALSE(loop->isPlaying());
}

TEST_F(AudioTest, PitchTwoPlaysInHalfTheTime) {
  auto normal = Audio::CreateSource();
  auto fast = Audio::CreateSource();
  normal->SetClip(Clip(0.4));
  fast->SetClip(Clip(0.4));
  fast->SetPitch(2);
  normal->Play();
  fast->Play();
  ASSERT_TRUE(WaitUntilStopped(*fast, 2));
  EXPECT_TRUE(normal->isPlaying());  // the normal one still has about 0.2 s to go
  EXPECT_TRUE(WaitUntilStopped(*normal, 2));
}

TEST_F(AudioTest, CommittedSoundsDecodeAndSettingsStick) {
  auto clip = ResourceCache::Load("Audio/BGMTree");
  ASSERT_TRUE(clip.ok()) << clip.error().message;
  auto source = Audio::CreateSource();
  source->SetClip(clip.value()->audio());
  source->SetVolume(3);
  source->SetMute(true);
  EXPECT_FLOAT_EQ(source->volume(), 1);
  EXPECT_TRUE(source->mute());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  ResourceCache::Clear();
}

TEST(AudioWithoutDevice, SourcesStaySilentAndHarmless) {
  ASSERT_FALSE(Audio::available());
  auto source = Audio::CreateSource();
  source->SetClip(AudioClip::FromSamples(std::vector<int16_t>(2000, 1), 22050));
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  source->Stop();
}

}  // namespace
}  // namespace platform
