/*
 * Plays music and sound effects through sources that are created on demand and held in one
 * process-wide State. A play call turns the name into an "Audio/" path, takes the clip from the
 * resource cache, then reuses or creates a source for it. Speed, mute and volume calls for music
 * act on the current channel, which PlayBGM selects. Most access goes through S(), which applies
 * the stored switches once; SoundVolume and ResetForTest use Fresh() to stay clear of that step.
 */
#include "game/resources/global_audio.h"

#include <string>

#include "game/resources/global_prefs.h"
#include "game/resources/global_resources.h"
#include "platform/core/engine_log.h"
#include "platform/screen/audio.h"
#include "platform/screen/resource_cache.h"

namespace game {
namespace {

using platform::AudioSource;

struct State {
  std::map<int32_t, std::shared_ptr<AudioSource>> audioBGMs;
  std::map<int32_t, std::string> clipNames;  // what each channel holds, to know the same music
  int32_t bgmIndex = 0;
  std::vector<std::shared_ptr<AudioSource>> audioSounds;
  // The last volume given to BGMVolume(float, bool), kept even when it is not applied at once;
  // PlayBGM takes its own volume instead.
  float bgmV = 0;
};

State& S();

State& Fresh() {
  static State state;
  return state;
}

bool& Started() {
  static bool started = false;
  return started;
}

State& S() {
  State& state = Fresh();
  if (!Started()) {
    // Must be set before the two calls below: BGMVolume comes back into S() through Current(), and
    // with the flag still false that would recurse without end.
    Started() = true;
    // The stored switches apply from the start (and are stored again unchanged).
    GlobalAudio::SoundVolume(GlobalPrefs::VolumeSound());
    GlobalAudio::BGMVolume(GlobalPrefs::VolumeBGM());
  }
  return state;
}

// Null until PlayBGM has put a source on the current channel, so callers check before use.
std::shared_ptr<AudioSource> Current() {
  auto it = S().audioBGMs.find(S().bgmIndex);
  return it == S().audioBGMs.end() ? nullptr : it->second;
}

std::shared_ptr<platform::AudioClip> ClipOf(const GlobalResources::Asset& asset) {
  return asset != nullptr ? asset->audio() : nullptr;
}

}  // namespace

void GlobalAudio::PlaySound(std::string_view name, float volume) {
  State& s = S();
  auto clip = ClipOf(GlobalResources::resourceForKey("Audio/" + std::string(name)));
  if (!GlobalPrefs::VolumeSound()) {
    return;
  }
  if (clip == nullptr) {
    platform::EngineLog::Error("播放空音乐：" + std::string(name));
    return;
  }
  std::shared_ptr<AudioSource> chosen;
  // The first idle source wins: with three sources and only the second idle, the second is reused;
  // with all three busy a fourth is created.
  for (const auto& source : s.audioSounds) {
    if (!source->isPlaying()) {
      chosen = source;
      break;
    }
  }
  if (chosen == nullptr) {
    chosen = platform::Audio::CreateSource();
    chosen->SetMute(!GlobalPrefs::VolumeSound());
    chosen->SetVolume(volume);
    s.audioSounds.push_back(chosen);
  }
  chosen->SetLoop(false);
  chosen->SetClip(clip);
  chosen->Play();
}

void GlobalAudio::PlaySound(AudioType type, float volume) {
  PlaySound(AudioTypeName(type), volume);
}

void GlobalAudio::PlayBGM(std::string_view name, float volume, int32_t channel, bool keepIfSame) {
  State& s = S();
  const std::string clipName(name);
  auto clip = ClipOf(GlobalResources::resourceLoadForKey("Audio/" + clipName));
  if (clip == nullptr) {
    platform::EngineLog::Error("播放空音乐：" + clipName);
    return;
  }
  // Reached only with a clip in hand, so a missing one leaves the current channel and its music as
  // they were.
  s.bgmIndex = channel;
  auto& source = s.audioBGMs[channel];
  if (source == nullptr) {
    source = platform::Audio::CreateSource();
    source->SetLoop(true);
    source->SetMute(!GlobalPrefs::VolumeBGM());
    source->SetVolume(volume);
  }
  // The other channels are muted, not stopped, so their music runs on silently. The chosen channel
  // follows the stored music switch.
  for (const auto& [index, other] : s.audioBGMs) {
    other->SetMute(index == channel ? !GlobalPrefs::VolumeBGM() : true);
  }
  std::string& held = s.clipNames[channel];
  // This check comes after the muting, so returning to a channel makes it audible again without
  // restarting its music.
  if (keepIfSame && held == clipName && source->clip() != nullptr) {
    return;
  }
  held = clipName;
  source->SetClip(clip);
  source->Play();
}

void GlobalAudio::BGMSpeed(float speed) {
  if (auto source = Current()) {
    source->SetPitch(speed);
  }
}

void GlobalAudio::SoundVolume(bool on) {
  for (const auto& source : Fresh().audioSounds) {
    source->SetMute(!on);
  }
  GlobalPrefs::VolumeSound(on);
}

void GlobalAudio::BGMVolume(bool on) {
  if (auto source = Current()) {
    source->SetMute(!on);
  }
  GlobalPrefs::VolumeBGM(on);
}

// Leaves the stored switch untouched, which is what lets VolumeResume go back to the player's
// setting after VolumeHide.
void GlobalAudio::BGMMute(bool mute, bool now) {
  auto source = Current();
  if (now && source != nullptr) {
    source->SetMute(mute);
  }
}

void GlobalAudio::BGMVolume(float volume, bool now) {
  S().bgmV = volume;
  auto source = Current();
  if (now && source != nullptr) {
    source->SetVolume(volume);
  }
}

void GlobalAudio::VolumeHide() {
  BGMMute(true, true);
}

void GlobalAudio::VolumeResume() {
  BGMMute(!GlobalPrefs::VolumeBGM(), true);
}

void GlobalAudio::StopBGM(int32_t channel) {
  auto it = S().audioBGMs.find(channel);
  if (it != S().audioBGMs.end() && it->second->isPlaying()) {
    it->second->Stop();
  }
}

const std::vector<std::shared_ptr<AudioSource>>& GlobalAudio::audioSounds() {
  return S().audioSounds;
}

const std::map<int32_t, std::shared_ptr<AudioSource>>& GlobalAudio::audioBGMs() {
  return S().audioBGMs;
}

int32_t GlobalAudio::bgmIndex() {
  return S().bgmIndex;
}

float GlobalAudio::bgmV() {
  return S().bgmV;
}

void GlobalAudio::ResetForTest() {
  for (const auto& source : Fresh().audioSounds) {
    source->Stop();
  }
  for (const auto& [index, source] : Fresh().audioBGMs) {
    source->Stop();
  }
  Fresh() = State{};
  Started() = false;
}

}  // namespace game
