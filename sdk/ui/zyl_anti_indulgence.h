#pragma once

#include "platform/screen/component.h"

namespace platform {
class Button;
class Node;
class Text;
}  // namespace platform

namespace sdk {

// The minors indicator a template may carry (template "ZylAntiIndulgence"): shown while the
// real-name gate applies and the player is not identified or is a minor; its button opens the
// minors panel's information mode. Main thread.
class ZylAntiIndulgence : public platform::Component {
 public:
  static constexpr const char* kTemplate = "ZylAntiIndulgence";

  platform::Button* antiIndulgenceBT = nullptr;
  platform::Node* antiIndulgence = nullptr;
  platform::Text* leftTimeText = nullptr;  // nothing writes it

  void Start() override;
  void Update(const platform::FrameTime& time) override;

  static platform::Node* Build(platform::Node* parent);
};

}  // namespace sdk
