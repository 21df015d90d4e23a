#pragma once

namespace sdk {

// The 750 x 1334 portrait design, the UI size that matches its width on the screen, and the
// smallest rectangle of the screen's aspect that holds the whole design. The screen's size and
// safe area come from the window (SetScreen); until then the design size itself is assumed.
class ZylScreen {
 public:
  static constexpr float width = 750;
  static constexpr float height = 1334;
  static constexpr bool isLandscape = false;

  struct Fit {
    float widthUI = 750;
    float heightUI = 1334;
    float widthTrue = 750;
    float heightTrue = 1334;
  };
  static Fit FitFor(float screenWidth, float screenHeight);

  // The window's pixel size and where its safe area starts.
  static void SetScreen(float screenWidth, float screenHeight, float safeX = 0, float safeY = 0);
  static const Fit& Current();
  static float widthUI() { return Current().widthUI; }
  static float heightUI() { return Current().heightUI; }
  static float widthTrue() { return Current().widthTrue; }
  static float heightTrue() { return Current().heightTrue; }

  static float SafeAreaHeight();
  static bool IsLandscape();
};

}  // namespace sdk
