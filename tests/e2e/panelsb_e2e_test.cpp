// The mailbox, the news, the settings and the gift codes played end to end: farm-servers, then
// farm --headless with input scripts, as separate processes. Mails, news and gift codes are set up
// through farm-servers' command line; the test reads what the game showed from the UI-tree dumps
// of the running farm, and what it did from the game server's store and the client's preferences.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/preferences.h"
#include "protocol/player_db_data.pb.h"
#include "standin/servers/game_store.h"
#include "tests/e2e/game_records.h"
#include "tests/e2e/startup_e2e.h"
#include "tests/game/guide_records.h"
#include "tests/support/child_process.h"
#include "tests/support/farm_process.h"
#include "tests/support/tree_dump_reader.h"

namespace {

using protocol::Player;
using testing_support::ChildProcess;
using testing_support::TreeDump;

constexpr int64_t kSeededGold = 10;
constexpr int64_t kSeededDiamonds = 3;
constexpr const char* kToast = "GlobalTips/tipLiteObject/tipLiteText";

// farm-servers' command line on the session's data folder; its output, or nullopt when the
// command failed.
std::optional<std::string> ServersCommand(const e2e::GameSession& game,
                                          const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {testing_support::FarmServersProgram(), "--data",
                                   game.serversDir().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::string error;
  auto command = ChildProcess::Start(argv, {}, &error);
  if (command == nullptr) {
    ADD_FAILURE() << error;
    return std::nullopt;
  }
  const std::optional<int> status = command->Wait(std::chrono::seconds(20));
  if (status != 0) {
    std::string line = "farm-servers";
    for (const std::string& argument : arguments) {
      line += " " + argument;
    }
    ADD_FAILURE() << line << " failed:\n" << command->output();
    return std::nullopt;
  }
  return command->output();
}

// A mail sent by the command line; its id.
int64_t SendMail(const e2e::GameSession& game, uint32_t pid, const std::string& content,
                 int64_t sentSeconds) {
  const auto output =
      ServersCommand(game, {"send-mail", "--player", std::to_string(pid), "--content", content,
                            "--sent", std::to_string(sentSeconds)});
  return output ? std::stoll(*output) : 0;
}

std::unique_ptr<standin::GameStore> ServerStore(const e2e::GameSession& game) {
  std::string error;
  auto store = standin::GameStore::Open(game.serversDir(), &error);
  EXPECT_NE(store, nullptr) << error;
  return store;
}

// A guest who has played once, past the tutorial, with a little gold and a few diamonds in the
// game server's record; the client keeps no record of its own, so that its next start takes
// the server's. The player id.
uint32_t SeasonedGuest(e2e::GameSession& game) {
  const auto first = game.Play(e2e::TitleToLogin() + e2e::GuestLogin(false), e2e::kHomeScreen);
  EXPECT_TRUE(first.ok()) << first.Describe();
  const auto pid = static_cast<uint32_t>(game.Login().player);
  EXPECT_NE(pid, 0u);
  e2e::ForgetClientRecord(game.clientDir());
  e2e::ChangeServerRecord(game.serversDir(), pid, [](Player& player) {
    player.set_gold(kSeededGold);
    player.set_diamond(kSeededDiamonds);
    game_test::CompleteTutorial(player);
  });
  return pid;
}

// A watched run of farm with a tree dump every 20 frames.
class RunningFarm : public e2e::WatchedFarm {
 public:
  RunningFarm(const e2e::GameSession& game, const std::string& script)
      : WatchedFarm(game, script, 20, 6000) {}
};

// Waits until the game server's store holds what `done` looks for.
template <class F>
bool AwaitServer(const e2e::GameSession& game, F done) {
  return e2e::AwaitTrue([&] {
    auto store = ServerStore(game);
    return store && done(*store);
  });
}

// An input script: the lines after an await count their frames from the frame where it resumes,
// so each tap is placed a few frames after the line before it, once the busy overlay of the
// request before it has gone.
class Script {
 public:
  explicit Script(std::string start) : text_(std::move(start)) {}
  Script& Await(const std::string& path) {
    text_ += "await @" + path + " 900\n";
    frame_ = 0;
    return *this;
  }
  Script& Tap(const std::string& path, int after = 5) {
    text_ += e2e::AwaitIdle();
    frame_ = after;
    text_ += std::to_string(frame_) + " tap @" + path + "\n";
    return *this;
  }
  Script& Type(const std::string& word) {
    frame_ += 2;
    text_ += std::to_string(frame_) + " type " + word + "\n";
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  int frame_ = 0;
};

// The stored guest's start up to the home screen.
Script FromHome() {
  return Script(e2e::TitleToLogin() + e2e::GuestLogin(true) + e2e::AwaitHome());
}

// The mailbox from the home screen: a mail with gold is claimed from its row and the reward popup
// shows the gold; a plain mail is opened and deleted from its detail; the empty mailbox says so.
// The game server records both and grants the gold.
TEST(PanelsBEndToEnd, TheMailboxClaimsAMailsGoldAndDeletesAPlainMail) {
  e2e::GameSession game;
  ASSERT_TRUE(game.ok());
  const uint32_t pid = SeasonedGuest(game);
  ASSERT_NE(pid, 0u);
  const int64_t gold =
      SendMail(game, pid,
               R"({"objects":[{"type":1,"subtype":1,"num":120}],"title":{"En":"Harvest bonus"},)"
               R"("content":{"En":"For your hard work"}})",
               1'700'000'000);
  const int64_t plain = SendMail(
      game, pid, R"({"title":{"En":"Welcome"},"content":{"En":"Hello\\nfarmer"}})", 1'700'000'100);
  ASSERT_NE(gold, 0);
  ASSERT_NE(plain, 0);

  Script script = FromHome();
  script.Await("MainUI/emailBT")
      .Tap("MainUI/emailBT", 20)
      .Await("EmailCell/getBT")
      .Tap("EmailCell/getBT")
      .Await("RewardUI/content/itemParent")
      .Tap("RewardUI/content/closeBT", 30)
      .Tap("EmailCell")
      .Await("EmailInfoUI/content/getBT")
      .Tap("EmailInfoUI/content/getBT", 30)
      .Await("EmailsUI/content/noText");
  RunningFarm farm(game, script.text());
  ASSERT_TRUE(farm.ok());
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.TextAt("RewardUI/content/itemParent/ItemUI/countText") == "120" &&
           dump.IsVisible("RewardUI/content/itemParent/ItemUI");
  })) << farm.output();
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.IsVisible("EmailInfoUI/content/paper/contentTransform/contentText") &&
           dump.TextAt("EmailInfoUI/content/titleBar/titleText") == "Welcome" &&
           dump.TextAt("EmailInfoUI/content/paper/contentTransform/contentText") ==
               "Hello\nfarmer" &&
           dump.TextAt("EmailInfoUI/content/getBT/text") == "Delete";
  })) << farm.output();
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.TextAt("EmailsUI/content/noText") == "No mail yet" &&
           dump.IsVisible("EmailsUI/content/noText") && !dump.IsVisible("EmailCell") &&
           !dump.IsVisible("MainUI/emailBT");
  })) << farm.output();
  EXPECT_TRUE(AwaitServer(game, [&](standin::GameStore& store) {
    const auto claimed = store.Mail(pid, gold);
    const auto deleted = store.Mail(pid, plain);
    return claimed && claimed->claimed && deleted && deleted->deleted;
  })) << farm.output();
  farm.Stop();
  const Player server = e2e::ServerRecord(game.serversDir(), pid);
  EXPECT_EQ(server.gold(), kSeededGold + 120);
  EXPECT_EQ(server.diamond(), kSeededDiamonds);
}

