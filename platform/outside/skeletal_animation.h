#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/screen/component.h"

namespace platform {

// One named animation of a skeleton and its length in seconds.
struct SkeletalClip {
  std::string name;
  double duration = 0;
};

// The stand-in of the skeletal animation runtime: a skeleton knows its clips and plays one per
// track, at its time scale, looping or holding the last pose. It carries no bones and draws
// nothing; what a caller can see is which clip runs where and how far it has come. The same
// component serves the skeletons placed in the scene and those drawn in the UI. Main thread.
class SkeletalAnimation : public Component {
 public:
  struct TrackEntry {
    std::string name;
    bool loop = false;
    double time = 0;  // seconds into the clip
    bool complete = false;
  };

  explicit SkeletalAnimation(std::vector<SkeletalClip> clips);

  // The loop setting that starting an animation uses.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }

  // Starts the named clip from its beginning on the track; a name the skeleton does not have is
  // refused (false) and the track keeps what it plays.
  bool SetAnimation(int track, const std::string& name, bool loop);
  // What the track plays, or null.
  const TrackEntry* Current(int track) const;

  // Advances every track by the frame's scaled time times the time scale.
  void Update(const FrameTime& time) override;

 private:
  std::map<std::string, double> clips_;
  std::map<int, TrackEntry> tracks_;
  bool loop_ = false;
  float timeScale_ = 1;
};

}  // namespace platform
