#include "tools/art_generator/sounds.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace art {

Samples Note(float frequency, float seconds, float square, float volume) {
  const int count = static_cast<int>(seconds * kSoundRate);
  Samples out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSoundRate;
    const float phase = std::fmod(t * frequency, 1.0f);
    const float sine = std::sin(phase * 6.2831853f);
    const float sq = phase < 0.5f ? 1.0f : -1.0f;
    const float attack = std::min(1.0f, t / 0.005f);
    const float decay = std::exp(-3.0f * t / seconds);
    const float release = std::min(1.0f, (seconds - t) / 0.01f);
    const float v = (sine * (1 - square) + sq * square * 0.6f) * attack * decay * release * volume;
    out[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32000);
  }
  return out;
}

Samples Sequence(const std::vector<Samples>& parts) {
  Samples out;
  for (const auto& p : parts) {
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

Samples Tune(const std::vector<float>& notes, float beatSeconds, float square) {
  std::vector<Samples> parts;
  for (float f : notes) {
    parts.push_back(f > 0 ? Note(f, beatSeconds, square, 0.35f)
                          : Samples(static_cast<size_t>(beatSeconds * kSoundRate), 0));
  }
  return Sequence(parts);
}

Samples Noise(float seconds, float volume) {
  const int count = static_cast<int>(seconds * kSoundRate);
  Samples out(static_cast<size_t>(count));
  unsigned seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float n = static_cast<float>((seed >> 16) & 0x7fff) / 16384.0f - 1;
    const float env = std::exp(-5.0f * static_cast<float>(i) / static_cast<float>(count));
    out[static_cast<size_t>(i)] = static_cast<int16_t>(n * env * volume * 32000);
  }
  return out;
}

Samples MixSamples(const Samples& a, const Samples& b) {
  Samples out(std::max(a.size(), b.size()), 0);
  for (size_t i = 0; i < out.size(); ++i) {
    const int v = (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    out[i] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
  }
  return out;
}

bool WriteWav(const std::string& path, const Samples& samples, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    }
  };
  auto u16 = [&out](uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSoundRate);
  u32(kSoundRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t s : samples) {
    u16(static_cast<uint16_t>(s));
  }
  if (!out) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace art
