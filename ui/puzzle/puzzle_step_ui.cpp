/*
 * Offers more puzzle steps for an ad or for diamonds and hands the outcome to the callback given
 * at opening. Each opening stores that callback, raises a counter and sets up the buttons. A
 * purchase goes out as a request, and only a successful reply that still belongs to the current
 * opening answers true; closing answers false. Both ways end in Answer, which hides the panel and
 * lets go of the callback before calling it.
 */
#include "ui/puzzle/puzzle_step_ui.h"

#include <string>

#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/home/home_entries.h"
#include "ui/puzzle/puzzle_config.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(puzzleStepUI, PuzzleStepUI, ui::BuildPuzzleStepUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

constexpr Vec2 kSize{620, 620};
// The reward and price buttons side by side, or the price button alone in the middle.
constexpr float kButtonX = 150;
constexpr float kButtonY = -170;
constexpr float kDiamondY = -70;

}  // namespace

void PuzzleStepUI::BuildPuzzleStepUI(bool offerAd, std::function<void(bool)> answer) {
  ++buildCount_;
  callBack = std::move(answer);
  ShowUI(UIOrderType::UIOrderUnderResource);
  if (titleText != nullptr) {
    titleText->SetText(sdk::ZylTranslate::Translate("kStepNo"));
  }
  if (infoText != nullptr) {
    infoText->SetText(sdk::ZylTranslate::Translate("kStepTip", game::GlobalData::StepCount()));
  }
  // Set again on each opening, so a layout left by an earlier one does not stay. The ad button
  // keeps its place from the template; only the price button and the diamond counter move.
  const float x = offerAd ? kButtonX : 0;
  stepAdBT->node()->SetActive(offerAd);
  if (offerAd) {
    stepAdBT->text->SetText(sdk::ZylTranslate::Translate("kStepAdd"));
    stepAdBT->BuildAD("step", [this] { Buy(true); });
  }
  stepBuyBT->text->SetText(sdk::ZylTranslate::Translate("kStepAdd"));
  stepBuyBT->BuildTextCostBT(protocol::ResourceDiamond, puzzle_config::BuyStepCost());
  stepBuyBT->node()->SetAnchoredPosition({x, kButtonY});
  diamondTip->SetAnchoredPosition({x, kDiamondY});
  Redraw();
}

// Answer hides the panel through BaseUI::HideUI by its qualified name; calling this override from
// there would recurse without end.
void PuzzleStepUI::HideUI() {
  Answer(false);
}

void PuzzleStepUI::Start() {
  BaseUI::Start();
  stepBuyBT->button->AddListener([this] { Buy(false); });
  diamondAddBT->AddListener([] { OpenEntry(HomeEntries::Get().openShops, "ShopsUI"); });
}

void PuzzleStepUI::Update(const platform::FrameTime& /*time*/) {
  Redraw();
}

void PuzzleStepUI::Redraw() {
  const int64_t diamonds = game::GlobalData::userData().diamond();
  diamondText->SetText(std::to_string(diamonds));
  // Greyed when too dear, still clickable: the request's refusal says why.
  stepBuyBT->button->ChangeImage(puzzle_config::BuyStepCost() > diamonds);
}

void PuzzleStepUI::Buy(bool useAds) {
  // The request captures the opening it was sent in. If it went out in opening 1 and the panel has
  // since been opened again as 2, the reply must not answer the new opening's callback.
  const uint64_t opening = buildCount_;
  game::GlobalRequest::RequestAddPuzzleStep(
      useAds, WhileAlive(node(), [this, opening](bool success, const protocol::AddStepResp&) {
        // A panel closed before the reply has already answered false, so a late success must not
        // answer again.
        if (success && opening == buildCount_ && node()->activeSelf()) {
          Answer(true);
        }
      }));
}

void PuzzleStepUI::Answer(bool added) {
  BaseUI::HideUI();
  // Taken out and cleared before the call, because the callback may open this panel again and
  // store a new one, which clearing afterwards would wipe. Hiding comes first for the same reason.
  // A second Answer finds it empty and calls nothing.
  auto answer = std::move(callBack);
  callBack = nullptr;
  if (answer) {
    answer(added);
  }
}

Node* BuildPuzzleStepUITemplate(Node* parent) {
  PanelFrameOptions options;
  options.backdrop = false;  // no close by a tap beside it: the puzzle waits for an answer
  PanelFrame frame = BuildPanelFrame(parent, "PuzzleStepUI", kSize, {}, options);
  platform::Image* dim = AddColor(frame.root, "dim", look::kDim, {0, 0});
  dim->node()->Stretch();
  dim->node()->SetAsFirstSibling();
  dim->SetRaycastTarget(true);  // the board under it takes no touch
  auto* panel = AttachPanel<PuzzleStepUI>(frame);
  panel->infoText = AddText(frame.content, "infoText", look::kBodySize, {520, 200}, {0, 110});
  panel->infoText->SetWrap(true);
  FitToBox(panel->infoText, 20);
  // The diamonds the player has, with the way to the shop.
  platform::Image* tip =
      AddFrame(frame.content, "diamondTip", look::kCounter, {220, 64}, {0, kDiamondY});
  panel->diamondTip = tip->node();
  AddImage(panel->diamondTip, "icon", "Prefabs/Sprite/ResourceDiamond", {50, 50}, {-80, 0});
  panel->diamondText =
      AddText(panel->diamondTip, "diamondText", look::kBodySize, {110, 56}, {0, 0}, look::kLight);
  panel->diamondAddBT =
      AddButton(panel->diamondTip, "diamondAddBT", puzzle_art::kPlus, {52, 52}, {84, 0});
  panel->stepAdBT = AddTextAdBT(frame.content, "stepAdBT", 260, 96);
  panel->stepAdBT->node()->SetAnchoredPosition({-kButtonX, kButtonY});
  panel->stepBuyBT = AddTextCostBT(frame.content, "stepBuyBT", 260, 96);
  panel->stepBuyBT->node()->SetAnchoredPosition({kButtonX, kButtonY});
  return frame.root;
}

}  // namespace ui
