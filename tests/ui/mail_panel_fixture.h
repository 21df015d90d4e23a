#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/screen/node.h"
#include "protocol/system.pb.h"
#include "sdk/zyl_enum.h"
#include "tests/play/play_fixture.h"
#include "tests/sdk/fake_host.h"
#include "tests/ui/ui_stage.h"

namespace panel_test {

// The mail, news and settings panels as a player meets them: the back end over a real store and
// the rule scripts, a headless stage with the game's tables and common pictures, the panel
// registry on it, and the SDK on a host whose channel a test sets (Android_Google, abroad, by
// default), its HTTP client stepped with the frames. The mailbox is emptied at the end.
class PanelFixture : public play_test::PlayFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // The stage again in another language (the registry and its panels made anew).
  void UseLanguage(sdk::ZylEnum::LanguageType language);
  // The SDK's configuration again for a channel ("Android" is in the China region).
  void UseChannel(const std::string& channel);
  // The stand-in servers with a signed-in guest, whom the SDK's requests name, and the
  // player's record on the game server, loaded by the client.
  void StartWithServers(const protocol::Player& player);

  // A tap at the node's centre through the stage's pointer routing, a frame before and after.
  void Tap(platform::Node* node);
  // The one active node in the registry's canvas at the end of that path (as `tap @PATH`).
  platform::Node* Find(std::string_view path);
  // Frames at the game's pace until done holds (false after the real-time limit).
  bool RunUntilIdle();
  // The toast's text while it shows, else "".
  static std::string Toast();
  // How many log lines so far hold the fragment.
  int LoggedCount(const std::string& fragment);

  // A mail as the server pushes it, added to the mailbox as the notice handler does.
  static protocol::Email Mail(int64_t id, int64_t sentSeconds, const std::string& content);
  static void Push(const protocol::Email& email);

  std::unique_ptr<sdk_test::FakeHost> host_;
  std::unique_ptr<ui_test::StageHolder> holder_;
  sdk::ZylEnum::LanguageType language_ = sdk::ZylEnum::LanguageType::En;
};

// A mail content with one attachment of the resource subtype (none when num is 0) and an English
// title.
std::string ContentWith(int32_t subtype, int32_t num, const std::string& title);

}  // namespace panel_test
