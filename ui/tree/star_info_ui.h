#pragma once

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace ui {

// The help popup about stars. Nothing in the game opens it (the resource bar's star button shows
// the same texts in the help popup); it is kept with its template "Prefabs/UI/StarInfoUI".
class StarInfoUI : public BaseUI {
 public:
  platform::Text* infoText = nullptr;

  // Shows the popup under the resource bar with the star title and help.
  void BuildStarInfoUI();
};

constexpr const char* kStarInfoUITemplate = "Prefabs/UI/StarInfoUI";
// Registers the popup's template under kStarInfoUITemplate on first use.
void RegisterStarInfoUITemplate();
platform::Node* BuildStarInfoUITemplate(platform::Node* parent);

}  // namespace ui
