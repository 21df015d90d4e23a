/*
 * Shows how a puzzle ended, or asks for confirmation when the player wants to leave it, and passes
 * the chosen button back to the opener. One template carries all three forms; each opening stores
 * the answer callback, switches the groups that belong to the result code on or off and sets the
 * body height. Afterwards the energy display is refreshed every frame, and the two main buttons
 * report through the stored callback: false for returning home, true for another round.
 */
#include "ui/puzzle/puzzle_result_ui.h"

#include <string>

#include "game/guide/guide_type.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/home/home_entries.h"
#include "ui/home/plant_tree_ui.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(puzzleResultUI, PuzzleResultUI, ui::BuildPuzzleResultUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

constexpr float kWidth = 620;
constexpr float kLeavingHeight = 600;
constexpr float kResultHeight = 800;
// Used both for the box of noText and for the width limit applied to its text, so the two agree.
constexpr float kTextWidth = 450;
// Replay and the energy counter appear once this fruit's tree is planted.
constexpr int32_t kReplayFruitType = 2;

// A node hanging from the top edge (or standing on the bottom edge) of the body.
Node* AddEdgeNode(Node* content, const char* name, bool top, Vec2 size, float offset) {
  Node* node = AddNode(content, name, size);
  const float edge = top ? 1.0f : 0.0f;
  // Anchoring to an edge keeps the node there when the body switches between the leaving and the
  // result height.
  node->SetAnchors({0.5f, edge}, {0.5f, edge});
  node->SetAnchoredPosition({0, offset});
  return node;
}

// Returns the ribbon's node and hands its caption back through title; the caption node is named
// after the ribbon, so "titleBar" gets "titleBarText".
Node* AddRibbon(Node* parent, const char* name, const char* sprite, platform::Text** title) {
  platform::Image* ribbon = AddFrame(parent, name, sprite, {440, 86});
  *title = AddText(ribbon->node(), std::string(name) + "Text", look::kTitleSize, {380, 76}, {0, 4},
                   look::kLight);
  FitToBox(*title, 24);
  return ribbon->node();
}

}  // namespace

// The sign of result picks the form: -1 is leaving, 0 a loss, and a positive value is a win and at
// the same time the fruit type whose tree is shown. Every group is set on each call, because the
// panel may still carry the form of its previous opening.
void PuzzleResultUI::BuildPuzzleResultUI(int32_t result, bool isActivity,
                                         std::function<void(bool)> answer) {
  callBack = std::move(answer);
  ShowUI(UIOrderType::UIOrderUnderResource);
  backBT->text->SetText(sdk::ZylTranslate::Translate("kReturnHome"));
  puzzleBT->text->SetText(sdk::ZylTranslate::Translate("kPuzzleAgain"));
  const bool replay = !isActivity && game::GlobalData::HasPlantTree(kReplayFruitType);
  puzzleBT->node()->SetActive(replay);
  energyObj->SetActive(replay);
  // With replay offered, the back button stands left of it at -150; alone it moves to the centre.
  // Its height above the bottom edge is kept.
  backBT->node()->SetAnchoredPosition(
      {replay ? -150.0f : 0.0f, backBT->node()->anchoredPosition().y});

  const bool leaving = result == -1;
  // Only the leaving form can be closed or dismissed through the mask; a win or a loss has to be
  // left through the buttons.
  closeBT->node()->SetActive(leaving);
  closeMaskBT->SetInteractable(leaving);
  tipObj->SetActive(leaving);
  resultObj->SetActive(!leaving);
  victoryObj->SetActive(result > 0);
  defeatObj->SetActive(result == 0);
  float height = kResultHeight;
  if (leaving) {
    titleText->SetText(sdk::ZylTranslate::Translate("kPuzzleIng"));
    tipText->SetText(sdk::ZylTranslate::Translate("kPuzzleIngTip"));
    height = kLeavingHeight;
  } else if (result > 0) {
    treeUI->BuildPlantTreeUIIcon(result);
    victoryTitle->SetText(sdk::ZylTranslate::Translate("kPuzzleSuccess"));
    // The inner call uses the fruit type itself as translation key, so a win with result 3 looks
    // up "3" and inserts that text into the success message.
    sdk::ZylStatic::SetTextAndLimitWidth(
        noText,
        sdk::ZylTranslate::Translate("kPuzzleSuccessTip",
                                     sdk::ZylTranslate::Translate(std::to_string(result))),
        kTextWidth, true, 0);
  } else {
    defeatTitle->SetText(sdk::ZylTranslate::Translate("kPuzzleFail"));
    sdk::ZylStatic::SetTextAndLimitWidth(noText, sdk::ZylTranslate::Translate("kPuzzleNoTip"),
                                         kTextWidth, true, 0);
  }
  // Only the height changes. The ribbons hang from the top edge and the buttons stand on the
  // bottom edge, so both follow without being placed again.
  content->SetSizeDelta({content->sizeDelta().x, height});
  // Sets the energy text and the replay button's image for this opening without waiting for the
  // next Update.
  Redraw();
}

