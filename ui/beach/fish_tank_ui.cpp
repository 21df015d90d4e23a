/*
 * Makes a tank view with a name plate and an edit button that opens the editor panel for the
 * tank's type. BuildTank sets the child pointers that Start and BuildFishTankUI use without a null
 * check, so a view has to come from this template.
 */
#include "ui/beach/fish_tank_ui.h"

#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_string.h"
#include "ui/beach/beach_look.h"
#include "ui/beach/fish_tank_edit_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

platform::Node* BuildTank(platform::Node* parent) {
  platform::Image* tank = AddImage(parent, "FishTankUI", beach_look::kTank);
  auto* view = tank->node()->AddComponent<FishTankUI>();
  view->tankImage = tank;
  platform::Image* plate = AddFrame(tank->node(), "namePlate", look::kCounter, {300, 64}, {0, 150});
  view->nameText = AddText(plate->node(), "nameText", look::kBodySize, {260, 52}, {}, look::kLight);
  FitToBox(view->nameText, 18);
  view->editBT = AddButton(tank->node(), "editBT", beach_look::kEdit, {80, 80}, {240, 150});
  return tank->node();
}

}  // namespace

void FishTankUI::Start() {
  // The handler reads fishType at the click, not when it is added, so a later BuildFishTankUI
  // changes which type the editor opens for.
  editBT->AddListener([this] {
    if (FishTankEditUI* edit = GlobalUI::fishTankEditUI()) {
      edit->BuildFishTankEditUI(fishType);
    }
  });
}

void FishTankUI::BuildFishTankUI(game::FishType type) {
  fishType = type;
  nameText->SetText(sdk::ZylString::Translate(game::FishTypeName(type)));
}

void FishTankUI::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildTank);
}

}  // namespace ui
