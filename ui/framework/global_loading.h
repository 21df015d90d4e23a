#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/screen/component.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

// The view of the busy overlay (template "GlobalLoading"): a full-screen blocker with a
// spinner and two texts. While the spinner's wait runs it counts the frame time.
class GlobalLoadingUI : public platform::Component {
 public:
  platform::Node* loadingObj = nullptr;         // the overlay's root, blocks touches
  platform::Node* loadingAnimateObj = nullptr;  // the spinner
  platform::Text* loadingText = nullptr;
  platform::Text* warningText = nullptr;

  void Update(const platform::FrameTime& time) override;
};

// The game's busy overlay: a stack of labelled entries of which the first shown is displayed;
// the overlay stays while any entry is open. Requests the player started push an entry under a
// fixed label and their reply hides it by that label. Its template is made on first use above
// the panels and kept for the life of the app (made anew when its stage went away).
// Main thread only.
class GlobalLoading {
 public:
  enum class LoadingType {
    NoneUI = 0,           // blocker without spinner; the text stays as it was
    WaitThenAnimate = 1,  // spinner after loadingDuration
    Animate = 2,          // spinner at once
  };
  // The value's name is the translation key of the overlay's text.
  enum class LoadingDetailType {
    LoadingDetailNormal = 0,
    LoadingDetailConnect = 1,
    LoadingDetailInit = 3,
    LoadingDetailLogin = 4,
    LoadingDetailResource = 5,
  };
  struct LoadingStruct {
    LoadingType type = LoadingType::WaitThenAnimate;
    LoadingDetailType detailType = LoadingDetailType::LoadingDetailNormal;
    bool networkError = false;  // show the connection warning
  };

  // Adds an entry under the label; a label already present is refused ("loading重复的ID").
  static void Loading(LoadingType type, const std::string& label,
                      LoadingDetailType detailType = LoadingDetailType::LoadingDetailNormal,
                      bool networkError = false);
  // Removes the label's entry (an unknown label is ignored) and draws the first entry afresh.
  static void LoadingHide(const std::string& label);
  static void LoadingHideAll();
  static bool isLoading();
  static bool isLoading(const std::string& label);

  static const std::map<std::string, LoadingStruct>& loadingDic();
  static const std::vector<std::string>& loadingList();
  static constexpr float loadingDuration = 1;
  static float loadingDurationCurrent();
  static bool loadingTimer();
  // The view; null without a stage to show it on.
  static GlobalLoadingUI* loading();

  static const char* DetailName(LoadingDetailType detail);
  static constexpr const char* kTemplate = "GlobalLoading";

 private:
  friend class GlobalLoadingUI;
  static void UpdateLoading();
  static void Wait(float deltaTime);
};

}  // namespace ui
