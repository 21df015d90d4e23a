#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/component.h"

namespace platform {
class Image;
class Node;
class Sprite;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

class TipUI;
class ZylTipScroll;

// The component of the notices template "GlobalTips": where the notice views go. Its per-frame
// step runs the toast's fade and the scrolling notices.
class GlobalTipsMono : public platform::Component {
 public:
  std::string tipObject;  // template of one tip dialog (carries a TipUI)
  platform::Node* tipParent = nullptr;
  platform::Image* tipLiteObject = nullptr;  // the toast's background
  platform::Text* tipLiteText = nullptr;
  platform::Node* tipCustomParent = nullptr;
  platform::Node* tipScrollParent = nullptr;
  std::string tipScrollTemplate;  // template of one scrolling notice (carries a ZylTipScroll)

  void Update(const platform::FrameTime& time) override;
};

// One queued or running scrolling notice.
struct TipScrollInfo {
  TipScrollInfo(std::shared_ptr<platform::Sprite> sprite, std::string text)
      : sprite(std::move(sprite)), infoText(std::move(text)) {}
  std::shared_ptr<platform::Sprite> sprite;
  std::string infoText;
  float duration = 0;  // seconds since it started moving
  ZylTipScroll* tipScroll = nullptr;

  // Gives its view back to the pool (hidden); with remove it also leaves the queue.
  void ClearTipScroll(bool remove);
};

// The game's notices: modal tip dialogs with one or more buttons, a short toast that fades by
// itself, and their clearing on a restart; also a layer of custom tip views and a queue of
// scrolling notices, which no screen uses yet. The notices template is created on first use
// above the panels and kept for the life of the app (made anew when its stage went away).
// Main thread only.
class GlobalTips {
 public:
  // A dialog with the title, the text and one button; no callback: the button closes the
  // dialog; with one and autoClose: closes, then calls back; without autoClose: only calls back.
  static TipUI* addTip(const std::string& title, const std::string& content,
                       const std::string& buttonString, std::function<void()> callBack,
                       bool autoClose);
  // The same titled with the translation of "Tip".
  static TipUI* addTip(const std::string& content, const std::string& buttonString,
                       std::function<void()> callBack, bool autoClose);
  // Closes the dialog if it is open.
  static void removeTip(TipUI* tip);
  // Shows the toast at once (replacing one on screen): 1 s fully, then a fade of 0.5 s.
  static void addTipLite(const std::string& tipStr);
  // Closes every dialog, hides the toast and drops the scrolling notices (a restart).
  static void Clear();

  static platform::Node* AddTipCustom(const std::string& templatePath);
  static void AddTipScroll(std::shared_ptr<platform::Sprite> sprite, const std::string& text);

  // The state, for the views and tests.
  static GlobalTipsMono* tips();
  static const std::vector<TipUI*>& tipsList();
  static float tipLiteDurationCurrent();
  static bool tipLiteAnimate();
  static std::vector<ZylTipScroll*>& tipScrollPool();
  static std::vector<std::unique_ptr<TipScrollInfo>>& tipScrollList();
  static constexpr int scrollCount = 2;
  static constexpr float scrollHeight = 65;
  static constexpr float scrollEachDuration = 0.8f;
  static constexpr float scrollHideDuration = 0.5f;

  // The per-frame step of the notices, run by GlobalTipsMono.
  static void Step(float deltaTime);

  static constexpr const char* kTemplate = "GlobalTips";
  static constexpr const char* kTipTemplate = "GlobalTips/TipUI";
  static constexpr const char* kTipScrollTemplate = "GlobalTips/ZylTipScroll";
};

// One tip dialog (its parts set by the template).
class TipUI : public platform::Component {
 public:
  std::string btTemplate;  // the labelled button's template
  platform::Node* btParent = nullptr;
  sdk::ZylButton* returnButton = nullptr;
  sdk::ZylButton* maskReturnButton = nullptr;
  platform::Text* titleText = nullptr;
  platform::Text* contentText = nullptr;
  platform::Node* main = nullptr;

  // The texts; the body grows with the text (at least 160 high) and main with it (+ 240).
  TipUI* Build(const std::string& title, const std::string& content);
  // One more button, added after the others.
  TipUI* Do(const std::string& buttonString, std::function<void()> callBack, bool autoClose);
  // Shows the close button; it and the backdrop close the dialog, then call back.
  TipUI* Close(std::function<void()> callBack);
  void DisableMask();

 private:
  void LayOutButtons();
};

// One scrolling notice's view.
class ZylTipScroll : public platform::Component {
 public:
  platform::Image* lineImage1 = nullptr;
  platform::Image* lineImage2 = nullptr;
  platform::Image* lineImage3 = nullptr;
  platform::Image* iconImage = nullptr;
  platform::Text* tipText = nullptr;

  void BuildTipScroll(std::shared_ptr<platform::Sprite> sprite, const std::string& text);
  // Alpha clamped to 0..1: stripes black at alpha x 150/255, icon and text white at alpha.
  void SetAlpha(float a);
};

}  // namespace ui
