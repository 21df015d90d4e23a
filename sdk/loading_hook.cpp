#include "sdk/loading_hook.h"

namespace sdk {
namespace {

class NoLoading : public LoadingHook {
 public:
  void Loading(LoadingType, const std::string&, bool) override {}
  void Hide(const std::string&) override {}
};

std::shared_ptr<LoadingHook>& LoadingSlot() {
  static std::shared_ptr<LoadingHook> hook = std::make_shared<NoLoading>();
  return hook;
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
  LoadingSlot() = hook ? std::move(hook) : std::make_shared<NoLoading>();
}

SdkIdentity IdentityHook::Current() {
  return IdentitySlot() ? IdentitySlot()() : SdkIdentity{};
}

void IdentityHook::Set(std::function<SdkIdentity()> provider) {
  IdentitySlot() = std::move(provider);
}

}  // namespace sdk