// Handles one guide step, the end of the first puzzle, by laying the mask's opening over the back
// button at that button's own size. All other steps go to the base class.
void PuzzleResultUI::CheckGuideMaskUI(int guide) {
  if (static_cast<game::GuideType>(guide) != game::GuideType::GuidePuzzleFirstEnd) {
    BaseUI::CheckGuideMaskUI(guide);
    return;
  }
  // While the panel is hidden there is no button on screen to point at, so the step shows no mask
  // from here.
  if (!node()->activeInHierarchy()) {
    return;
  }
  if (GuideMaskUI* mask = GlobalUI::guideMaskUI()) {
    Node* back = backBT->node();
    mask->BuildGuideMaskUI(sdk::ZylStatic::positionBase(back), back->size().x, back->size().y);
  }
}

void PuzzleResultUI::Start() {
  BaseUI::Start();
  backBT->button->AddListener([this] {
    // A local copy is called because opening the next result assigns callBack, which would destroy
    // the function while it is still running.
    if (callBack) {
      auto answer = callBack;  // the answer may open the next result
      answer(false);
    }
  });
  puzzleBT->button->AddListener([this] { Replay(); });
  energyAddBT->AddListener([] { OpenEntry(HomeEntries::Get().openShops, "ShopsUI"); });
}

// Energy can change while the panel is open, for example after a visit to the shop, so it is read
// again each frame instead of being kept from the opening.
void PuzzleResultUI::Update(const platform::FrameTime& /*time*/) {
  Redraw();
}

void PuzzleResultUI::Redraw() {
  const int32_t energy = game::GlobalData::EnergyNow();
  energyText->SetText(std::to_string(energy) + "/" + std::to_string(game::GlobalData::EnergyMax()));
  // Switches the button's image at zero energy; a click that still arrives is answered by the
  // check in Replay.
  puzzleBT->button->ChangeImage(energy <= 0);
}

// Checks the energy at the moment of the click. At zero or below it shows a tip and leaves the
// panel and its callback as they are; otherwise it answers true. No energy is deducted here, that
// is left to whoever receives the answer.
void PuzzleResultUI::Replay() {
  if (game::GlobalData::EnergyNow() <= 0) {
    GlobalTips::addTipLite(sdk::ZylTranslate::Translate("Error2004"));
    return;
  }
  if (callBack) {
    auto answer = callBack;
    answer(true);
  }
}

