#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/screen/resources.h"

namespace platform {

// Decoded sound: 16-bit stereo frames at the clip's own rate.
class AudioClip {
 public:
  // .wav always; .ogg only while the audio device is open (the mixer decodes it).
  static ResourceResult<std::shared_ptr<AudioClip>> Load(const std::filesystem::path& file);
  static std::shared_ptr<AudioClip> FromSamples(std::vector<int16_t> stereo, int rate);

  int rate() const { return rate_; }
  size_t frames() const { return samples_.size() / 2; }
  double seconds() const { return rate_ > 0 ? static_cast<double>(frames()) / rate_ : 0; }
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::vector<int16_t> samples_;
  int rate_ = 0;
};

// A player of one clip at a time: loop, mute, volume (0..1) and pitch, where a pitch of 2 plays
// twice as fast. Without an audio device every source stays silent and never plays. Main
// thread; the sound thread reads the state under the audio lock.
class AudioSource {
 public:
  void SetClip(std::shared_ptr<AudioClip> clip);
  std::shared_ptr<AudioClip> clip() const;
  void Play();  // from the start
  void Stop();
  bool isPlaying() const;
  void SetLoop(bool loop);
  bool loop() const;
  void SetMute(bool mute);
  bool mute() const;
  void SetVolume(float volume);
  float volume() const;
  void SetPitch(float pitch);
  float pitch() const;

 private:
  friend class Audio;
  std::shared_ptr<AudioClip> clip_;
  double position_ = 0;  // frames of the clip
  bool playing_ = false;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1;
  float pitch_ = 1;
};

// The sound output on SDL2_mixer, mixing every source. Opening fails quietly (false) when the
// machine has no audio device; sources then stay silent.
class Audio {
 public:
  static bool Open();
  static void Close();
  static bool available();
  static std::shared_ptr<AudioSource> CreateSource();

 private:
  // The sound thread's callback: adds every playing source into the stream.
  static void Mix(void* user, unsigned char* stream, int length);
};

}  // namespace platform
