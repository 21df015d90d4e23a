#pragma once

#include <vector>

#include "platform/screen/component.h"
#include "sdk/zyl_enum.h"
#include "sdk/zyl_sdk.h"

namespace platform {
class Button;
class Node;
class Text;
}  // namespace platform

namespace sdk {

// One row of the account centre showing a bound login, or of the zone list showing a zone
// (template "ZylSDKLinkBT"): the login type's icon or none, the text, the change button and the
// in-use mark. Main thread.
class ZylSDKLinkBT : public platform::Component {
 public:
  static constexpr const char* kTemplate = "ZylSDKLinkBT";

  platform::Button* changeBT = nullptr;
  platform::Text* changeText = nullptr;
  platform::Text* infoText = nullptr;
  // One icon per login type, in the order Phone, Wechat, Google, Facebook, Email.
  std::vector<platform::Node*> iconList;
  platform::Node* currentImage = nullptr;

  // A bound login: its icon and text; only a phone login can be changed here.
  void BuildLinkBT(ZylSDK::LoginType lt, const std::string& linkInfo);
  // A zone: its name, the in-use mark for the environment in force, else the change button.
  void BuildServerChange(ZylEnum::ServerType st);

  static platform::Node* Build(platform::Node* parent);
  // Registers the template when it is missing.
  static void RegisterTemplate();
};

}  // namespace sdk