// Builds the groups of all three forms into the same body, overlapping; BuildPuzzleResultUI
// decides which are visible. The nodes and texts stored in the panel here are used there without
// null checks, so each of them has to be assigned.
Node* BuildPuzzleResultUITemplate(Node* parent) {
  PanelFrameOptions options;
  options.title = false;  // each form has its own ribbon
  PanelFrame frame =
      BuildPanelFrame(parent, "PuzzleResultUI", {kWidth, kResultHeight}, {}, options);
  auto* panel = AttachPanel<PuzzleResultUI>(frame);
  Node* body = frame.content;
  // The body's height changes with the form: the close button keeps to its corner.
  Node* close = frame.closeBT->node();
  close->SetAnchors({1, 1}, {1, 1});
  close->SetAnchoredPosition({-22, -22});

  // Leaving: the title and the warning.
  panel->tipObj = AddStretched(body, "tipObj");
  Node* tipTop = AddEdgeNode(panel->tipObj, "top", true, {440, 86}, 0);
  AddRibbon(tipTop, "titleBar", look::kTitleBar, &panel->titleText);
  panel->tipText = AddText(panel->tipObj, "tipText", look::kBodySize, {520, 240}, {0, 40});
  FitToBox(panel->tipText, 20);

  // Won: the tree under a burst of light.
  panel->victoryObj = AddStretched(body, "victoryObj");
  Node* winTop = AddEdgeNode(panel->victoryObj, "top", true, {440, 86}, 0);
  AddRibbon(winTop, "victoryBar", look::kTitleBar, &panel->victoryTitle);
  AddImage(panel->victoryObj, "rays", look::kRays, {520, 520}, {0, 120});
  panel->treeUI = AddPlantTreeUI(panel->victoryObj, "treeUI");
  panel->treeUI->node()->SetAnchoredPosition({0, -50});
  panel->treeUI->node()->SetScale(0.8f);

  // Lost: a wilted sprout.
  panel->defeatObj = AddStretched(body, "defeatObj");
  Node* loseTop = AddEdgeNode(panel->defeatObj, "top", true, {440, 86}, 0);
  AddRibbon(loseTop, "defeatBar", puzzle_art::kGreyBar, &panel->defeatTitle);
  AddImage(panel->defeatObj, "wilted", puzzle_art::kWilted, {240, 240}, {0, 80});

  // Shared by the won and the lost form, which differ only in the text they put into noText.
  panel->resultObj = AddStretched(body, "resultObj");
  panel->noText = AddText(panel->resultObj, "noText", look::kBodySize, {kTextWidth, 80}, {0, -125});
  panel->noText->SetWrap(true);

  // The buttons and the energy counter stand on the bottom edge.
  panel->backBT = AddTextBT(body, "backBT", look::kButtonOrange, 260, 96);
  Node* back = panel->backBT->node();
  back->SetAnchors({0.5f, 0}, {0.5f, 0});
  // The side-by-side position; BuildPuzzleResultUI later changes the x and reads the y of 80 back
  // from the node.
  back->SetAnchoredPosition({-150, 80});
  panel->puzzleBT = AddTextBT(body, "puzzleBT", look::kButtonGreen, 260, 96);
  Node* replay = panel->puzzleBT->node();
  replay->SetAnchors({0.5f, 0}, {0.5f, 0});
  replay->SetAnchoredPosition({150, 80});
  // The icon, the text and the add button are children of this node, so hiding it when there is no
  // replay hides them too.
  platform::Image* energy = AddFrame(body, "energyObj", look::kCounter, {220, 64});
  panel->energyObj = energy->node();
  panel->energyObj->SetAnchors({0.5f, 0}, {0.5f, 0});
  // Uses the same x as the replay button, which places the counter directly above it.
  panel->energyObj->SetAnchoredPosition({150, 172});
  AddImage(panel->energyObj, "icon", "Prefabs/Sprite/ResourceEnergy", {50, 50}, {-80, 0});
  panel->energyText =
      AddText(panel->energyObj, "energyText", look::kBodySize, {120, 56}, {0, 0}, look::kLight);
  panel->energyAddBT =
      AddButton(panel->energyObj, "energyAddBT", puzzle_art::kPlus, {52, 52}, {84, 0});
  return frame.root;
}

}  // namespace ui
