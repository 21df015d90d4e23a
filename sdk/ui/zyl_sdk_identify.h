#pragma once

#include <functional>
#include <string>

#include "sdk/ui/zyl_sdk_base.h"
#include "sdk/zyl_sdk_http.h"

namespace platform {
class InputField;
}

namespace sdk {

class ZylLinkText;

// The real-name panel of the China region: name and identity number, checked here and then
// registered with the services server. Its Chinese texts are shown as they stand. Main thread.
class ZylSDKIdentify : public ZylSDKBase {
 public:
  platform::InputField* nameInput = nullptr;
  platform::InputField* idInput = nullptr;
  platform::Button* nextBT = nullptr;
  platform::Text* nextText = nullptr;
  ZylLinkText* identifyText = nullptr;
  std::function<void(bool)> callBack;

  static constexpr const char* kLoadingLabel = "SDK实名认证";
  static constexpr const char* kWrongInput = "请输入正确的姓名和身份证号码";

  // Shows the empty panel; callBack(true) once the player is identified, callBack(false) when
  // the panel is closed. A refusal keeps the panel open with a tip.
  void BuildIdentifyUI(std::function<void(bool)> callback);
  void OnNext();
  // The answer of the registration of the number (trimmed) and name.
  void OnRegistered(ZylSDKHttp::ErrorCode code, const std::string& id, const std::string& name);

  static ZylSDKIdentify* Build(platform::Node* root);
};

}  // namespace sdk
