/*
 * Shows one tutorial text at a time, and a tap hides it and runs the callback that leads on.
 * BuildDialogUI resets the wait and the clock, sizes the box to its text and draws the first state
 * through Step(0); after that Update feeds Step. Taps arrive at HideUI through the full-screen
 * closeMaskBT that BaseUI::Start wires, and needWait, which Step clears, decides whether they
 * count.
 */
#include "ui/framework/dialog_ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "ui/framework/global_ui.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(dialogUI, DialogUI, ui::BuildDialogUITemplate)

namespace ui {

using platform::Node;

void DialogUI::BuildDialogUI(const std::string& dialogString, std::function<void()> cb, bool wait) {
  needWait = wait;
  duration = 0;
  ShowUI(UIOrderType::UIOrderTop);
  if (content != nullptr) {
    content->SetAnchoredPosition({0, -320});
  }
  ScreenLandscapeChangedHandler();
  if (dialogText != nullptr) {
    dialogText->SetText(dialogString);
    if (content != nullptr) {
      // The 70 is the text's insets of 35 above and below. A text 100 high would need 170 and gets
      // the minimum of 200; one 180 high gets 250.
      const float height = std::max(200.0f, dialogText->preferredHeight() + 70);
      content->SetSize({content->size().x, height});
    }
  }
  callBack = std::move(cb);
  // Brings the marker up to date without waiting for a frame: hidden when there is a wait, ">"
  // when there is none.
  Step(0);
}

void DialogUI::HideUI() {
  platform::EngineLog::Log("点击教程");
  if (needWait) {
    return;
  }
  // Hides before the callback runs; the other way round, a next line shown by the callback would
  // be hidden again.
  BaseUI::HideUI();
  if (callBack) {
    auto next = callBack;  // the callback may build the dialog again with the next line
    next();
  }
}

void DialogUI::Update(const platform::FrameTime& time) {
  Step(static_cast<float>(time.deltaTime));
}

void DialogUI::Step(float deltaTime) {
  duration += deltaTime;
  if (needWait) {
    if (duration < 1) {
      if (nextText != nullptr) {
        nextText->node()->SetActive(false);
      }
      return;
    }
    // Carries the time beyond the wait into the marker's clock, so that it starts near 0 with ">".
    duration -= 1;
    needWait = false;
  }
  if (nextText == nullptr) {
    return;
  }
  static const char* const kMarkers[] = {">", ">>", ">>>"};
  // Counts half seconds: 1.3 gives 2 and shows ">>>", 1.5 gives 3, which wraps to 0 and shows ">".
  const int a = static_cast<int>(std::floor(2 * duration));
  nextText->SetText(kMarkers[a % 3]);
  nextText->node()->SetActive(true);
}

Node* BuildDialogUITemplate(Node* parent) {
  Node* root = AddStretched(parent, "DialogUI");
  auto* panel = root->AddComponent<DialogUI>();
  // A tap anywhere closes the dialog (once its wait is over).
  Node* mask = AddStretched(root, "closeMaskBT");
  // Fully transparent, but it gives the button an area over the whole screen to be tapped.
  mask->AddComponent<platform::Image>()->SetColor({0, 0, 0, 0});
  panel->closeMaskBT = mask->AddComponent<sdk::ZylButton>();
  platform::Image* box = AddFrame(root, "content", look::kDialog, {680, 200}, {0, -320});
  panel->content = box->node();
  Node* textBox = AddStretched(panel->content, "dialogText", {36, 35}, {-36, -35});
  panel->dialogText = textBox->AddComponent<platform::Text>();
  panel->dialogText->SetFontSize(look::kBodySize);
  panel->dialogText->SetColor(look::kInk);
  panel->dialogText->SetAlignment(platform::Text::Align::MiddleLeft);
  panel->dialogText->SetRaycastTarget(false);
  panel->nextText = AddText(panel->content, "nextText", look::kBodySize, {80, 40}, {0, 0},
                            look::kInk, platform::Text::Align::MiddleRight);
  // Anchored to the box's lower right corner, so the marker stays there when BuildDialogUI changes
  // the height.
  panel->nextText->node()->SetAnchors({1, 0}, {1, 0});
  panel->nextText->node()->SetAnchoredPosition({-64, 36});
  return root;
}

}  // namespace ui
