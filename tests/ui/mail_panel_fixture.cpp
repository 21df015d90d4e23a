/*
 * Builds the SDK host, the stage and the panel registry around the application of PlayFixture, and
 * lets tests tap nodes, push mails and read toasts and logs. SetUp makes the host before
 * UseLanguage builds the first stage; a test may then change language or channel, or start with
 * servers. The mailbox and the identity hook are shared state, so TearDown clears them before the
 * base fixture is taken down.
 */
#include "tests/ui/mail_panel_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/screen/node_path.h"
#include "platform/screen/text.h"
#include "sdk/loading_hook.h"
#include "sdk/sdk_frame_driver.h"
#include "sdk/sdk_settings.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_server.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"

namespace panel_test {

void PanelFixture::SetUp() {
  PlayFixture::SetUp();
  host_ = std::make_unique<sdk_test::FakeHost>();
  app_->AddPersistent(std::make_shared<sdk::SdkFrameDriver>());
  UseLanguage(sdk::ZylEnum::LanguageType::En);
}

void PanelFixture::TearDown() {
  game::GlobalData::emailList().clear();
  game::GlobalData::isAnyEmailUnread() = false;
  holder_.reset();
  // The hook's function captures this fixture, so it must not outlive it.
  sdk::IdentityHook::Set(nullptr);
  host_.reset();
  PlayFixture::TearDown();
}

void PanelFixture::UseChannel(const std::string& channel) {
  host_->bridge->channel = channel;
  host_->Reconfigure();
  sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
  // Applied again after the host is reconfigured, from language_, so that the SDK and the stage
  // stay in the same language.
  sdk::ZylConfig::SetLanguage(language_, false);
}

void PanelFixture::StartWithServers(const protocol::Player& player) {
  StartFromServer(player);
  // The address is entered under "Dev" before that server type is initialised below.
  sdk::SdkSettings::Current().servers["Dev"] = servers_.BaseUrl();
  sdk::SdkSettings::Current().webHost = servers_.BaseUrl();
  sdk::ZylServer::InitServerType(sdk::ZylEnum::ServerType::Dev);
  sdk::IdentityHook::Set([this] { return sdk::SdkIdentity{token_, uid_, true}; });
}

void PanelFixture::UseLanguage(sdk::ZylEnum::LanguageType language) {
  language_ = language;
  // The old stage goes first; otherwise the new one would be built while it still exists.
  holder_.reset();
  holder_ = std::make_unique<ui_test::StageHolder>(*app_, language);
  for (const std::string& path : game::GlobalResources::PreloadPaths()) {
    game::GlobalResources::addRequestForKey(path);
  }
  ASSERT_NE(ui::GlobalUI::CreateGlobalUI(holder_->canvas()), nullptr);
  Frame();
}

void PanelFixture::Tap(platform::Node* node) {
  ui_test::Tap(*app_, holder_->stage(), node);
}

platform::Node* PanelFixture::Find(std::string_view path) {
  std::string error;
  platform::Node* node = platform::FindShown(holder_->canvas(), path, &error);
  // A path that finds no single node fails the test with the finder's message, but the caller
  // still carries on.
  EXPECT_TRUE(error.empty()) << error;
  return node;
}

bool PanelFixture::RunUntilIdle() {
  return RunUntil([] { return !ui::GlobalLoading::isLoading(); });
}

std::string PanelFixture::Toast() {
  return ui::GlobalTips::tipLiteAnimate() ? ui::GlobalTips::tips()->tipLiteText->text() : "";
}

int PanelFixture::LoggedCount(const std::string& fragment) {
  int count = 0;
  for (const auto& m : log_.Messages()) {
    count += m.text.find(fragment) != std::string::npos ? 1 : 0;
  }
  return count;
}

protocol::Email PanelFixture::Mail(int64_t id, int64_t sentSeconds, const std::string& content) {
  protocol::Email email;
  email.set_id(id);
  email.set_from("system");
  email.set_send_timestamp(sentSeconds);
  email.set_content(content);
  return email;
}

void PanelFixture::Push(const protocol::Email& email) {
  game::GlobalData::AddEmail(email);
}

std::string ContentWith(int32_t subtype, int32_t num, const std::string& title) {
  nlohmann::json content = {{"title", {{"En", title}}}, {"content", {{"En", title + " body"}}}};
  if (num > 0) {
    // The outer braces make a list holding one object, the shape in which the mail reader expects
    // attachments.
    content["objects"] = {{{"type", 1}, {"subtype", subtype}, {"num", num}}};
  }
  return content.dump();
}

}  // namespace panel_test
