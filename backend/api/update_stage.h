#pragma once

#include <cstdint>
#include <functional>

namespace backend {

// The stages of a script check as the game sees them.
enum class UpdateStage : int32_t {
  InfoFetch = 0,
  FileUpdate = 1,
  Complete = 2,
  Fail = 3,
  NeedRestart = 4,
  NeedForceUpdate = 5,
  FailNoLua = 6,
};

using UpdateStageHandler = std::function<void(UpdateStage stage, float progress)>;

}  // namespace backend
