/*
 * Runs one plot of the home screen: BuildPlantationUI picks what it shows from GlobalData,
 * CheckClick turns a tap into a plant request or opens the tree panel, and the panel calls back
 * into UpgradeAction and AutoPickAction. Replies that change the plot read GlobalData again rather
 * than the message itself. These methods share fruitType, so the plot has to be built before taps
 * reach it.
 */
#include "ui/home/plantation_ui.h"

#include <cmath>
#include <string>

#include "game/guide/game_guide.h"
#include "game/request/global_request.h"
#include "game/resources/global_audio.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_string.h"
#include "ui/framework/base_ui.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/home/home_art.h"
#include "ui/home/home_entries.h"
#include "ui/home/home_sprites.h"
#include "ui/home/main_ui.h"
#include "ui/home/plant_tree_ui.h"
#include "ui/home/tree_ui.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using game::GlobalData;
using game::GuideType;
using platform::Node;
using platform::Vec2;

constexpr int32_t kFruitApple = 1;
constexpr int32_t kFruitGrape = 2;
// Only this x lasts: Start keeps it and replaces the template's y of -320.
constexpr float kEditX = 250;
constexpr Vec2 kEditSize{120, 120};
constexpr float kPlateBelowTree = 80;

// Does nothing when the panel has no view or the view has no BaseUI, so the caller need not check
// first.
void HideTreeInfo() {
  if (Node* view = GlobalUI::PanelView(GlobalUI::Panel::treeInfoUI)) {
    if (auto* panel = view->GetComponent<BaseUI>()) {
      panel->HideUI();
    }
  }
}

}  // namespace

void AskForRate() {
  if (GlobalData::ShouldAskForRate()) {
    OpenEntry(HomeEntries::Get().openRate, "RateUI");
  }
}

// Tree and prompt share one foot height, and the other parts are set relative to it. CheckClick
// reads the edit button's position back, so moving the button here moves its hit area too.
void PlantationUI::Start() {
  // The layout values of the home screen this plot belongs to, or their defaults.
  const MainUI* main = node()->GetComponentInParent<MainUI>();
  const float treeY = main != nullptr ? main->offsetTree : MainUI::kOffsetTree;
  const int offsetBg = main != nullptr ? main->offsetBg : MainUI::kOffsetBg;
  const int offsetEdit = main != nullptr ? main->offsetEdit : MainUI::kOffsetEdit;
  treeUI->node()->SetAnchoredPosition({0, treeY});
  plantTreeUI->node()->SetAnchoredPosition({0, treeY});
  const float width = sdk::ZylScreen::widthTrue();
  bg->SetAnchoredPosition({0, treeY + static_cast<float>(offsetBg)});
  // Twice as tall as the screen is wide, 750 by 1500 at a width of 750; with the pivot at the top
  // edge, all the height goes downwards.
  bg->SetSizeDelta({width, 2 * width});
  editBT->SetAnchoredPosition(
      {editBT->anchoredPosition().x, treeY + static_cast<float>(offsetEdit)});
  namePlate->SetAnchoredPosition({0, treeY - kPlateBelowTree});
}

// Tries the cases in order: a planted tree wins over waiting saplings, and both win over the bare
// plot. With neither, type 2 hides the whole node, while types 1, 0 and -1 stay visible without
// tree or prompt. fruitType is stored first because CheckClick and the panel's actions read it.
void PlantationUI::BuildPlantationUI(int32_t ft) {
  fruitType = ft;
  const bool isFruit = ft >= 1;
  // The edge plots (0 and -1) carry no fruit, so they have no name to translate.
  fruitName->SetText(isFruit ? sdk::ZylString::Translate(std::to_string(ft)) : std::string());
  namePlate->SetActive(isFruit);
  if (isFruit) {
    fruitIcon->SetSprite(CachedSprite(FruitSpritePath(ft)));
  }
  if (GlobalData::HasPlantTree(ft)) {
    node()->SetActive(true);
    treeUI->BuildTreeUI(GlobalData::PlantTreeWithType(ft), false);
    treeUI->node()->SetActive(true);
    plantTreeUI->node()->SetActive(false);
    editBT->SetActive(true);
    return;
  }
  editBT->SetActive(false);
  treeUI->node()->SetActive(false);
  if (isFruit && GlobalData::TreeCount(ft) > 0) {
    node()->SetActive(true);
    plantTreeUI->node()->SetActive(true);
    plantTreeUI->BuildPlantTreeUI(ft);
    return;
  }
  plantTreeUI->node()->SetActive(false);
  node()->SetActive(ft == kFruitApple || ft == 0 || ft == -1);
}

