#include "tests/ui/ui_stage.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/resources/global_audio.h"
#include "game/resources/global_resources.h"
#include "platform/screen/text.h"
#include "platform/screen/tween.h"
#include "platform/screen/ui_templates.h"
#include "sdk/zyl_config.h"
#include "ui/framework/global_ui.h"

namespace ui_test {

StageHolder::StageHolder(platform::Application& app, sdk::ZylEnum::LanguageType language) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::StageOptions options;
  options.headless = true;
  options.debugDraw = false;
  std::string error;
  stage_ = platform::Stage::Open(app, options, &error);
  EXPECT_NE(stage_, nullptr) << error;
  static const int loaded = game::GlobalResources::LoadTranslations();
  EXPECT_EQ(loaded, 5);
  sdk::ZylConfig::SetLanguage(language, false);
}

StageHolder::~StageHolder() {
  ui::GlobalUI::ClearGlobalUI();
  platform::Tweens::KillAll();
  game::GlobalAudio::ResetForTest();
  stage_.reset();
  platform::UiTemplates::Clear();
}

void Tap(platform::Application& app, platform::Stage& stage, platform::Node* node) {
  ASSERT_NE(node, nullptr);
  // One frame first, so that the panel's set-up and the layout have run.
  app.RunFrame(1.0 / 60);
  const platform::Vec2 at = node->LocalToWorld().Apply(node->rect().center());
  const platform::Vec2 screen = stage.CanvasToScreen(at);
  stage.ui().pointers().Down(0, at, screen);
  stage.ui().pointers().Up(0, at, screen);
  app.RunFrame(1.0 / 60);
}

std::string TextOf(platform::Node* node) {
  auto* text = node != nullptr ? node->GetComponent<platform::Text>() : nullptr;
  return text != nullptr ? text->text() : std::string();
}

}  // namespace ui_test
