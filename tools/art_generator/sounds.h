#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

constexpr int kSoundRate = 22050;

// Mono 16-bit samples at kSoundRate.
using Samples = std::vector<int16_t>;

// A note: frequency in Hz, length in seconds, a blend of sine and square (0..1), with a short
// attack and an exponential decay.
Samples Note(float frequency, float seconds, float square, float volume);
// Notes one after another.
Samples Sequence(const std::vector<Samples>& parts);
// A looping tune: frequencies of eighth notes (0 for a rest) at the tempo.
Samples Tune(const std::vector<float>& notes, float beatSeconds, float square);
Samples Noise(float seconds, float volume);
Samples MixSamples(const Samples& a, const Samples& b);

bool WriteWav(const std::string& path, const Samples& samples, std::string* error);

}  // namespace art
