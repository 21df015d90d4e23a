// The start-up played end to end: farm-servers, then farm --headless with an input script, as
// separate processes. The title screen, the tap that starts the login, a guest's login and the
// home screen; the next start on the same data folder; a stored full account that logs in at
// once.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/startup_e2e.h"

namespace {

using e2e::GameSession;

// The game server's address as the gateway gives it: the stand-in's port after the services'.
std::string GameServerOf(const GameSession& session) {
  return "https://127.0.0.1:" + std::to_string(session.servers().port() + 1);
}

bool ReachedHome(const testing_support::FarmResult& result) {
  return result.output.find(std::string("farm: ") + e2e::kHomeScreen + " shown in frame") !=
         std::string::npos;
}

TEST(StartupEndToEnd, AGuestGoesFromTheTitleScreenToTheHomeScreenAndComesBackAsItself) {
  GameSession session;
  ASSERT_TRUE(session.ok());
  const auto first = session.Play(e2e::TitleToLogin() + e2e::GuestLogin(false) + e2e::AwaitHome(),
                                  e2e::kHomeScreen);
  ASSERT_TRUE(first.ok()) << first.Describe();
  EXPECT_TRUE(ReachedHome(first)) << first.Describe();
  const e2e::StoredLogin guest = session.Login();
  EXPECT_FALSE(guest.account.empty());
  EXPECT_NE(guest.player, 0);
  EXPECT_TRUE(guest.guest);
  EXPECT_EQ(session.StoredGameServer(), GameServerOf(session));
  EXPECT_TRUE(std::filesystem::exists(session.clientDir() / "logic_data/qv.db"));
  EXPECT_EQ(session.AccountCount(), 1);

  // The next start: a guest is shown the login panel (never logged in at once) and goes on as
  // itself, with the stored game-server address.
  const auto again = session.Play(e2e::TitleToLogin() + e2e::GuestLogin(true) + e2e::AwaitHome(),
                                  e2e::kHomeScreen);
  ASSERT_TRUE(again.ok()) << again.Describe();
  EXPECT_TRUE(ReachedHome(again));
  EXPECT_NE(again.output.find("缓存地址:" + GameServerOf(session)), std::string::npos)
      << again.Describe();
  EXPECT_EQ(session.Login().account, guest.account);
  EXPECT_EQ(session.Login().token, guest.token);
  EXPECT_EQ(session.AccountCount(), 1) << "no second guest";
}

TEST(StartupEndToEnd, AStoredFullAccountLogsInAtOnceWithTheTap) {
  GameSession session;
  ASSERT_TRUE(session.ok());
  const e2e::StoredLogin account = session.StoreFullAccount("farmer@farm.test", "seed-pass");
  ASSERT_FALSE(account.token.empty());
  // No login panel is awaited or tapped: the tap on the title screen is the whole login.
  const auto run = session.Play(e2e::TitleTap() + e2e::AwaitHome(), e2e::kHomeScreen);
  ASSERT_TRUE(run.ok()) << run.Describe();
  EXPECT_TRUE(ReachedHome(run));
  EXPECT_NE(run.output.find("登录成功"), std::string::npos);
  EXPECT_EQ(session.Login().account, account.account);
  EXPECT_FALSE(session.Login().guest);
}

}  // namespace
