/*
 * Runs the SDK's login against a services server started in the same process, with its data in a
 * temporary directory. The constructor starts the server, points the SDK settings at its address
 * and then configures host and server type; the destructor clears the callbacks and stops the
 * server. Tests step the world by frames until a view, a reply or an idle state is reached, and
 * read verification codes from the server's data directory.
 */
#include "tests/sdk/login_fixture.h"

#include <gtest/gtest.h>

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_loading.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_server.h"
#include "sdk/zyl_tip.h"
#include "tests/support/services_codes.h"

namespace sdk_test {

LoginFixture::LoginFixture() {
  standin::ServersApp::Options options;
  options.dataDir = dir.path();
  // Port 0 lets the system pick a free port, so the address is known only after Start and is taken
  // from BaseUrl.
  options.port = 0;
  std::string error;
  EXPECT_TRUE(app.Start(options, &error)) << error;
  sdk::SdkSettings::Current().servers["Dev"] = app.BaseUrl();
  sdk::SdkSettings::Current().webHost = app.BaseUrl();
  sdk::ZylConfig::SetPrivacyAgreedProvider(sdk::ZylSDK::IsPrivacyAgree);
  world.host.Reconfigure();
  sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
  sdk::ZylSDK::onExitGame = [] {};
  sdk::ZylSDK::onBuildSDK = [] {};
  sdk::ZylSDK::onPlayerID = [this](uint32_t account, uint32_t player) {
    playerIds.emplace_back(account, player);
  };
}

// The player callback captures this fixture, so it has to be cleared before playerIds is
// destroyed.
LoginFixture::~LoginFixture() {
  sdk::ZylSDK::onExitGame = nullptr;
  sdk::ZylSDK::onBuildSDK = nullptr;
  sdk::ZylSDK::onPlayerID = nullptr;
  sdk::ZylConfig::SetPrivacyAgreedProvider(nullptr);
  app.Stop();
}

void LoginFixture::UseLanguage(const std::string& language) {
  world.host.bridge->language = language;
  world.host.Reconfigure();
  sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
}

void LoginFixture::Build(bool loginNow) {
  sdk::ZylSDK::BuildSDK(loginNow, [this] { ++continued; });
  world.Frame();
}

bool LoginFixture::Await(const std::string& path, double seconds) {
  const bool seen = world.RunUntil([&] { return world.Visible(path); }, seconds);
  EXPECT_TRUE(seen) << "never visible: " << path;
  return seen;
}

bool LoginFixture::AwaitIdle(double seconds) {
  // Both conditions count: a closed loading id is not enough while an HTTP task is still in
  // flight.
  const bool idle = world.RunUntil(
      [] { return sdk::ZylLoading::OpenIds().empty() && sdk::ZylSDKHttp::TasksInFlight() == 0; },
      seconds);
  EXPECT_TRUE(idle) << "still loading";
  return idle;
}

void LoginFixture::RegisterEmail(const std::string& address, const std::string& password) {
  using Z = sdk::ZylSDKHttp;
  bool sent = false;
  Z::PostVerifyCode(false, address, "register",
                    [&sent](Z::HttpCode, const sdk::Json&) { sent = true; });
  ASSERT_TRUE(world.RunUntil([&] { return sent; }));
  const auto code = Code(address, "register");
  // A fatal assertion leaves only this function, so the calling test goes on and fails later at
  // its own checks.
  ASSERT_TRUE(code);
  bool done = false;
  Z::PostSignup(false, false, address, static_cast<int32_t>(*code), password,
                [&done](Z::HttpCode outcome, const sdk::Json& reply) {
                  EXPECT_EQ(outcome, Z::HttpCode::OK);
                  EXPECT_EQ(Z::ReplyCode(reply), 0) << reply.dump();
                  done = true;
                });
  ASSERT_TRUE(world.RunUntil([&] { return done; }));
}

std::optional<int64_t> LoginFixture::Code(const std::string& address,
                                          const std::string& usage) const {
  return testing_support::StoredVerificationCode(dir.path(), address, usage);
}

std::string LoginFixture::Toast() const {
  auto* mono = sdk::ZylTip::View();
  // An inactive image counts as no toast, whatever text the label still holds.
  if (mono == nullptr || !mono->tipLiteImage->node()->activeInHierarchy()) {
    return "";
  }
  return mono->tipLiteText->text();
}

}  // namespace sdk_test
