#include "platform/screen/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/screen/graphic.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265f;

std::vector<TweenPtr>& Running() {
  static std::vector<TweenPtr> running;
  return running;
}

class ValueTween : public Tween {
 public:
  ValueTween(std::function<std::array<float, 4>()> get,
             std::function<void(const std::array<float, 4>&)> set, std::array<float, 4> to,
             float duration)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)), to_(to) {}

 protected:
  void Begin() override { from_ = get_(); }
  void Apply(float eased) override {
    std::array<float, 4> v{};
    for (size_t i = 0; i < 4; ++i) {
      v[i] = from_[i] + (to_[i] - from_[i]) * eased;
    }
    set_(v);
  }

 private:
  std::function<std::array<float, 4>()> get_;
  std::function<void(const std::array<float, 4>&)> set_;
  std::array<float, 4> to_;
  std::array<float, 4> from_{};
};

// Offsets from the start value at evenly spaced points, interpolated, ending at zero.
class ShakeTween : public Tween {
 public:
  ShakeTween(std::function<std::array<float, 4>()> get,
             std::function<void(const std::array<float, 4>&)> set, float duration, float strength,
             int vibrato, float randomness, bool fadeOut)
      : Tween(duration), get_(std::move(get)), set_(std::move(set)) {
    ease_ = Ease::Linear;
    const int points =
        std::max(2, static_cast<int>(std::round(static_cast<float>(vibrato) * duration)));
    // A fixed seed keeps runs reproducible.
    unsigned seed = 0x9E3779B9u;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    float angle = next() * 2 * kPi;
    offsets_.push_back({0, 0});
    for (int k = 1; k < points; ++k) {
      const float fade = fadeOut ? 1 - static_cast<float>(k) / static_cast<float>(points) : 1;
      angle += kPi + (next() * 2 - 1) * randomness * kPi / 180;
      offsets_.push_back({std::cos(angle) * strength * fade, std::sin(angle) * strength * fade});
    }
    offsets_.push_back({0, 0});
  }

 protected:
  void Begin() override { origin_ = get_(); }
  void Apply(float t) override {
    const float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(offsets_.size() - 1);
    const size_t i = std::min(static_cast<size_t>(f), offsets_.size() - 2);
    const float k = f - static_cast<float>(i);
    const Vec2 o = offsets_[i] * (1 - k) + offsets_[i + 1] * k;
    std::array<float, 4> v = origin_;
    v[0] += o.x;
    v[1] += o.y;
    set_(v);
  }

 private:
  std::function<std::array<float, 4>()> get_;
  std::function<void(const std::array<float, 4>&)> set_;
  std::vector<Vec2> offsets_;
  std::array<float, 4> origin_{};
};

TweenPtr Make(TweenPtr tween, Node* target) {
  tween->SetTarget(target);
  Tweens::Add(tween);
  return tween;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float s = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InFlash:
      return t * t;
    case Ease::OutQuad:
    case Ease::OutFlash:
      return 1 - (1 - t) * (1 - t);
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
  }
  return t;
}

bool Tween::TargetDead() const {
  if (!hasTarget_) {
    return false;
  }
  Node* n = target_.Get();
  return n == nullptr || n->destroyPending();
}

void Tween::EnsureBegun() {
  if (!begun_) {
    begun_ = true;
    Begin();
  }
}

void Tween::Kill(bool complete) {
  if (dead_) {
    return;
  }
  if (complete) {
    EnsureBegun();
    Apply(Evaluate(ease_, 1));
    Finish();
    return;
  }
  dead_ = true;
}

void Tween::Finish() {
  dead_ = true;
  if (onComplete_) {
    auto callback = std::move(onComplete_);
    onComplete_ = nullptr;
    callback();
  }
}

