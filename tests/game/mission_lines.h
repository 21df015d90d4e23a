#pragma once

#include <vector>

#include "game/mission/mission_config.h"

namespace game_test {

// A mission line of the given key with one stage per target, the last repeatable when asked.
inline game::ClassmissionList Line(double key, std::vector<double> targets,
                                   bool lastRepeated = false) {
  game::ClassmissionList line{key, false, {}};
  for (double target : targets) {
    line.stages.push_back(game::Classstages{target, false, {}});
  }
  line.stages.back().isRepeated = lastRepeated;
  return line;
}

}  // namespace game_test
