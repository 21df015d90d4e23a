#include "platform/screen/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/core/engine_log.h"

namespace platform {
namespace {

struct Output {
  std::mutex mutex;  // guards every source's state and the list
  std::vector<std::weak_ptr<AudioSource>> sources;
  bool open = false;
  int rate = 44100;
  int channels = 2;
};

Output& Out() {
  static Output out;
  return out;
}

}  // namespace

ResourceResult<std::shared_ptr<AudioClip>> AudioClip::Load(const std::filesystem::path& file) {
  using Result = ResourceResult<std::shared_ptr<AudioClip>>;
  if (file.extension() == ".wav") {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.c_str(), &spec, &buffer, &length) == nullptr) {
      return Result::Fail(ResourceError::kBadFormat,
                          "cannot decode " + file.string() + ": " + SDL_GetError());
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, spec.freq) <
        0) {
      SDL_FreeWAV(buffer);
      return Result::Fail(ResourceError::kBadFormat, "unsupported sound " + file.string());
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
      return Result::Fail(ResourceError::kBadFormat, "cannot convert " + file.string());
    }
    const size_t bytes = cvt.needed != 0 ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return Result::Ok(FromSamples(std::move(samples), spec.freq));
  }
  if (!Audio::available()) {
    return Result::Fail(ResourceError::kUnreadable, "no audio device to decode " + file.string());
  }
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (chunk == nullptr) {
    return Result::Fail(ResourceError::kBadFormat,
                        "cannot decode " + file.string() + ": " + Mix_GetError());
  }
  // The mixer decodes to the device's format: 16-bit at the device's rate and channels.
  const int channels = Out().channels;
  const size_t frames = chunk->alen / sizeof(int16_t) / static_cast<size_t>(channels);
  const auto* in = reinterpret_cast<const int16_t*>(chunk->abuf);
  std::vector<int16_t> samples(frames * 2);
  for (size_t f = 0; f < frames; ++f) {
    samples[f * 2] = in[f * static_cast<size_t>(channels)];
    samples[f * 2 + 1] = in[f * static_cast<size_t>(channels) + (channels > 1 ? 1 : 0)];
  }
  Mix_FreeChunk(chunk);
  return Result::Ok(FromSamples(std::move(samples), Out().rate));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> stereo, int rate) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples_ = std::move(stereo);
  clip->rate_ = rate;
  return clip;
}

// --- AudioSource: every field is shared with the sound thread.

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  std::lock_guard lock(Out().mutex);
  clip_ = std::move(clip);
  playing_ = false;
  position_ = 0;
}

std::shared_ptr<AudioClip> AudioSource::clip() const {
  std::lock_guard lock(Out().mutex);
  return clip_;
}

void AudioSource::Play() {
  std::lock_guard lock(Out().mutex);
  position_ = 0;
  playing_ = Out().open && clip_ != nullptr && clip_->frames() > 0;
}

void AudioSource::Stop() {
  std::lock_guard lock(Out().mutex);
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  std::lock_guard lock(Out().mutex);
  return playing_;
}

void AudioSource::SetLoop(bool loop) {
  std::lock_guard lock(Out().mutex);
  loop_ = loop;
}

bool AudioSource::loop() const {
  std::lock_guard lock(Out().mutex);
  return loop_;
}

void AudioSource::SetMute(bool mute) {
  std::lock_guard lock(Out().mutex);
  mute_ = mute;
}

bool AudioSource::mute() const {
  std::lock_guard lock(Out().mutex);
  return mute_;
}

void AudioSource::SetVolume(float volume) {
  std::lock_guard lock(Out().mutex);
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

float AudioSource::volume() const {
  std::lock_guard lock(Out().mutex);
  return volume_;
}

void AudioSource::SetPitch(float pitch) {
  std::lock_guard lock(Out().mutex);
  pitch_ = std::clamp(pitch, 0.05f, 8.0f);
}

float AudioSource::pitch() const {
  std::lock_guard lock(Out().mutex);
  return pitch_;
}

// --- Audio

void Audio::Mix(void* /*user*/, Uint8* stream, int length) {
  Output& out = Out();
  std::lock_guard lock(out.mutex);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int channels = out.channels;
  const size_t frames =
      static_cast<size_t>(length) / sizeof(int16_t) / static_cast<size_t>(channels);
  for (auto& weak : out.sources) {
    auto source = weak.lock();
    if (!source || !source->playing_ || !source->clip_) {
      continue;
    }
    const AudioClip& clip = *source->clip_;
    const double step = source->pitch_ * clip.rate() / out.rate;
    const float gain = source->mute_ ? 0 : source->volume_;
    const auto& data = clip.samples();
    for (size_t f = 0; f < frames && source->playing_; ++f) {
      const size_t at = static_cast<size_t>(source->position_);
      const float left = data[at * 2] * gain;
      const float right = data[at * 2 + 1] * gain;
      int16_t* frame = samples + f * static_cast<size_t>(channels);
      auto add = [](int16_t* s, float v) {
        *s = static_cast<int16_t>(std::clamp(*s + v, -32768.0f, 32767.0f));
      };
      if (channels == 1) {
        add(frame, (left + right) / 2);
      } else {
        add(frame, left);
        add(frame + 1, right);
      }
      source->position_ += step;
      if (source->position_ >= static_cast<double>(clip.frames())) {
        if (source->loop_) {
          source->position_ = std::fmod(source->position_, static_cast<double>(clip.frames()));
        } else {
          source->playing_ = false;
        }
      }
    }
  }
  out.sources.erase(std::remove_if(out.sources.begin(), out.sources.end(),
                                   [](const std::weak_ptr<AudioSource>& w) { return w.expired(); }),
                    out.sources.end());
}

bool Audio::Open() {
  Output& out = Out();
  if (out.open) {
    return true;
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    EngineLog::Warning(std::string("no audio: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    EngineLog::Warning(std::string("no audio device: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (format != AUDIO_S16SYS || channels < 1) {
    EngineLog::Warning("audio device format not supported; sound is off");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  {
    std::lock_guard lock(out.mutex);
    out.rate = rate;
    out.channels = channels;
    out.open = true;
  }
  Mix_HookMusic(&Audio::Mix, nullptr);
  return true;
}

void Audio::Close() {
  Output& out = Out();
  if (!out.open) {
    return;
  }
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  std::lock_guard lock(out.mutex);
  out.open = false;
  for (auto& weak : out.sources) {
    if (auto s = weak.lock()) {
      s->playing_ = false;
    }
  }
}

bool Audio::available() {
  return Out().open;
}

std::shared_ptr<AudioSource> Audio::CreateSource() {
  auto source = std::make_shared<AudioSource>();
  std::lock_guard lock(Out().mutex);
  Out().sources.push_back(source);
  return source;
}

}  // namespace platform
