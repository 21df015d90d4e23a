#pragma once

#include <string>

namespace ui {

class GameLoadingUI;

// The owner of the title screen: its view is made from the template "GameLoading" on first use,
// on the screen's canvas under the SDK's overlays and the notices and above the game's panels,
// and kept for the life of the app (made anew when its canvas went away). Every state shows the
// title screen and plays the music "BGMTest":
//   ShowNothing        no prompt, no China notice, no download text, the SDK's panels hidden
//   ShowStartGame      the prompt ("StartGame"), the China notice in the China region
//   GameBuildSDK       the China notice in the China region, and the SDK's login
//   ShowDownloading    the download text alone
// The repair button is hidden in every state and the start button in none. Main thread only.
class GameLoading {
 public:
  static void ShowNothing();
  static void ShowStartGame();
  static void GameBuildSDK();
  static void ShowDownloading(const std::string& text);

  static void ShowGameLoadingUI();
  static void HideGameLoadingUI();

  // The view, made when missing; nullptr without a canvas.
  static GameLoadingUI* View();
  // Whether the title screen is on the screen.
  static bool IsShown();
};

}  // namespace ui