void Tween::Advance(float dt) {
  if (dead_) {
    return;
  }
  if (TargetDead()) {
    dead_ = true;
    return;
  }
  elapsed_ += dt;
  if (elapsed_ < delay_) {
    return;
  }
  EnsureBegun();
  const float local = elapsed_ - delay_;
  if (duration_ <= 0) {
    Apply(Evaluate(ease_, 1));
    Finish();
    return;
  }
  int loop = static_cast<int>(local / duration_);
  if (loops_ >= 0 && loop >= std::max(1, loops_)) {
    const bool backwards = loopType_ == LoopType::Yoyo && (std::max(1, loops_) % 2 == 0);
    if (loopIndex_ != std::max(1, loops_) - 1) {
      loopIndex_ = std::max(1, loops_) - 1;
      if (!backwards) {
        Rewind();
      }
    }
    Apply(Evaluate(ease_, backwards ? 0.0f : 1.0f));
    Finish();
    return;
  }
  while (loopIndex_ < loop) {
    // Finish the loop that passed, then start the next from its beginning.
    const bool backwards = loopType_ == LoopType::Yoyo && loopIndex_ % 2 == 1;
    Apply(Evaluate(ease_, backwards ? 0.0f : 1.0f));
    ++loopIndex_;
    if (loopType_ == LoopType::Restart) {
      Rewind();
    }
  }
  float phase = (local - static_cast<float>(loop) * duration_) / duration_;
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) {
    phase = 1 - phase;
  }
  Apply(Evaluate(ease_, phase));
}

std::shared_ptr<Sequence> Sequence::Create() {
  auto s = std::shared_ptr<Sequence>(new Sequence());
  Tweens::Add(s);
  return s;
}

Sequence& Sequence::Append(const TweenPtr& tween) {
  tween->nested_ = true;
  lastStart_ = duration_;
  items_.push_back({duration_, tween, nullptr, false});
  duration_ += tween->delay_ + tween->duration_;
  return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
  tween->nested_ = true;
  items_.push_back({lastStart_, tween, nullptr, false});
  duration_ = std::max(duration_, lastStart_ + tween->delay_ + tween->duration_);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  duration_ += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  items_.push_back({duration_, nullptr, std::move(callback), false});
  return *this;
}

bool Sequence::TargetDead() const {
  if (Tween::TargetDead()) {
    return true;
  }
  for (const Item& item : items_) {
    if (item.tween && item.tween->TargetDead()) {
      return true;
    }
  }
  return false;
}

void Sequence::Rewind() {
  for (Item& item : items_) {
    item.done = false;
  }
}

void Sequence::Apply(float eased) {
  const float time = eased * duration_;
  // Items run in timeline order, so a later part begins from where an earlier one ended.
  for (Item& item : items_) {
    if (time < item.start || (item.done && item.callback)) {
      continue;
    }
    if (item.callback) {
      item.done = true;
      item.callback();
      continue;
    }
    Tween& t = *item.tween;
    const float local = time - item.start - t.delay_;
    if (local < 0) {
      continue;
    }
    if (item.done) {
      continue;
    }
    t.EnsureBegun();
    const float phase = t.duration_ > 0 ? std::min(1.0f, local / t.duration_) : 1.0f;
    t.Apply(Evaluate(t.ease_, phase));
    if (phase >= 1) {
      item.done = true;
      if (t.onComplete_) {
        t.onComplete_();
      }
    }
  }
}

void Tweens::Add(const TweenPtr& tween) {
  Running().push_back(tween);
}

void Tweens::Update(float dt) {
  // Tweens made during the update start in the next one.
  std::vector<TweenPtr> current = Running();
  for (const TweenPtr& t : current) {
    if (!t->nested_) {
      t->Advance(dt);
    }
  }
  auto& running = Running();
  running.erase(std::remove_if(running.begin(), running.end(),
                               [](const TweenPtr& t) { return t->dead_ || t->nested_; }),
                running.end());
}

void Tweens::KillAll() {
  for (const TweenPtr& t : Running()) {
    t->dead_ = true;
  }
  Running().clear();
}

int Tweens::ActiveCount() {
  return static_cast<int>(std::count_if(Running().begin(), Running().end(), [](const TweenPtr& t) {
    return !t->dead_ && !t->nested_;
  }));
}

