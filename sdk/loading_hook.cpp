#include "sdk/loading_hook.h"

#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk.h"

namespace sdk {
namespace {

std::shared_ptr<LoadingHook>& LoadingSlot() {
  static std::shared_ptr<LoadingHook> hook = std::make_shared<ZylLoadingHook>();
  return hook;
}

// The stored login state of the account facade.
SdkIdentity StoredIdentity() {
  return {ZylSDK::Token(), ZylSDK::Account(),
          ZylSDK::AccountTypeNow() == ZylSDK::AccountType::AccountGuest};
}

std::function<SdkIdentity()>& IdentitySlot() {
  static std::function<SdkIdentity()> provider;
  return provider;
}

}  // namespace

LoadingHook& LoadingHook::Current() {
  return *LoadingSlot();
}

void LoadingHook::Set(std::shared_ptr<LoadingHook> hook) {
  LoadingSlot() = hook ? std::move(hook) : std::make_shared<ZylLoadingHook>();
}

SdkIdentity IdentityHook::Current() {
  return IdentitySlot() ? IdentitySlot()() : StoredIdentity();
}

void IdentityHook::Set(std::function<SdkIdentity()> provider) {
  IdentitySlot() = std::move(provider);
}

}  // namespace sdk
