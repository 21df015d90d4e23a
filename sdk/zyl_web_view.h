#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/screen/node.h"

namespace platform {
class Button;
class WebView;
}  // namespace platform

namespace sdk {

class ZylButton;
class ZylWebViewMono;

// The in-app web view of documents (the agreement and privacy pages). LoadURL shows the panel
// (template "ZylWebview", made hidden on first use) and loads the page into the platform's web
// view, which is made on the first load with margins of 80 design units at the top and 120 at
// the bottom. Main thread only.
class ZylWebView {
 public:
  static constexpr const char* kTemplate = "ZylWebview";
  using Factory = std::function<std::unique_ptr<platform::WebView>()>;

  static void LoadURL(const std::string& url);

  // Which web view the panel makes: by default the desktop's browser in a window and the
  // recording stand-in in a headless run (nothing opens from a test).
  static void SetFactory(Factory factory);
  static std::unique_ptr<platform::WebView> Make();

  static ZylWebViewMono* View();
};

// The panel: back and forward (enabled as the page history allows; a disabled one shows its
// alternate image), reload, and close, which destroys the platform's view and hides the panel.
class ZylWebViewMono : public platform::Component {
 public:
  platform::Node* webViewObject = nullptr;
  ZylButton* backBT = nullptr;
  ZylButton* forwardBT = nullptr;
  platform::Button* reloadBT = nullptr;
  platform::Button* closeBT = nullptr;
  // The platform's view, owned by the node "webview" under webViewObject; nullptr until the
  // first load and after close.
  platform::WebView* webview = nullptr;
  std::function<void(const std::string&)> errCallBack;
  std::function<void(const std::string&)> startCallBack;

  void Load(const std::string& url);
  void UpdateButtons();
  void Close();

  static platform::Node* Build(platform::Node* parent);

 private:
  platform::NodeRef webviewNode_;
};

}  // namespace sdk
