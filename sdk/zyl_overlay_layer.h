#pragma once

#include <string_view>

namespace platform {
class Node;
}

namespace sdk {

// Where the SDK's panels and overlays live: one layer node kept above the game's panels on the
// screen's canvas, with a holder per kind in a fixed order (the login panels lowest, then the
// offline panel, the web view, the loading blocker and the tips on top). The layer is made on
// first use; when the canvas or the layer is destroyed, the next use makes it again. Main thread.
class ZylOverlayLayer {
 public:
  enum class Slot { Panels = 0, Network, WebView, Loading, Tip };

  // The canvas the SDK draws on: the one set here while it lives, else the open stage's.
  static void SetCanvas(platform::Node* canvas);
  static platform::Node* Canvas();

  // A new instance of the template in the holder of its kind; nullptr without a canvas or
  // without such a template.
  static platform::Node* Instantiate(std::string_view templatePath, Slot slot);
};

}  // namespace sdk
