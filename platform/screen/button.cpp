#include "platform/screen/button.h"

#include <algorithm>

#include "platform/screen/node.h"

namespace platform {

int Button::AddListener(Listener listener) {
  const int id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Button::RemoveListener(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [id](const Entry& e) { return e.id == id; }),
                   listeners_.end());
}

Image* Button::targetImage() const {
  return target_ != nullptr ? target_ : node()->GetComponent<Image>();
}

void Button::ShowAlternate(bool alternate) {
  Image* image = targetImage();
  if (alternate == showingAlternate_ || alternate_ == nullptr || image == nullptr) {
    return;
  }
  std::shared_ptr<Sprite> shown = image->sprite();
  image->SetSprite(alternate_);
  alternate_ = std::move(shown);
  showingAlternate_ = alternate;
}

void Button::OnPointerDown(const PointerEvent& /*e*/) {
  pressed_ = true;
}

void Button::OnPointerUp(const PointerEvent& /*e*/) {
  pressed_ = false;
}

void Button::OnPointerClick(const PointerEvent& /*e*/) {
  if (interactable_) {
    Click();
  }
}

void Button::Click() {
  // A listener may add or remove listeners; run the ones present at the click.
  const std::vector<Entry> current = listeners_;
  for (const Entry& e : current) {
    e.listener();
  }
}

void Button::Update(const FrameTime& /*time*/) {
  Image* image = targetImage();
  if (image == nullptr) {
    return;
  }
  const Color want = !interactable_              ? Color{0.78f, 0.78f, 0.78f, 0.5f}
                     : pressed_ && interactable_ ? Color{0.78f, 0.78f, 0.78f, 1}
                                                 : Color{1, 1, 1, 1};
  image->SetTint(want);
}

unsigned PointerListener::HandledPointerEvents() const {
  return (onDown ? kPointerDown : 0u) | (onUp ? kPointerUp : 0u) | (onClick ? kPointerClick : 0u) |
         (onBeginDrag ? kBeginDrag : 0u) | (onDrag ? kDrag : 0u) | (onEndDrag ? kEndDrag : 0u);
}

PointerListener* PointerListener::Get(Node* node) {
  if (auto* existing = node->GetComponent<PointerListener>()) {
    return existing;
  }
  return node->AddComponent<PointerListener>();
}

}  // namespace platform
