#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/screen/geometry.h"
#include "platform/screen/node.h"

namespace platform {

class Graphic;

// Easing curves. The flash curves of one flash are the quadratic ones: out-flash decelerates,
// in-flash accelerates. Back curves overshoot by the usual 1.70158.
enum class Ease { Linear, OutQuad, InFlash, OutFlash, InBack, OutBack, InOutSine };
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

// An animation of values over a duration, stepped by the tween manager once per frame with the
// frame time. It starts by itself in the next update after creation, reads its start values
// when it begins (after its delay), and runs its completion once when it ends. A tween bound to
// a node dies silently (no completion) when that node is destroyed. Main thread only.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;

  Tween& SetEase(Ease ease) {
    ease_ = ease;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  // loops -1 repeats without end.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart) {
    loops_ = loops;
    loopType_ = type;
    return *this;
  }
  Tween& OnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
    return *this;
  }
  Tween& SetTarget(Node* node) {
    target_ = node != nullptr ? node->ref() : NodeRef();
    hasTarget_ = node != nullptr;
    return *this;
  }

  // Stops the tween; with complete, it first jumps to its end and runs its completion.
  void Kill(bool complete = false);
  bool active() const { return !dead_; }
  float duration() const { return duration_; }

  // Advances by dt seconds (the manager calls it; tests may too).
  void Advance(float dt);

 protected:
  explicit Tween(float duration) : duration_(duration) {}
  virtual void Begin() {}
  virtual void Apply(float eased) = 0;
  virtual void Rewind() {}
  virtual bool TargetDead() const;
  Ease ease_ = Ease::OutQuad;

 private:
  friend class Sequence;
  friend class Tweens;
  void Finish();
  void EnsureBegun();

  float duration_;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  std::function<void()> onComplete_;
  NodeRef target_;
  bool hasTarget_ = false;
  float elapsed_ = 0;
  int loopIndex_ = 0;
  bool begun_ = false;
  bool dead_ = false;
  bool nested_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// Tweens placed on a timeline: Append after what is there, Join alongside the last appended,
// intervals and callbacks. Its ease is linear; each part keeps its own.
class Sequence : public Tween {
 public:
  static std::shared_ptr<Sequence> Create();
  Sequence& Append(const TweenPtr& tween);
  Sequence& Join(const TweenPtr& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);

 protected:
  Sequence() : Tween(0) { ease_ = Ease::Linear; }
  void Apply(float eased) override;
  void Rewind() override;
  bool TargetDead() const override;

 private:
  struct Item {
    float start = 0;
    TweenPtr tween;
    std::function<void()> callback;
    bool done = false;
  };
  std::vector<Item> items_;
  float lastStart_ = 0;
};

// The set of running tweens.
class Tweens {
 public:
  static void Update(float dt);
  static void KillAll();
  static int ActiveCount();
  static void Add(const TweenPtr& tween);

  // Tweens of a node's rectangle, towards the given end value over the duration.
  static TweenPtr AnchorPos(Node* node, Vec2 to, float duration);
  static TweenPtr LocalMove(Node* node, Vec2 to, float duration);
  static TweenPtr Scale(Node* node, Vec3 to, float duration);
  static TweenPtr Scale(Node* node, float to, float duration) {
    return Scale(node, Vec3{to, to, to}, duration);
  }
  static TweenPtr Rotate(Node* node, float degrees, float duration);
  static TweenPtr SizeDelta(Node* node, Vec2 to, float duration);
  // Colour and alpha of a graphic.
  static TweenPtr ColorTo(Graphic* graphic, Color to, float duration);
  static TweenPtr Fade(Graphic* graphic, float alpha, float duration);
  // Shakes the scale (or the anchored position) around its start and returns to it: vibrato
  // moves per second, each within randomness degrees of turning back, fading out if asked.
  static TweenPtr ShakeScale(Node* node, float duration, float strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  static TweenPtr ShakePosition(Node* node, float duration, float strength, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);
  // Any values: get reads the start, set writes each step.
  static TweenPtr Values(std::function<std::array<float, 4>()> get,
                         std::function<void(const std::array<float, 4>&)> set,
                         std::array<float, 4> to, float duration, Node* target);
};

}  // namespace platform
