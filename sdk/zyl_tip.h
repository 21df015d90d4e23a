#pragma once

#include <functional>
#include <string>

#include "platform/screen/component.h"

namespace platform {
class Button;
class Image;
class Text;
}  // namespace platform

namespace sdk {

class ZylLinkText;
class ZylTipMono;

// The SDK's notices: a toast shown for 1 s and faded out over 0.5 s (a new toast replaces the
// current one), and a modal dialog with one or two buttons whose presses only call back: a
// caller closes the dialog with HideTip where it wants it closed. The view is the template
// "ZylTip", made on first use in the SDK's layer. Main thread only.
class ZylTip {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kTemplate = "ZylTip";

  static void ShowTipLite(const std::string& text);
  static void ShowTip(const std::string& context, const std::string& btString, Action callBack);
  static void ShowTip(const std::string& context, const std::string& btString1, Action callBack1,
                      const std::string& btString2, Action callBack2);
  static void HideTip();

  static inline bool tipLiteAnimate = false;
  static inline float tipLiteDurationCurrent = 0;

  // The view, made when missing; nullptr without a canvas.
  static ZylTipMono* View();
};

// The dialog: its frame, the content text, the one-button and the two-button rows.
class ZylSDKTip : public platform::Component {
 public:
  platform::Node* content = nullptr;
  ZylLinkText* contentText = nullptr;
  platform::Button* button = nullptr;
  platform::Text* btText = nullptr;
  platform::Button* button1 = nullptr;
  platform::Text* btText1 = nullptr;
  platform::Button* button2 = nullptr;
  platform::Text* btText2 = nullptr;
  platform::Node* imageLine = nullptr;
  ZylTip::Action callBack1;
  ZylTip::Action callBack2;

  void Layout(const std::string& context, bool twoButtons);
};

// The template's component: the toast's background and text, and the dialog. Each frame it ages
// the toast and fades it out.
class ZylTipMono : public platform::Component {
 public:
  platform::Image* tipLiteImage = nullptr;
  platform::Text* tipLiteText = nullptr;
  ZylSDKTip* tip = nullptr;

  void Update(const platform::FrameTime& time) override;
  static platform::Node* Build(platform::Node* parent);
};

}  // namespace sdk
