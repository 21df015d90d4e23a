#pragma once

#include <string>

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
}

namespace ui {

// The help popup behind every panel's help button: a title and a text.
class HelpInfoUI : public BaseUI {
 public:
  platform::Text* infoText = nullptr;

  void SetHelpInfo(const std::string& title, const std::string& content);
  // Shows the popup on the layer UIOrderUnderResource.
  void BuildHelpInfoUI();
};

platform::Node* BuildHelpInfoUITemplate(platform::Node* parent);

}  // namespace ui
