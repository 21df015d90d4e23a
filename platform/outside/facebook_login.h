#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The Facebook sign-in client. Callbacks run on the main thread in a later frame (through the
// main-thread dispatcher), never inside the call that asked for them.
class FacebookLoginClient {
 public:
  struct Result {
    enum class Kind { Success, Cancelled, Error };
    Kind kind = Kind::Success;
    std::string userId;
    std::string accessToken;  // a credential: never log it
    std::string error;
    std::string rawResult;  // the client's reply as text (holds the token on success)
  };
  using Callback = std::function<void(const Result&)>;

  virtual ~FacebookLoginClient() = default;
  virtual bool IsInitialized() const = 0;
  // Initialises the client; onInitComplete runs once that has finished (or failed: then
  // IsInitialized stays false). onHideApp is told when the client's window covers the game.
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) = 0;
  // Reports the app's activation to the client.
  virtual void ActivateApp() = 0;
  virtual void LogIn(const std::vector<std::string>& permissions, Callback callback) = 0;
  virtual void LogOut() = 0;
  virtual bool IsLoggedIn() const = 0;
  // The current access token's text; empty when no user is logged in.
  virtual std::string AccessToken() const = 0;
};

// The stand-in: answers each sign-in with the next scripted result, or with a success for a
// fixed test user when none is scripted. Its initialisation succeeds unless told otherwise.
// Every call but the queries is recorded ("Init", "ActivateApp", "LogIn <permissions>",
// "LogOut").
class ScriptedFacebookLogin : public FacebookLoginClient {
 public:
  void PushResult(Result result) { results_.push_back(std::move(result)); }
  void SetInitSucceeds(bool succeeds) { initSucceeds_ = succeeds; }
  const std::vector<std::vector<std::string>>& requests() const { return requests_; }
  const std::vector<std::string>& calls() const { return calls_; }

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideApp) override;
  void ActivateApp() override { calls_.push_back("ActivateApp"); }
  void LogIn(const std::vector<std::string>& permissions, Callback callback) override;
  void LogOut() override;
  bool IsLoggedIn() const override { return loggedIn_; }
  std::string AccessToken() const override { return loggedIn_ ? token_ : std::string(); }

 private:
  std::deque<Result> results_;
  std::vector<std::vector<std::string>> requests_;
  std::vector<std::string> calls_;
  bool initSucceeds_ = true;
  bool initialized_ = false;
  bool loggedIn_ = false;
  std::string token_;
};

}  // namespace platform
