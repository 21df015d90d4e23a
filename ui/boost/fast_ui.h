#pragma once

#include <functional>

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

class TextAdBT;
class TextBT;

// Fast time: for a while every tree ripens several times faster, started as a free use or through
// the reward button, each with its uses left until the next refresh and the countdown to it.
// Until the refresh time is known (the home screen asks for the sync data and calls
// UpdateWithRefrashTime once it is in) the body stays hidden under the busy overlay. The rules
// decide whether a use is left: a greyed button still asks, and a start that waits for its reply
// sends nothing more. Main thread only.
class FastUI : public BaseUI {
 public:
  TextBT* fastFreeBT = nullptr;
  TextAdBT* fastAdBT = nullptr;
  platform::Text* countFreeText = nullptr;
  platform::Text* countAdText = nullptr;
  platform::Text* refreshText = nullptr;
  platform::Text* infoText = nullptr;
  float duration = 0;              // since the texts were last drawn
  std::function<void()> callBack;  // the home screen's reaction to a started fast time

  static constexpr const char* kRefreshLabel = "时间加速刷新时间";

  void Start() override;
  // Shows the panel under the resource bar; callBack runs after a successful start.
  void BuildFastUI(std::function<void()> onStarted);
  // The sync data arrived; only while the panel is shown.
  void UpdateWithRefrashTime(int type) override;
  void Update(const platform::FrameTime& time) override;

 private:
  void UpdateTexts();
  void StartFastTime(bool useAds);
  bool starting_ = false;  // a start waits for its reply
};

platform::Node* BuildFastUITemplate(platform::Node* parent);

}  // namespace ui
