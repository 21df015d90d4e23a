#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/screen/image.h"

namespace platform {

// A clickable control: listeners run on click while it is interactable. It tints its target
// image (by default the image on its own node) while pressed or not interactable. The pointer
// hooks are virtual so that a button with more events (long touch) can extend them.
class Button : public Component {
 public:
  using Listener = std::function<void()>;

  // Returns an id for RemoveListener.
  int AddListener(Listener listener);
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  Image* targetImage() const;
  void SetTargetImage(Image* image) { target_ = image; }
  // True from a press on the button until its release (or a drag taken elsewhere).
  bool IsPressed() const { return pressed_; }
  // A second look (a greyed or switched state): ShowAlternate swaps the target image's sprite
  // with it, so that showing the normal look again swaps back.
  void SetAlternateSprite(std::shared_ptr<Sprite> sprite) { alternate_ = std::move(sprite); }
  bool hasAlternateSprite() const { return alternate_ != nullptr; }
  bool showingAlternate() const { return showingAlternate_; }
  void ShowAlternate(bool alternate);

  unsigned HandledPointerEvents() const override {
    return kPointerDown | kPointerUp | kPointerClick;
  }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnPointerClick(const PointerEvent& e) override;
  void Update(const FrameTime& time) override;

  // Runs the listeners (a click from code).
  void Click();

 private:
  struct Entry {
    int id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
  bool interactable_ = true;
  bool pressed_ = false;
  Image* target_ = nullptr;
  std::shared_ptr<Sprite> alternate_;
  bool showingAlternate_ = false;
};

// Forwards pointer events of its node to callbacks; an empty slot ignores its event (and does
// not take it, so it passes to the parents).
class PointerListener : public Component {
 public:
  using Handler = std::function<void(Node* node, const PointerEvent& e)>;
  Handler onDown, onUp, onClick, onBeginDrag, onDrag, onEndDrag;

  unsigned HandledPointerEvents() const override;
  void OnPointerDown(const PointerEvent& e) override { Run(onDown, e); }
  void OnPointerUp(const PointerEvent& e) override { Run(onUp, e); }
  void OnPointerClick(const PointerEvent& e) override { Run(onClick, e); }
  void OnBeginDrag(const PointerEvent& e) override { Run(onBeginDrag, e); }
  void OnDrag(const PointerEvent& e) override { Run(onDrag, e); }
  void OnEndDrag(const PointerEvent& e) override { Run(onEndDrag, e); }

  // The node's listener, added when it has none.
  static PointerListener* Get(Node* node);

 private:
  void Run(const Handler& h, const PointerEvent& e) {
    if (h) {
      Handler copy = h;  // the handler may replace itself
      copy(node(), e);
    }
  }
};

}  // namespace platform
