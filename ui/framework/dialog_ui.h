#pragma once

#include <functional>
#include <string>

#include "ui/framework/base_ui.h"

namespace platform {
class Node;
}

namespace ui {

// The tutorial's text box, on the top layer. Built with the wait, it refuses to close for its
// first second; then a marker (">", ">>", ">>>") steps every half second and a tap anywhere
// closes it and runs its callback.
class DialogUI : public BaseUI {
 public:
  platform::Text* dialogText = nullptr;
  platform::Text* nextText = nullptr;
  std::function<void()> callBack;
  bool needWait = false;
  float duration = 0;

  void BuildDialogUI(const std::string& dialogString, std::function<void()> callBack,
                     bool needWait);
  // Logs "点击教程"; refused during the wait; otherwise hides the dialog and runs the callback.
  void HideUI() override;
  void Update(const platform::FrameTime& time) override;

 private:
  void Step(float deltaTime);
};

platform::Node* BuildDialogUITemplate(platform::Node* parent);

}  // namespace ui
