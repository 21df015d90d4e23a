#pragma once

#include <cstdint>

#include "platform/screen/component.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace ui {

// The ring that fills over the next fruit to ripen: a radially filled picture on a faint track.
class RipePercentUI : public platform::Component {
 public:
  platform::Image* perImage = nullptr;

  void BuildRipePercentUI(int32_t /*ft*/) {}
  // The share of the ring drawn, clockwise from the top.
  void UpdateRipePercentUI(float per);
};

RipePercentUI* AddRipePercentUI(platform::Node* parent, const char* name);

}  // namespace ui
