#pragma once

#include <functional>

#include "sdk/ui/zyl_sdk_base.h"

namespace sdk {

// The minors panel: in its blocked mode it tells a minor that play is closed to them; in its
// information mode it explains the rule. Its Chinese texts are shown as they stand. Main
// thread.
class ZylSDKAntiIndulgence : public ZylSDKBase {
 public:
  platform::Text* infoText = nullptr;
  platform::Button* identifyBT = nullptr;
  platform::Text* identifyText = nullptr;
  platform::Button* cancelBT = nullptr;
  platform::Text* cancelText = nullptr;
  std::function<void()> callback;

  static constexpr const char* kBlockedInfo =
      "1.您当前是未成年用户。\n\n2.为保护未成年人身心健康，未满18周岁的用户将无法使用游戏服务。";
  static constexpr const char* kRuleInfo =
      "1.身份证号码是作为防沉迷系统判定的唯一标准。\n2.为保护未成年人身心健康，未满18周岁的用户将"
      "无法使用游戏服务。";

  // A minor kept out: back runs on the cancel button.
  void BuildAntiIndulgenceUI(std::function<void()> back);
  // The rule: done(true) runs on the cancel button; the identify button shows while the player
  // is not identified.
  void BuildAntiIndulgenceUI(std::function<void(bool)> done);

  static ZylSDKAntiIndulgence* Build(platform::Node* root);

 private:
  void Fill(bool blocked);
};

}  // namespace sdk
