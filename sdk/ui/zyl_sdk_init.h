#pragma once

#include <map>

#include "sdk/ui/zyl_sdk_base.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"

namespace platform {
class Image;
}

namespace sdk {

class ZylLinkText;

// One login button of the login panel (template "ZylSDKLoginBT").
class ZylSDKLoginBT : public platform::Component {
 public:
  static constexpr const char* kTemplate = "ZylSDKLoginBT";
  platform::Button* button = nullptr;
  platform::Text* titleText = nullptr;
  static platform::Node* Build(platform::Node* parent);
};

// The login panel: the guest entry, one button per login kind that is offered, the stored
// account's id, start and switch for a full account, log-out for a guest, and the agreement
// tick (ticked again at every Show). Its height is max(600, n x 100 + 300) for n buttons shown.
class ZylSDKInit : public ZylSDKBase {
 public:
  platform::Text* logoText = nullptr;
  platform::Button* guestBT = nullptr;
  platform::Text* guestText = nullptr;
  platform::Button* startBT = nullptr;
  platform::Text* startText = nullptr;
  platform::Button* switchBT = nullptr;
  platform::Text* switchText = nullptr;
  platform::Button* logoutBT = nullptr;
  platform::Text* logoutText = nullptr;
  platform::Button* agreeBT = nullptr;
  ZylLinkText* agreeText = nullptr;
  platform::Node* agreeImage = nullptr;
  platform::Text* guestIDText = nullptr;
  platform::Node* loginBTParent = nullptr;

  bool isAgree = false;
  std::map<ZylSDK::LoginType, ZylSDKLoginBT*> loginDic;

  static constexpr const char* kGuestLabel = "SDK获取游客账号";

  void BuildInitUI();
  void Show() override;
  // With the agreement ticked, ZylSDK::LoginWithType; without it the tip "sdkAgreementTip".
  void LoginWithType(ZylSDK::LoginType lt);
  // The reply of the guest-account request.
  void tokenResult(ZylSDKHttp::HttpCode code, const Json& reply);

  float ContentHeight() const;
  static ZylSDKInit* Build(platform::Node* root);

 private:
  void OnGuest();
  void OnLogout();
  void SetHeight(float height);
  platform::Node* content_ = nullptr;
};

}  // namespace sdk
