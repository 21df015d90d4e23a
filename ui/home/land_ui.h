#pragma once

#include <cstdint>

#include "platform/screen/component.h"

namespace ui {

class TreeUI;

// A land cell of a plot, kept with the plot's list of cells; no plot creates one.
class LandUI : public platform::Component {
 public:
  int32_t landIndex = 0;
  TreeUI* treeUI = nullptr;

  void BuildLandUI(int32_t index) { landIndex = index; }
};

}  // namespace ui