// The news button, the settings' switches and a gift code from the settings: the news item is
// read and its unread mark stays off; music and sound go off and are stored so; the code is
// exchanged, the gift arrives as mail at once and its diamonds are claimed. The next start finds
// both switches off.
TEST(PanelsBEndToEnd, NewsSwitchesAndAGiftCodeFromTheHomeScreen) {
  e2e::GameSession game;
  ASSERT_TRUE(game.ok());
  const uint32_t pid = SeasonedGuest(game);
  ASSERT_NE(pid, 0u);
  // The one news item (it takes the place of the welcome news of a fresh data folder).
  ASSERT_TRUE(ServersCommand(game, {"add-news", "--id", "1", "--title", R"({"En":"Spring fair"})",
                                    "--content", R"({"En":"The fair opens today"})"}));
  ASSERT_TRUE(ServersCommand(
      game, {"add-gift-code", "--code", "SPRING2027", "--mail",
             R"({"objects":[{"type":1,"subtype":2,"num":50}],"title":{"En":"Weekly gift"}})"}));

  Script script = FromHome();
  // The news item, read from the home screen's news button.
  script.Await("MainUI/tipBT")
      .Tap("MainUI/tipBT", 20)
      .Await("NewCell")
      .Tap("NewCell", 30)
      .Await("NewsInfoUI/content/paper")
      .Tap("NewsInfoUI/content/closeBT", 30)
      .Await("NewCell")
      .Tap("NewsUI/content/closeBT", 30);
  // Music and sound off, then a gift code.
  script.Tap("MainUI/settingBT", 10)
      .Await("SettingsUI/content/bgmBT/selectBT")
      .Tap("SettingsUI/content/bgmBT/selectBT")
      .Tap("SettingsUI/content/soundBT/selectBT")
      .Tap("SettingsUI/content/giftBT")
      .Await("GiftUI/content/codeBT")
      .Tap("GiftUI/content/codeBT")
      .Await("InputUI/content/inputField")
      .Tap("InputUI/content/inputField")
      .Type("SPRING2027")
      .Tap("InputUI/content/button", 2)
      .Await(kToast)
      .Tap("InputUI/content/closeBT", 10)  // the code's dialog stays open after its exchange
      .Tap("GiftUI/content/closeBT", 10)
      .Tap("SettingsUI/content/closeBT", 10);
  // The gift's mail.
  script.Await("MainUI/emailBT")
      .Tap("MainUI/emailBT", 10)
      .Await("EmailCell/getBT")
      .Tap("EmailCell/getBT", 30)
      .Await("EmailsUI/content/noText");
  RunningFarm farm(game, script.text());
  ASSERT_TRUE(farm.ok());
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.TextAt("NewCell/titleText") == "Spring fair" &&
           dump.IsVisible("NewCell/unreadImage");
  })) << farm.output();
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.TextAt("NewsInfoUI/content/titleBar/titleText") == "Spring fair" &&
           dump.TextAt("NewsInfoUI/content/paper/contentTransform/contentText") ==
               "The fair opens today";
  })) << farm.output();
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.IsVisible("NewCell") && !dump.IsVisible("NewsInfoUI") &&
           !dump.IsVisible("NewCell/unreadImage");
  })) << farm.output();
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.IsVisible("SettingsUI/content/bgmBT/nameText") &&
           !dump.IsVisible("SettingsUI/content/bgmBT/selectBT/selectImage") &&
           !dump.IsVisible("SettingsUI/content/soundBT/selectBT/selectImage");
  })) << farm.output();
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.IsVisible(kToast) &&
           dump.TextAt(kToast) == "Code redeemed! Your gift is on its way by mail.";
  })) << farm.output();
  EXPECT_TRUE(farm.AwaitDump([](const TreeDump& dump) {
    return dump.TextAt("EmailCell/titleText") == "Weekly gift";
  })) << farm.output();
  EXPECT_TRUE(AwaitServer(game, [&](standin::GameStore& store) {
    const auto record = store.Player(pid);
    Player player;
    return record && player.ParseFromString(record->record) &&
           player.diamond() == kSeededDiamonds + 50;
  })) << farm.output();
  farm.Stop();

  {
    platform::Preferences prefs(game.clientDir() / platform::Preferences::kFileName);
    EXPECT_EQ(prefs.GetInt("kVolumeBGM"), 1);
    EXPECT_EQ(prefs.GetInt("kVolumeSound"), 1);
    EXPECT_TRUE(prefs.HasKey("kUnreadNews1"));
  }

  // The next start: the news is read, so no news button; music and sound are still off.
  Script next = FromHome();
  next.Tap("MainUI/settingBT", 30).Await("SettingsUI/content/bgmBT/nameText");
  RunningFarm again(game, next.text());
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again.AwaitDump([](const TreeDump& dump) {
    return dump.IsVisible("SettingsUI/content/bgmBT/nameText") &&
           !dump.IsVisible("SettingsUI/content/bgmBT/selectBT/selectImage") &&
           !dump.IsVisible("SettingsUI/content/soundBT/selectBT/selectImage") &&
           !dump.IsVisible("MainUI/tipBT");
  })) << again.output();
}

}  // namespace
