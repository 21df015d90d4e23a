#include "platform/outside/facebook_login.h"

#include "platform/core/application.h"
#include "platform/core/dispatcher.h"

namespace platform {

void ScriptedFacebookLogin::LogIn(const std::vector<std::string>& permissions, Callback callback) {
  requests_.push_back(permissions);
  Result result;
  if (!results_.empty()) {
    result = std::move(results_.front());
    results_.pop_front();
  } else {
    result.userId = "10000000001";
    result.accessToken = "standin-facebook-token";
  }
  loggedIn_ = result.kind == Result::Kind::Success;
  if (!Application::Exists()) {
    callback(result);  // no frame loop (a bare test): answer at once
    return;
  }
  Application::Current().MainThread().Post(
      [callback = std::move(callback), result = std::move(result)] { callback(result); });
}

}  // namespace platform
