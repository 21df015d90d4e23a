#pragma once

#include <map>
#include <string>

#include "sdk/ui/zyl_sdk_base.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {

class ZylSDKLinkBT;
class ZylSDKLoginBT;

// The account centre: the account id, one row per offered login type (bind it, or show the
// bound login), and the buttons to bind a guest, switch account, change zone, pass the
// real-name check and log out. Its height is 600 for a guest, else max(600, n x 100 + 300) for
// n offered types. Main thread.
//   1. views, 2. building, 3. buttons, 4. the template
class ZylSDKAccount : public ZylSDKBase {
 public:
  // ---- 1. views set by the template
  platform::Text* accountText = nullptr;
  platform::Button* linkBT = nullptr;
  platform::Text* linkText = nullptr;
  platform::Button* identifyBT = nullptr;
  platform::Text* identifyText = nullptr;
  platform::Button* switchBT = nullptr;
  platform::Text* switchText = nullptr;
  platform::Button* switchServerBT = nullptr;
  platform::Text* switchServerText = nullptr;
  platform::Button* logoutBT = nullptr;
  platform::Text* logoutText = nullptr;
  std::string linkBTTemplate;    // a bind row, whose component is a ZylSDKLoginBT
  std::string linkedBTTemplate;  // a bound row, a ZylSDKLinkBT
  platform::Node* linkBTParent = nullptr;

  std::map<ZylSDK::LoginType, ZylSDKLoginBT*> linkDic;
  std::map<ZylSDK::LoginType, ZylSDKLinkBT*> linkedDic;

  static constexpr const char* kDeleteLabel = "SDK删除账号";
  static constexpr const char* kIdentified = "已实名认证";
  static constexpr const char* kIdentify = "实名认证";

  // ---- 2. shows and fills the panel from the login state as it is now
  void BuildAccountUI();
  // The reply of the account deletion: the account is forgotten only when the server answered
  // code 0.
  void tokenResult(ZylSDKHttp::HttpCode code, const Json& reply);
  float ContentHeight() const;

  // ---- 3. the buttons' actions
  void OnIdentify();
  void OnSwitch();
  void OnLogout();

  // ---- 4.
  static ZylSDKAccount* Build(platform::Node* root);

 private:
  void MakeRows();
  void SetHeight(float height);
  void PlaceBottomRow();
  platform::Node* content_ = nullptr;
};

}  // namespace sdk
