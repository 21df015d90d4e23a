#pragma once

#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/screen/stage.h"
#include "sdk/zyl_enum.h"

namespace platform {
class Node;
}

namespace ui_test {

// A headless stage (silent sound device) on the given application, with the game's
// translation tables loaded and the language set; on its end the registry, the tweens, the
// sounds and the UI templates are dropped, so the next test starts afresh.
class StageHolder {
 public:
  explicit StageHolder(platform::Application& app,
                       sdk::ZylEnum::LanguageType language = sdk::ZylEnum::LanguageType::En);
  ~StageHolder();
  StageHolder(const StageHolder&) = delete;
  StageHolder& operator=(const StageHolder&) = delete;

  platform::Stage& stage() { return *stage_; }
  platform::Node* canvas() { return stage_->canvas(); }

 private:
  std::unique_ptr<platform::Stage> stage_;
};

// A tap at a node's centre, as the player would: after one frame, a press and release through the
// stage's pointer routing (whatever lies on top there takes it), then one more frame.
void Tap(platform::Application& app, platform::Stage& stage, platform::Node* node);

// The node's text, or "" without one.
std::string TextOf(platform::Node* node);

}  // namespace ui_test
