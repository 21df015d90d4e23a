#pragma once

#include "platform/screen/component.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace sdk {
class ZylButton;
}

namespace ui {

// The base of every game panel: a component at the root of the panel's template, owned by the
// panel registry (GlobalUI), which creates the panel on first use under its canvas, inactive.
// A panel is shown on a layer and hidden, never destroyed before a restart destroys the whole
// registry. Its parts are set by its template builder; each is optional. Main thread only.
//
// Replies, timers and tweens that may outlive the panel must go through WhileAlive
// (view_builder.h), so that nothing touches a panel destroyed by a restart.
class BaseUI : public platform::Component {
 public:
  // The four layers, bottom to top: a panel's layer is its place among the canvas's children.
  enum class UIOrderType {
    UIOrderBottom = 0,         // first child
    UIOrderUnderResource = 1,  // above the topmost visible panel, under the resource bar
    UIOrderOverResrouce = 2,   // above the topmost visible child, the resource bar included
    UIOrderTop = 3,            // last child
  };

  sdk::ZylButton* closeBT = nullptr;      // closes the panel
  sdk::ZylButton* closeMaskBT = nullptr;  // the dimmed backdrop; a tap closes the panel too
  platform::Node* content = nullptr;      // the panel's body
  platform::Text* titleText = nullptr;
  sdk::ZylButton* helpBT = nullptr;  // opens the help popup with this panel's texts

  // The set-up hook: wires the close, backdrop and help buttons (with their sounds); panels
  // that override it call this first.
  void Start() override;
  virtual void UpdateWithLanguage() {}
  // A refresh reply arrived: type is the store or mission type refreshed, 0 for fast time.
  virtual void UpdateWithRefrashTime(int /*type*/) {}
  // Shows the body only once the refresh time it counts down to is known; until then the busy
  // overlay stands under `label`. Whether it is known.
  bool ShowOnceRefreshKnown(bool known, const char* label);
  virtual void ScreenLandscapeChangedHandler() {}
  // Fills the help popup's title and text before it opens.
  virtual void BuildHelpInfo() {}
  // Places the tutorial mask for the awaited step when this panel is the topmost one: on the
  // close button (a square of 100) or, without one, over the whole screen.
  virtual void CheckGuideMaskUI(int guide);
  // Activates the panel and puts it on its layer; a panel that is not a child of the registry's
  // canvas is only activated.
  virtual void ShowUI(UIOrderType order);
  virtual void HideUI();
};

// The layer's name ("UIOrderTop"), for logs.
const char* UIOrderTypeName(BaseUI::UIOrderType order);

}  // namespace ui
