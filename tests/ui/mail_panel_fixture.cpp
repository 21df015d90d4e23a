#include "tests/ui/mail_panel_fixture.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/screen/node_path.h"
#include "platform/screen/text.h"
#include "sdk/zyl_config.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"

namespace panel_test {

void PanelFixture::SetUp() {
  PlayFixture::SetUp();
  UseLanguage(sdk::ZylEnum::LanguageType::En);
}

void PanelFixture::TearDown() {
  game::GlobalData::emailList().clear();
  game::GlobalData::isAnyEmailUnread() = false;
  holder_.reset();
  PlayFixture::TearDown();
}

void PanelFixture::UseLanguage(sdk::ZylEnum::LanguageType language) {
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
  EXPECT_TRUE(error.empty()) << error;
  return node;
}

bool PanelFixture::RunUntilIdle() {
  return RunUntil([] { return !ui::GlobalLoading::isLoading(); });
}

std::string PanelFixture::Toast() {
  return ui::GlobalTips::tipLiteAnimate() ? ui::GlobalTips::tips()->tipLiteText->text() : "";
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
    content["objects"] = {{{"type", 1}, {"subtype", subtype}, {"num", num}}};
  }
  return content.dump();
}

}  // namespace panel_test
