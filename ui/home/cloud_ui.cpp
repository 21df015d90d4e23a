/*
 * Makes, places and moves the clouds behind the plots. CloudUIs works out how many clouds the sky
 * band needs, creates the missing ones from the registered template and scatters them;
 * UpdateClouds then passes the frame's speed factor to the clouds, which drift and wrap on their
 * own. The template must be registered and both offsets set before BuildCloudUIs runs.
 */
#include "ui/home/cloud_ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/sprite.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_static.h"
#include "ui/home/home_sprites.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

// A float drawn uniformly from [low, high].
float Between(float low, float high) {
  return low + (high - low) * sdk::ZylMath::RandomValue();
}

// The placement spreads clouds over the screen's width, the drift wraps at the design width.
constexpr float kDesignPage = 750;

}  // namespace

void CloudUI::BuildCloudUI(int32_t index, float speed) {
  auto sprite = CachedSprite("Prefabs/Sprite/cloud" + std::to_string(index));
  cloudImage->SetSprite(sprite);
  moveSpeed = speed;
  const platform::Vec2 native = sprite != nullptr
                                    ? platform::Vec2{static_cast<float>(sprite->width()),
                                                     static_cast<float>(sprite->height())}
                                    : platform::Vec2{200, 110};
  // One factor for both sides keeps the picture's proportions. The result is stored because the
  // wrap in UpdateCloud needs half the width.
  size = native * Between(0.7f, 1.0f);
  node()->SetSizeDelta(size);
}

void CloudUI::UpdateCloudPos(float x, float y) {
  node()->SetAnchoredPosition({x, y});
}

void CloudUI::UpdateCloud(float scale, int32_t plantCount) {
  const float dt = static_cast<float>(platform::Application::Current().Time().deltaTime);
  platform::Vec2 at = node()->anchoredPosition();
  at.x += dt * moveSpeed * scale;
  // Half the cloud's width is added at both ends so that it jumps while out of sight: with 3 pages
  // and a width of 200 it leaves at 3.5 * 750 + 100 = 2725 and returns at -475.
  if (at.x > (static_cast<float>(plantCount) + 0.5f) * kDesignPage + size.x / 2) {
    at.x = -kDesignPage / 2 - size.x / 2;
  }
  node()->SetAnchoredPosition(at);
}

void CloudUIs::BuildCloudUIs(int32_t count) {
  const float heightUI = sdk::ZylScreen::heightUI();
  const float bottom = offsetTree + offsetCloudBottom + heightUI / 2;
  const float band = std::max(cloudHeightEach, heightUI - bottom);
  // The band is at least one row high, so rows is at least 1 and the division by it below is
  // defined; a band of 500 gives 2 rows.
  const int32_t rows = static_cast<int32_t>(std::floor(band / cloudHeightEach));
  // Stored before the early return, so the wrap distance follows the page count even when no cloud
  // is added.
  plantCount = count;
  const int64_t needed = static_cast<int64_t>(count) * rows;
  if (needed <= 0 || static_cast<int64_t>(cloudList.size()) >= needed) {
    return;
  }
  const float width = sdk::ZylScreen::widthTrue();
  for (int64_t i = 0; i < needed; ++i) {
    if (i >= static_cast<int64_t>(cloudList.size())) {
      platform::Node* view = sdk::ZylStatic::InstantiateToParent(cloudTemplate, node());
      CloudUI* cloud = view != nullptr ? view->GetComponent<CloudUI>() : nullptr;
      if (cloud == nullptr) {
        // The clouds made so far stay in the list, and the next call tries again for the rest.
        return;
      }
      cloud->BuildCloudUI(sdk::ZylMath::RandomRange(0, cloudIndex), Between(5, 25));
      cloudList.push_back(cloud);
    }
    // Integer division fills page after page: with 2 rows, clouds 0 and 1 go to the first page, 2
    // and 3 to the second. Clouds made earlier are placed anew here too.
    cloudList[static_cast<size_t>(i)]->UpdateCloudPos(
        width * static_cast<float>(i / rows) + Between(0, width), bottom + Between(0, band));
  }
}

void CloudUIs::UpdateClouds(float scale) {
  for (CloudUI* cloud : cloudList) {
    cloud->UpdateCloud(scale, plantCount);
  }
}

void RegisterCloudTemplate() {
  EnsureTemplate(kCloudUITemplate, [](platform::Node* parent) {
    platform::Image* image = AddImage(parent, "CloudUI", "", {200, 110});
    auto* cloud = image->node()->AddComponent<CloudUI>();
    cloud->cloudImage = image;
    return image->node();
  });
}

}  // namespace ui
