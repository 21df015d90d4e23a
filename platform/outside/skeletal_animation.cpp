#include "platform/outside/skeletal_animation.h"

#include <cmath>

namespace platform {

SkeletalAnimation::SkeletalAnimation(std::vector<SkeletalClip> clips) {
  for (auto& clip : clips) {
    clips_[std::move(clip.name)] = clip.duration;
  }
}

bool SkeletalAnimation::SetAnimation(int track, const std::string& name, bool loop) {
  if (!clips_.contains(name)) {
    return false;
  }
  tracks_[track] = TrackEntry{name, loop, 0, false};
  return true;
}

const SkeletalAnimation::TrackEntry* SkeletalAnimation::Current(int track) const {
  const auto found = tracks_.find(track);
  return found == tracks_.end() ? nullptr : &found->second;
}

void SkeletalAnimation::Update(const FrameTime& time) {
  const double delta = time.deltaTime * timeScale_;
  for (auto& [track, entry] : tracks_) {
    const double duration = clips_.at(entry.name);
    entry.time += delta;
    if (entry.time < duration) {
      continue;
    }
    if (entry.loop && duration > 0) {
      entry.time = std::fmod(entry.time, duration);
    } else {
      entry.time = duration;
      entry.complete = true;
    }
  }
}

}  // namespace platform
