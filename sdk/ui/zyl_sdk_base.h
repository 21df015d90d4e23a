#pragma once

#include <string>

#include "platform/screen/node.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

namespace sdk {

// The base of every SDK panel: a back and a close button and a title, set by the template
// where the panel has them (else nullptr). Show first hides every other SDK panel, so exactly
// one is visible at a time. Main thread.
class ZylSDKBase : public platform::Component {
 public:
  platform::Button* backBT = nullptr;
  platform::Button* closeBT = nullptr;
  platform::Text* titleText = nullptr;

  virtual void Show();
  virtual void Hide();

  // The panel's frame in the template: a centred picture of the given size holding the title.
  // sprite names the SDK picture drawn at exactly that size.
  platform::Node* BuildFrame(const std::string& sprite, float height, bool withTitle);
  // A back button at the frame's top left.
  void BuildBack(platform::Node* frame);

  static constexpr float kFrameWidth = 640;
};

// A handle on a panel that a reply resolves before it touches the panel: nullptr once the
// panel's node is destroyed (the SDK's layer went with its canvas).
template <class T>
class PanelHandle {
 public:
  explicit PanelHandle(T* panel) : node_(panel->node()->ref()) {}
  T* Get() const {
    platform::Node* node = node_.Get();
    return node != nullptr ? node->template GetComponent<T>() : nullptr;
  }

 private:
  platform::NodeRef node_;
};

}  // namespace sdk
