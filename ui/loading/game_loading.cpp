/*
 * Each state of the title screen goes through Show, which brings the screen up with
 * ShowGameLoadingUI and then sets the texts, so nothing of the previous state stays behind. Both
 * reach the view through View, which keeps one view in O and makes it again once its node is gone.
 * A tap on the start button leads to GameBuildSDK, which hides the prompt and passes the login on
 * to the view.
 */
#include "ui/loading/game_loading.h"

#include "game/resources/global_audio.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_sdk.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/loading/game_loading_ui.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;

// The reference tells whether the view still exists; ui points into that same node, so it may be
// used only after the reference has been checked.
struct Owner {
  platform::NodeRef view;
  GameLoadingUI* ui = nullptr;
};

Owner& O() {
  static Owner owner;
  return owner;
}

// The prompt and the download text stand on plates, which show and hide with them.
void ShowText(platform::Text* text, bool shown) {
  text->node()->parent()->SetActive(shown);
}

GameLoadingUI* Make() {
  Node* canvas = sdk::ZylOverlayLayer::Canvas();
  if (canvas == nullptr) {
    return nullptr;
  }
  GameLoadingUI::RegisterTemplate();
  Node* root = sdk::ZylStatic::InstantiateToParent(GameLoadingUI::kTemplate, canvas);
  GameLoadingUI* view = root != nullptr ? root->GetComponent<GameLoadingUI>() : nullptr;
  if (view == nullptr) {
    return nullptr;
  }
  view->CheckTitleImage();
  view->ScreenLandscapeChangedHandlerNow();
  // The listener goes through the static entry rather than the view, so the state's texts change
  // before the login starts.
  view->startBT->AddListener([] { GameLoading::GameBuildSDK(); });
  view->fixBT->node()->SetActive(false);
  view->vText->SetText("v" + sdk::ZylConfig::AppVersion());
  O() = {root->ref(), view};
  return view;
}

// Above the game's panels, under the notices and the SDK's overlays.
void PlaceUnderOverlays(Node* view) {
  // GlobalUI may not exist yet, and its panels may hang under another parent, where their index
  // would mean nothing here; in both cases the view goes to the very bottom.
  Node* panels = GlobalUI::Instance() != nullptr ? GlobalUI::Instance()->node() : nullptr;
  if (panels != nullptr && panels->parent() == view->parent()) {
    view->SetSiblingIndex(panels->siblingIndex() + 1);
  } else {
    view->SetAsFirstSibling();
  }
}

// The state's texts; every state shows the title screen.
void Show(bool prompt, bool notice, const std::string* download) {
  GameLoading::ShowGameLoadingUI();
  GameLoadingUI* view = GameLoading::View();
  if (view == nullptr) {
    return;
  }
  ShowText(view->startText, prompt);
  if (prompt) {
    view->startText->SetText(sdk::ZylTranslate::Translate("StartGame"));
  }
  view->cnText->node()->parent()->SetActive(notice);
  if (notice) {
    view->cnText->SetText(sdk::ZylTranslate::Translate("kHealthNotice"));
  }
  ShowText(view->downloadText, download != nullptr);
  if (download != nullptr) {
    view->downloadText->SetText(*download);
  }
  // Set again with each state, since the view outlives them.
  view->fixBT->node()->SetActive(false);
}

}  // namespace

GameLoadingUI* GameLoading::View() {
  if (ViewAlive(O().view)) {
    return O().ui;
  }
  // Make can return without filling the owner, so the pointer into the dead view is dropped first.
  O() = {};
  return Make();
}

bool GameLoading::IsShown() {
  return ViewAlive(O().view) && O().view.Get()->activeInHierarchy();
}

void GameLoading::ShowGameLoadingUI() {
  GameLoadingUI* view = View();
  if (view == nullptr) {
    return;
  }
  view->node()->SetActive(true);
  PlaceUnderOverlays(view->node());
  game::GlobalAudio::PlayBGM("BGMTest", 1, 0, true);
}

void GameLoading::HideGameLoadingUI() {
  if (ViewAlive(O().view)) {
    O().view.Get()->SetActive(false);
  }
}

void GameLoading::ShowNothing() {
  Show(false, false, nullptr);
  sdk::ZylSDK::Hide();
}

void GameLoading::ShowStartGame() {
  Show(true, sdk::ZylConfig::IsChinese(), nullptr);
  sdk::ZylSDK::Hide();
}

void GameLoading::GameBuildSDK() {
  // ZylSDK::Hide is left out in this state because the login started below belongs to the SDK.
  Show(false, sdk::ZylConfig::IsChinese(), nullptr);
  if (GameLoadingUI* view = View()) {
    view->BuildSDK();
  }
}

void GameLoading::ShowDownloading(const std::string& text) {
  Show(false, false, &text);
  sdk::ZylSDK::Hide();
}

}  // namespace ui
