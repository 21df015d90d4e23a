/*
 * Builds the SDK's panel tree: a root that fills the parent, a blocker of 0.35, then the panels,
 * each stored in a field of the ZylSDKMono on that root. The login panels reach one another
 * through these fields, so a new panel needs a field, a line in Build and a place in Panels.
 */
#include "sdk/ui/zyl_sdk_mono.h"

#include "sdk/anti_indulgence_gate.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/ui/zyl_sdk_account.h"
#include "sdk/ui/zyl_sdk_anti_indulgence.h"
#include "sdk/ui/zyl_sdk_email.h"
#include "sdk/ui/zyl_sdk_identify.h"
#include "sdk/ui/zyl_sdk_init.h"
#include "sdk/ui/zyl_sdk_phone.h"
#include "sdk/ui/zyl_sdk_phone_forget.h"
#include "sdk/ui/zyl_sdk_phone_login.h"
#include "sdk/ui/zyl_sdk_phone_signup.h"
#include "sdk/ui/zyl_sdk_privacy.h"
#include "sdk/ui/zyl_sdk_server.h"

namespace sdk {

// The entries are null until Build has filled the fields.
std::vector<ZylSDKBase*> ZylSDKMono::Panels() const {
  return {initUI,    phoneUI,    emailUI,          phoneLoginUI, phoneSignupUI, phoneForgetUI,
          accountUI, identifyUI, antiIndulgenceUI, serverUI,     privacyUI};
}

platform::Node* ZylSDKMono::Build(platform::Node* parent) {
  platform::Node* root = kit::Fill(parent, "ZylSDK");
  auto* mono = root->AddComponent<ZylSDKMono>();
  kit::AddBlocker(root, 0.35f);
  mono->initUI = ZylSDKInit::Build(root);
  mono->phoneUI = ZylSDKPhone::Build(root);
  mono->emailUI = ZylSDKEmail::Build(root);
  mono->phoneLoginUI = ZylSDKPhoneLogin::Build(root);
  mono->phoneSignupUI = ZylSDKPhoneSignup::Build(root);
  mono->phoneForgetUI = ZylSDKPhoneForget::Build(root);
  mono->accountUI = ZylSDKAccount::Build(root);
  mono->identifyUI = ZylSDKIdentify::Build(root);
  mono->antiIndulgenceUI = ZylSDKAntiIndulgence::Build(root);
  mono->serverUI = ZylSDKServer::Build(root);
  mono->privacyUI = ZylSDKPrivacy::Build(root);
  // Comes last, when the identity and minors panels it drives have been built.
  AntiIndulgenceGate::Install();
  return root;
}

}  // namespace sdk
