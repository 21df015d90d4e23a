#pragma once

#include <map>

#include "sdk/ui/zyl_sdk_base.h"
#include "sdk/zyl_enum.h"

namespace sdk {

class ZylSDKLinkBT;

// The zone list: one row per production zone that the account's zone map names, the zone in
// force marked. Changing the zone stores it, forgets the account and leaves to the login.
// Main thread.
class ZylSDKServer : public ZylSDKBase {
 public:
  platform::Node* serverParent = nullptr;
  std::map<ZylEnum::ServerType, ZylSDKLinkBT*> serverDic;

  void BuildServerUI();
  // The confirmation dialog of a change to st.
  void AskChange(ZylEnum::ServerType st);

  static ZylSDKServer* Build(platform::Node* root);
};

}  // namespace sdk
