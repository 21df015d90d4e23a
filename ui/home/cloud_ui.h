#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace ui {

// One cloud behind the strip of plots, drifting to the right and re-entering from the left.
class CloudUI : public platform::Component {
 public:
  platform::Image* cloudImage = nullptr;
  float moveSpeed = 0;  // units per second
  platform::Vec2 size;

  // Picture "Prefabs/Sprite/cloud" + index, at 0.7 to 1 of its size, drifting at speed.
  void BuildCloudUI(int32_t index, float speed);
  void UpdateCloudPos(float x, float y);
  // One frame of drift (the frame's time), scale times the speed; past the last of plantCount
  // pages of 750 units it re-enters left of the first.
  void UpdateCloud(float scale, int32_t plantCount);
};

// The clouds of the home screen: rows of clouds in the sky band over every page, reused.
class CloudUIs : public platform::Component {
 public:
  static constexpr float cloudHeightEach = 200;  // one row of clouds
  // How many cloud pictures there are ("Prefabs/Sprite/cloud0" to "cloud4").
  static constexpr int32_t cloudIndex = 5;

  std::string cloudTemplate;
  std::vector<CloudUI*> cloudList;
  int32_t plantCount = 0;
  // Where the sky band starts and how wide a page is, from the home screen's layout.
  float offsetTree = 0;
  float offsetCloudBottom = 0;

  // Enough clouds for plantCount pages, placed at random in the sky band; existing clouds keep
  // their places, and nothing changes when there are enough already.
  void BuildCloudUIs(int32_t count);
  void UpdateClouds(float scale);
};

constexpr const char* kCloudUITemplate = "Prefabs/UI/CloudUI";
void RegisterCloudTemplate();

}  // namespace ui
