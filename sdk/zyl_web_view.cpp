/*
 * Shows web pages in one overlay panel. LoadURL gets the panel from View, which builds it hidden
 * on first use, and hands the address to Load; that makes the platform's view if there is none,
 * shows the panel and opens the page. The view belongs to a child node of the panel, so Close ends
 * it by destroying that child, while the panel is only hidden and serves the next load with a
 * fresh view. The history buttons are refreshed after a load or a step and when a page start is
 * reported.
 */
#include "sdk/zyl_web_view.h"

#include <cmath>

#include "platform/outside/web_view.h"
#include "platform/screen/button.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "platform/screen/ui_templates.h"
#include "sdk/host/sdk_log.h"
#include "sdk/ui/sdk_view_kit.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_overlay_layer.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_translate.h"

namespace sdk {
namespace {

constexpr float kTopMargin = 80;
constexpr float kBottomMargin = 120;

platform::NodeRef& ViewRef() {
  static platform::NodeRef view;
  return view;
}

ZylWebView::Factory& FactorySlot() {
  static ZylWebView::Factory factory;
  return factory;
}

// Owns the platform's view for as long as its node lives.
class WebViewHolder : public platform::Component {
 public:
  std::unique_ptr<platform::WebView> view;
};

ZylButton* AddZylButton(platform::Node* parent, std::string name, std::string_view sprite,
                        std::string_view disabled, float x) {
  platform::Node* node = kit::Place(parent, std::move(name), kit::kBottom, {x, 60}, {96, 96});
  kit::AddImage(node, sprite);
  auto* button = node->AddComponent<ZylButton>();
  button->SetAlternateSprite(kit::SdkSprite(disabled));
  return button;
}

}  // namespace

// Takes effect at the next Make, so a view already open is kept until Close. An empty factory
// brings back the default choice.
void ZylWebView::SetFactory(Factory factory) {
  FactorySlot() = std::move(factory);
}

std::unique_ptr<platform::WebView> ZylWebView::Make() {
  if (FactorySlot()) {
    return FactorySlot()();
  }
  platform::Stage* stage = platform::Stage::Current();
  if (stage == nullptr || stage->headless()) {
    return std::make_unique<platform::RecordingWebView>();
  }
  return std::make_unique<platform::DesktopWebView>();
}

// Reuses the panel while its node lives and instantiates a new one once the reference yields null.
// Returns nullptr when the overlay gives no node, and LoadURL then does nothing.
ZylWebViewMono* ZylWebView::View() {
  if (platform::Node* node = ViewRef().Get()) {
    return node->GetComponent<ZylWebViewMono>();
  }
  if (!platform::UiTemplates::Has(kTemplate)) {
    platform::UiTemplates::Register(kTemplate, ZylWebViewMono::Build);
  }
  platform::Node* node = ZylOverlayLayer::Instantiate(kTemplate, ZylOverlayLayer::Slot::WebView);
  if (node == nullptr) {
    return nullptr;
  }
  node->SetActive(false);
  ViewRef() = node->ref();
  return node->GetComponent<ZylWebViewMono>();
}

void ZylWebView::LoadURL(const std::string& url) {
  if (ZylWebViewMono* mono = View()) {
    mono->Load(url);
  }
}

void ZylWebViewMono::Load(const std::string& url) {
  if (webview == nullptr) {
    platform::Node* holderNode = kit::Fill(webViewObject, "webview");
    auto* holder = holderNode->AddComponent<WebViewHolder>();
    holder->view = ZylWebView::Make();
    // A borrowed pointer: the holder component owns the view, so webview has to be cleared
    // whenever that node is destroyed, as Close does.
    webview = holder->view.get();
    webviewNode_ = holderNode->ref();
    errCallBack = [](const std::string& message) {
      SdkLog::Error(ZylTranslate::Format("CallOnError[{0}]", {message}));
    };
    // The callback holds a node reference instead of this, so a page start reported after the
    // panel is gone is logged and goes no further.
    const platform::NodeRef self = node()->ref();
    startCallBack = [self](const std::string& page) {
      SdkLog::Log(ZylTranslate::Format("CallOnStarted[{0}]", {page}));
      if (platform::Node* alive = self.Get()) {
        alive->GetComponent<ZylWebViewMono>()->UpdateButtons();
      }
    };
    webview->SetCallbacks(startCallBack, errCallBack);
    // Design units to pixels: the screen's height over the fitted design height.
    platform::Stage* stage = platform::Stage::Current();
    // Without a stage the scale is 1 and the margins are 80 and 120 pixels. With a fitted height
    // of 1000 and a stage 1500 pixels high it is 1.5, giving 120 at the top and 180 at the bottom.
    const float pixels = stage != nullptr ? stage->pixelSize().y : ZylScreen::heightTrue();
    const float scale = pixels / ZylScreen::heightTrue();
    webview->SetMargins(0, static_cast<int>(std::lround(kTopMargin * scale)), 0,
                        static_cast<int>(std::lround(kBottomMargin * scale)));
  }
  webview->SetVisible(true);
  node()->SetActive(true);
  webview->LoadUrl(url);
  UpdateButtons();
}

// The image flag is the inverse of the enabled state: with no page to go back to, backBT is made
// non-interactable and gets ChangeImage(true).
void ZylWebViewMono::UpdateButtons() {
  if (webview == nullptr) {
    return;
  }
  const bool back = webview->CanGoBack();
  const bool forward = webview->CanGoForward();
  backBT->SetInteractable(back);
  backBT->ChangeImage(!back);
  forwardBT->SetInteractable(forward);
  forwardBT->ChangeImage(!forward);
}

void ZylWebViewMono::Close() {
  if (platform::Node* holder = webviewNode_.Get()) {
    holder->Destroy();
  }
  webview = nullptr;
  node()->SetActive(false);
}

platform::Node* ZylWebViewMono::Build(platform::Node* parent) {
  platform::Node* root = kit::Fill(parent, "ZylWebview");
  auto* mono = root->AddComponent<ZylWebViewMono>();
  kit::AddImage(root, "", {0.97f, 0.95f, 0.92f, 1});
  // The page fills the space between the top bar and the bottom bar.
  mono->webViewObject = kit::Fill(root, "webViewObject");
  // The offsets are the bar heights: in a root 1000 units high the page runs from 120 to 920.
  mono->webViewObject->Stretch({0, kBottomMargin}, {0, -kTopMargin});
  platform::Node* top = root->AddChild("topBar");
  top->SetAnchors({0, 1}, {1, 1});
  top->SetPivot({0.5f, 1});
  top->SetSizeDelta({0, kTopMargin});
  kit::AddImage(top, "", {0.42f, 0.62f, 0.27f, 1});
  mono->closeBT =
      kit::AddButton(top, "closeBT", "close", kit::kTopRight, {-44, -40}, {64, 64}, "", 0, nullptr);
  platform::Node* bottom = root->AddChild("bottomBar");
  bottom->SetAnchors({0, 0}, {1, 0});
  bottom->SetPivot({0.5f, 0});
  bottom->SetSizeDelta({0, kBottomMargin});
  kit::AddImage(bottom, "", {0.42f, 0.62f, 0.27f, 1});
  mono->backBT = AddZylButton(bottom, "backBT", "webBack", "webBackOff", -200);
  mono->forwardBT = AddZylButton(bottom, "forwardBT", "webForward", "webForwardOff", 0);
  mono->reloadBT = kit::AddButton(bottom, "reloadBT", "webReload", kit::kBottom, {200, 60},
                                  {96, 96}, "", 0, nullptr);
  // The panel outlives its view, so the listeners look at webview at the time of the click instead
  // of capturing the view itself.
  mono->backBT->AddListener([mono] {
    if (mono->webview != nullptr) {
      mono->webview->GoBack();
      mono->UpdateButtons();
    }
  });
  mono->forwardBT->AddListener([mono] {
    if (mono->webview != nullptr) {
      mono->webview->GoForward();
      mono->UpdateButtons();
    }
  });
  mono->reloadBT->AddListener([mono] {
    if (mono->webview != nullptr) {
      mono->webview->Reload();
    }
  });
  mono->closeBT->AddListener([mono] { mono->Close(); });
  return root;
}

}  // namespace sdk
