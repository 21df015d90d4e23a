#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sdk {

// The SDK's loading overlay as the HTTP client drives it: opened under a fixed id beginning with
// "SDK", closed by that id. The overlay itself installs an implementation; until then the calls
// do nothing.
class LoadingHook {
 public:
  enum class LoadingType { LoadingNoneUI = 0, LoadingWaitThenAnimate = 1, LoadingAnimate = 2 };
  virtual ~LoadingHook() = default;
  virtual void Loading(LoadingType type, const std::string& id, bool network) = 0;
  virtual void Hide(const std::string& id) = 0;

  static LoadingHook& Current();
  static void Set(std::shared_ptr<LoadingHook> hook);
};

// Who is logged in, as the request headers and the link forms of the login calls need it. The
// login state installs a provider; without one nobody is logged in.
struct SdkIdentity {
  std::string token;     // "" when none is stored
  uint32_t account = 0;  // 0 when none is stored
  bool isGuest = false;  // the stored account is a guest
};

class IdentityHook {
 public:
  static SdkIdentity Current();
  static void Set(std::function<SdkIdentity()> provider);
};

}  // namespace sdk
