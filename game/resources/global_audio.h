#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/resources/audio_type.h"

namespace platform {
class AudioSource;
}

namespace game {

// Music on numbered channels (each a looping source) and one-shot sounds from a pool of sources
// that grows to the largest number of sounds playing at once and never shrinks. Clips are
// addressed by AudioType names and loaded from "Audio/" + name. The stored switches
// (GlobalPrefs) mute sounds and music; the first use applies them. Without an audio device the
// sources stay silent and count as never playing. Main thread only.
class GlobalAudio {
 public:
  // A one-shot sound: only a clip the cache holds plays (GlobalResources.resourceForKey); nothing
  // while sounds are switched off; a missing clip logs "播放空音乐". A reused source keeps the
  // volume it was created with.
  static void PlaySound(std::string_view name, float volume);
  static void PlaySound(AudioType type, float volume);
  // Makes the channel current and plays the music there, loading the clip when the cache lacks
  // it; the other channels are muted. With keepIfSame a channel already playing this music goes
  // on where it is.
  static void PlayBGM(std::string_view name, float volume, int32_t channel, bool keepIfSame);
  // The playback speed of the current channel (2 plays twice as fast).
  static void BGMSpeed(float speed);
  // Switch and store the sounds or the music on or off.
  static void SoundVolume(bool on);
  static void BGMVolume(bool on);
  static void BGMMute(bool mute, bool now);
  static void BGMVolume(float volume, bool now);
  static void VolumeHide();
  static void VolumeResume();
  static void StopBGM(int32_t channel);

  // What the service holds, for the settings panel and tests.
  static const std::vector<std::shared_ptr<platform::AudioSource>>& audioSounds();
  static const std::map<int32_t, std::shared_ptr<platform::AudioSource>>& audioBGMs();
  static int32_t bgmIndex();
  static float bgmV();

  // Forgets every source and channel, so the next use starts afresh (tests).
  static void ResetForTest();
};

}  // namespace game
