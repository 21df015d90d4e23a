#pragma once

#include <string>
#include <vector>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// The title screen's view, the component at the root of the template "GameLoading": the
// backgrounds for both orientations, the title images (one per language from En in the order of
// the languages: En, Zh_Hans, Zh_Hant, Ko, Ja, Th, Vi, Id), the prompt, the China-region
// notice, the download text, the full-screen start button, the repair button and the version.
// Its parts are set by the template. Main thread only.
class GameLoadingUI : public platform::Component {
 public:
  sdk::ZylButton* startBT = nullptr;
  platform::Text* startText = nullptr;
  platform::Text* cnText = nullptr;
  platform::Text* downloadText = nullptr;
  platform::Image* image1 = nullptr;  // landscape background
  platform::Image* image2 = nullptr;  // portrait background
  platform::Node* titleParent = nullptr;
  std::vector<platform::Image*> titleList;
  sdk::ZylButton* fixBT = nullptr;
  platform::Text* vText = nullptr;

  // Hands the login to the SDK: a stored full account logs in at once unless the game has
  // restarted; the game's start-up goes on once a login has completed.
  void BuildSDK();
  // Opens the home screen, plays the game's music and hides the title screen.
  void StartGame();

  // Shows the title image of the language in force (the first one for a language without its
  // own).
  void CheckTitleImage();
  // The layout for the screen's size in UI units (ZylScreen's fitted size).
  void ScreenLandscapeChangedHandlerNow();
  // The same for a given size (w x h UI units), which a test may pass.
  void LayOut(platform::Vec2 screen);

  // The index into titleList for a language number (LanguageType).
  static int TitleIndex(int language, int titleCount);

  static constexpr const char* kTemplate = "GameLoading";
  // Registers the template's builder unless one is registered.
  static void RegisterTemplate();
};

}  // namespace ui
