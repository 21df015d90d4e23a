#include "tests/ui/panels_fixture.h"

#include "backend/api/api.h"
#include "game/resources/global_resources.h"
#include "platform/screen/text.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"

namespace ui_test {

void PanelsFixture::SetUp() {
  PlayFixture::SetUp();
  holder_ = std::make_unique<StageHolder>(*app_);
}

void PanelsFixture::TearDown() {
  Idle();
  ui::GlobalLoading::LoadingHideAll();
  holder_.reset();
  PlayFixture::TearDown();
}

void PanelsFixture::StartPanels(const protocol::Player& player) {
  StartWith(player);
  // The common pictures and materials, as the start-up preloads them for the game constants.
  for (const std::string& path : game::GlobalResources::PreloadPaths()) {
    game::GlobalResources::addRequestForKey(path);
  }
  ASSERT_NE(ui::GlobalUI::CreateGlobalUI(holder_->canvas()), nullptr);
  Frames(2);
}

void PanelsFixture::Frames(int count, double seconds) {
  for (int k = 0; k < count; ++k) {
    app_->RunFrame(seconds);
  }
}

void PanelsFixture::TapOn(platform::Node* node) {
  Tap(*app_, holder_->stage(), node);
}

bool PanelsFixture::Idle() {
  // A request that waits for the gateway is admitted a moment after the one before it ends, so
  // idle means: none running and no catalogue label shown, for a few frames in a row. The
  // refresh labels stay while a panel waits for its data and do not count.
  int quiet = 0;
  return RunUntil([&quiet] {
    bool busy = backend::Api::InRequest();
    for (const std::string& label : ui::GlobalLoading::loadingList()) {
      busy = busy || label.find("刷新时间") == std::string::npos;
    }
    quiet = busy ? 0 : quiet + 1;
    return quiet >= 5;
  });
}

std::string PanelsFixture::Toast() {
  return ui::GlobalTips::tipLiteAnimate() ? ui::GlobalTips::tips()->tipLiteText->text() : "";
}

bool PanelsFixture::Waiting(const std::string& label) {
  return ui::GlobalLoading::isLoading(label);
}

bool PanelsFixture::Shown(const platform::Node* node) {
  return node != nullptr && node->activeInHierarchy();
}

}  // namespace ui_test
