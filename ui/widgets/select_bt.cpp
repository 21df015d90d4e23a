/*
 * Builds toggles whose whole state is whether the check mark's node is active, so Select and
 * IsSelect work on that one flag and no copy can drift from it.
 */
#include "ui/widgets/select_bt.h"

#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {

void SelectBT::Select(bool select) {
  if (selectImage != nullptr) {
    selectImage->SetActive(select);
  }
}

// Without a check mark the toggle reads as not selected, and Select does nothing.
bool SelectBT::IsSelect() const {
  return selectImage != nullptr && selectImage->activeSelf();
}

SelectTextBT* AddSelectTextBT(platform::Node* parent, const char* name, float width) {
  platform::Node* root = AddNode(parent, name, {width, 80});
  auto* row = root->AddComponent<SelectTextBT>();
  // Positions count from the row's centre: at width 400 the box spans -192 to -128 and the name
  // starts at -110.
  sdk::ZylButton* box =
      AddButton(root, "selectBT", look::kCheckBox, {64, 64}, {-width / 2 + 40, 0});
  auto* toggle = box->node()->AddComponent<SelectBT>();
  toggle->selectBT = box;
  toggle->selectImage = AddImage(box->node(), "selectImage", look::kCheckMark, {56, 56})->node();
  row->selectBT = toggle;
  row->nameText = AddText(root, "nameText", look::kBodySize, {width - 100, 70}, {40, 0}, look::kInk,
                          platform::Text::Align::MiddleLeft);
  FitToBox(row->nameText, 18);
  platform::Node* lock =
      AddImage(root, "lockObj", look::kLock, {44, 44}, {width / 2 - 30, 0})->node();
  lock->SetActive(false);
  row->lockObj = lock;
  return row;
}

}  // namespace ui