void PlantationUI::UpdatePlantation(bool isFast, bool offlineing) {
  if (treeUI->treeData != nullptr) {
    treeUI->CheckRipe(true, isFast, offlineing);
  }
}

// A planted tree blocks planting: taps outside its edit button end here without effect. The button
// is hit within half its size on each axis; at x 250 and width 120, a tap at x 300 is 50 away and
// hits, one at 311 is 61 away and misses.
void PlantationUI::CheckClick(float x, float y) {
  if (GlobalData::HasPlantTree(fruitType)) {
    const Vec2 at = editBT->anchoredPosition();
    const Vec2 half = editBT->sizeDelta() * 0.5f;
    if (std::fabs(x - at.x) <= half.x && std::fabs(y - at.y) <= half.y) {
      game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1);
      OpenEntry(HomeEntries::Get().openTreeInfo, "TreeInfoUI", fruitType,
                WhileAlive(node(), [this] { UpgradeAction(); }),
                WhileAlive(node(), [this] { AutoPickAction(); }));
    }
    return;
  }
  if (fruitType < 1 || GlobalData::TreeCount(fruitType) <= 0) {
    return;
  }
  // The guide's action ends with the tap, before the server has answered.
  game::GameGuide::FinishGuideAction(GuideType::GuidePlantTree);
  // Copied so that the reply works with the tapped type, even if the plot is rebuilt for another
  // one meanwhile.
  const int32_t ft = fruitType;
  game::GlobalRequest::RequestPlantTree(
      ft, WhileAlive(node(), [this, ft](bool success, const protocol::PlantTreeResp&) {
        if (!success) {
          return;
        }
        game::GlobalAudio::PlaySound(game::AudioType::AudioSoundUpgradeTree, 1);
        game::GameGuide::DoGuideProgress(GuideType::GuidePuzzleSecond);
        BuildPlantationUI(ft);
        if (ft == kFruitGrape &&
            !GlobalData::IsGuideProgressFinish(game::GuideTypeName(GuideType::GuideSlideMove))) {
          // The tutorial's instant ripening; its step follows whatever the reply says.
          game::GlobalRequest::RequestGuideFruitRipe([](bool, const protocol::FastMatureResp&) {
            game::GameGuide::DoGuideProgress(GuideType::GuideSlideMove);
          });
        }
        AskForRate();
      }));
}

// A failed upgrade leaves the tree's level and picture alone, but the harvest has been asked for
// by then and is not taken back.
void PlantationUI::UpgradeAction() {
  HideTreeInfo();
  // The ripe fruits are harvested first, so the upgrade does not lose them.
  treeUI->CheckPick({0, 0}, true, false);
  const int32_t ft = fruitType;
  game::GlobalRequest::RequestUpgradePlantTree(
      ft, WhileAlive(node(), [this, ft](bool success, const protocol::UpgradePlantingTreeResp&) {
        if (!success) {
          return;
        }
        game::GlobalAudio::PlaySound(game::AudioType::AudioSoundUpgradeTree, 1);
        treeUI->UpgradeTree(GlobalData::PlantTreeWithType(ft));
        AskForRate();
      }));
}

// The reply handler captures nothing from the plot, so unlike the others it needs no WhileAlive. A
// failure shows no tip.
void PlantationUI::AutoPickAction() {
  game::GlobalRequest::RequestDoAutoPick(
      fruitType, [](bool success, const protocol::EnableAutoHarvestResp&) {
        if (success) {
          GlobalTips::addTipLite(sdk::ZylString::Translate("kAutoPickTip"));
        }
      });
}

void RegisterPlantationTemplate() {
  EnsureTemplate(kPlantationUITemplate, [](Node* parent) {
    Node* root = AddNode(parent, "PlantationUI", {750, 1334});
    auto* plot = root->AddComponent<PlantationUI>();
    plot->view = AddStretched(root, "view");
    Node* view = plot->view;
    // The ground hangs down from its top edge, behind everything else of the plot.
    platform::Image* ground = AddImage(view, "bg", home_art::kGround, {750, 1500});
    ground->node()->SetPivot({0.5f, 1});
    plot->bg = ground->node();
    plot->treeUI = AddTreeUI(view, "treeUI");
    plot->plantTreeUI = AddPlantTreeUI(view, "plantTreeUI");
    plot->editBT = AddImage(view, "editBT", home_art::kEdit, kEditSize, {kEditX, -320})->node();
    Node* plate = AddImage(view, "namePlate", home_art::kNamePlate, {300, 76})->node();
    plot->namePlate = plate;
    plot->fruitIcon = AddImage(plate, "fruitIcon", "", {64, 64}, {-110, 2});
    plot->fruitName = AddText(plate, "fruitName", 28, {210, 60}, {30, 2}, look::kLight);
    return root;
  });
}

}  // namespace ui
