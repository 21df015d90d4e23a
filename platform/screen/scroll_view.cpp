#include "platform/screen/scroll_view.h"

#include <cmath>

namespace platform {
namespace {

// The content's rectangle in the viewport's local space (the content is its child).
Rect ContentRect(const Node* content) {
  const Rect r = content->rect();
  const Vec2 p = content->localPosition();
  return {p.x + r.x, p.y + r.y, r.width, r.height};
}

}  // namespace

Vec2 ScrollView::ClampOffset() const {
  if (content == nullptr) {
    return {};
  }
  const Rect view = View()->rect();
  const Rect c = ContentRect(content);
  Vec2 offset{};
  if (c.width <= view.width) {
    offset.x = view.x - c.x;  // left aligned
  } else if (c.x > view.x) {
    offset.x = view.x - c.x;
  } else if (c.xMax() < view.xMax()) {
    offset.x = view.xMax() - c.xMax();
  }
  if (c.height <= view.height) {
    offset.y = view.yMax() - c.yMax();  // top aligned
  } else if (c.yMax() < view.yMax()) {
    offset.y = view.yMax() - c.yMax();
  } else if (c.y > view.y) {
    offset.y = view.y - c.y;
  }
  if (!horizontal) {
    offset.x = 0;
  }
  if (!vertical) {
    offset.y = 0;
  }
  return offset;
}

Vec2 ScrollView::normalizedPosition() const {
  if (content == nullptr) {
    return {};
  }
  const Rect view = View()->rect();
  const Rect c = ContentRect(content);
  const float spanX = c.width - view.width;
  const float spanY = c.height - view.height;
  return {spanX > 0 ? (view.x - c.x) / spanX : 0, spanY > 0 ? (view.y - c.y) / spanY : 0};
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
  if (content == nullptr) {
    return;
  }
  const Rect view = View()->rect();
  const Rect c = ContentRect(content);
  Vec2 pos = content->anchoredPosition();
  if (horizontal && c.width > view.width) {
    pos.x += (view.x - p.x * (c.width - view.width)) - c.x;
  }
  if (vertical && c.height > view.height) {
    pos.y += (view.y - p.y * (c.height - view.height)) - c.y;
  }
  content->SetAnchoredPosition(pos);
  ReportIfMoved();
}

void ScrollView::Start() {
  if (content != nullptr) {
    lastPosition_ = content->anchoredPosition();
  }
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
  if (content == nullptr) {
    return;
  }
  if (lastPosition_.x > 1e29f) {
    lastPosition_ = content->anchoredPosition();
  }
  dragging_ = true;
  velocity_ = {};
  pointerStart_ = View()->WorldToLocal(e.pressPosition);
  contentStart_ = content->anchoredPosition();
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!dragging_ || content == nullptr) {
    return;
  }
  const Vec2 local = View()->WorldToLocal(e.position);
  const Vec2 moved = local - pointerStart_;
  Vec2 pos = contentStart_;
  if (horizontal) {
    pos.x += moved.x;
  }
  if (vertical) {
    pos.y += moved.y;
  }
  const Vec2 before = content->anchoredPosition();
  content->SetAnchoredPosition(pos);
  const Vec2 offset = ClampOffset();
  if (movement == Movement::Clamped) {
    content->SetAnchoredPosition(pos + offset);
  } else {
    // Past an edge the content follows ever less: at most one view size for any pull.
    const Rect view = View()->rect();
    auto rubber = [](float over, float size) {
      if (over == 0 || size <= 0) {
        return 0.0f;
      }
      const float stretched = (1 - 1 / (std::fabs(over) * 0.55f / size + 1)) * size;
      return over > 0 ? stretched : -stretched;
    };
    content->SetAnchoredPosition({pos.x + offset.x + rubber(-offset.x, view.width),
                                  pos.y + offset.y + rubber(-offset.y, view.height)});
  }
  dragDelta_ = content->anchoredPosition() - before;
  ReportIfMoved();
}

void ScrollView::OnEndDrag(const PointerEvent& /*e*/) {
  dragging_ = false;
}

void ScrollView::Update(const FrameTime& time) {
  if (content == nullptr) {
    return;
  }
  const float dt = static_cast<float>(time.unscaledDeltaTime);
  if (dragging_) {
    if (dt > 0) {
      // Velocity follows the drag, smoothed over the last frames.
      const Vec2 frameVelocity = dragDelta_ * (1 / dt);
      velocity_ = velocity_ * 0.5f + frameVelocity * 0.5f;
    }
    dragDelta_ = {};
  } else if (inertia && dt > 0 && (velocity_.x != 0 || velocity_.y != 0)) {
    velocity_ = velocity_ * std::pow(decelerationRate, dt);
    if (velocity_.Length() < 1) {
      velocity_ = {};
    }
    Vec2 pos = content->anchoredPosition() + velocity_ * dt;
    content->SetAnchoredPosition(pos);
    const Vec2 offset = ClampOffset();
    if (offset.x != 0) {
      velocity_.x = 0;
    }
    if (offset.y != 0) {
      velocity_.y = 0;
    }
  } else if (!inertia) {
    velocity_ = {};
  }
  // Outside the bounds (after a stretch, a change of size or a move by code) it goes back:
  // at once when clamped, with a spring when elastic.
  if (!dragging_) {
    Vec2 offset = ClampOffset();
    if (movement == Movement::Elastic && dt > 0) {
      const float keep = std::exp(-dt / std::max(0.01f, elasticity * 0.5f));
      for (float* axis : {&offset.x, &offset.y}) {
        if (std::fabs(*axis) * keep >= 0.5f) {
          *axis *= 1 - keep;
        }
      }
    }
    if (offset.x != 0 || offset.y != 0) {
      content->SetAnchoredPosition(content->anchoredPosition() + offset);
    }
  }
  ReportIfMoved();
}

void ScrollView::ReportIfMoved() {
  const Vec2 pos = content->anchoredPosition();
  if (pos == lastPosition_) {
    return;
  }
  lastPosition_ = pos;
  if (onValueChanged) {
    onValueChanged(normalizedPosition());
  }
}

}  // namespace platform