TweenPtr Tweens::Values(std::function<std::array<float, 4>()> get,
                        std::function<void(const std::array<float, 4>&)> set,
                        std::array<float, 4> to, float duration, Node* target) {
  return Make(std::make_shared<ValueTween>(std::move(get), std::move(set), to, duration), target);
}

TweenPtr Tweens::AnchorPos(Node* node, Vec2 to, float duration) {
  return Values(
      [node] {
        return std::array<float, 4>{node->anchoredPosition().x, node->anchoredPosition().y, 0, 0};
      },
      [node](const std::array<float, 4>& v) {
        node->SetAnchoredPosition({v[0], v[1]});
      },
      {to.x, to.y, 0, 0}, duration, node);
}

TweenPtr Tweens::LocalMove(Node* node, Vec2 to, float duration) {
  return Values(
      [node] {
        return std::array<float, 4>{node->localPosition().x, node->localPosition().y, 0, 0};
      },
      [node](const std::array<float, 4>& v) {
        node->SetLocalPosition({v[0], v[1]});
      },
      {to.x, to.y, 0, 0}, duration, node);
}

TweenPtr Tweens::Scale(Node* node, Vec3 to, float duration) {
  return Values(
      [node] {
        const Vec3 s = node->localScale();
        return std::array<float, 4>{s.x, s.y, s.z, 0};
      },
      [node](const std::array<float, 4>& v) {
        node->SetLocalScale({v[0], v[1], v[2]});
      },
      {to.x, to.y, to.z, 0}, duration, node);
}

TweenPtr Tweens::Rotate(Node* node, float degrees, float duration) {
  return Values(
      [node] {
        return std::array<float, 4>{node->rotation(), 0, 0, 0};
      },
      [node](const std::array<float, 4>& v) { node->SetRotation(v[0]); }, {degrees, 0, 0, 0},
      duration, node);
}

TweenPtr Tweens::SizeDelta(Node* node, Vec2 to, float duration) {
  return Values(
      [node] {
        return std::array<float, 4>{node->sizeDelta().x, node->sizeDelta().y, 0, 0};
      },
      [node](const std::array<float, 4>& v) {
        node->SetSizeDelta({v[0], v[1]});
      },
      {to.x, to.y, 0, 0}, duration, node);
}

TweenPtr Tweens::ColorTo(Graphic* graphic, Color to, float duration) {
  return Values(
      [graphic] {
        const Color c = graphic->color();
        return std::array<float, 4>{c.r, c.g, c.b, c.a};
      },
      [graphic](const std::array<float, 4>& v) {
        graphic->SetColor({v[0], v[1], v[2], v[3]});
      },
      {to.r, to.g, to.b, to.a}, duration, graphic->node());
}

TweenPtr Tweens::Fade(Graphic* graphic, float alpha, float duration) {
  return Values(
      [graphic] {
        return std::array<float, 4>{graphic->color().a, 0, 0, 0};
      },
      [graphic](const std::array<float, 4>& v) { graphic->SetAlpha(v[0]); }, {alpha, 0, 0, 0},
      duration, graphic->node());
}

TweenPtr Tweens::ShakeScale(Node* node, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut) {
  return Make(std::make_shared<ShakeTween>(
                  [node] {
                    const Vec3 s = node->localScale();
                    return std::array<float, 4>{s.x, s.y, s.z, 0};
                  },
                  [node](const std::array<float, 4>& v) {
                    node->SetLocalScale({v[0], v[1], v[2]});
                  },
                  duration, strength, vibrato, randomness, fadeOut),
              node);
}

TweenPtr Tweens::ShakePosition(Node* node, float duration, float strength, int vibrato,
                               float randomness, bool fadeOut) {
  return Make(std::make_shared<ShakeTween>(
                  [node] {
                    return std::array<float, 4>{node->anchoredPosition().x,
                                                node->anchoredPosition().y, 0, 0};
                  },
                  [node](const std::array<float, 4>& v) {
                    node->SetAnchoredPosition({v[0], v[1]});
                  },
                  duration, strength, vibrato, randomness, fadeOut),
              node);
}

}  // namespace platform
