/*
 * Sells starts of an activity's puzzle and reports a won one back to the server. BuildActivityUI
 * stores the activity and draws the panel, and Update redraws the counts and the countdown about
 * once a second. The three buttons lead to RequestPuzzle, which sends one start at a time; a
 * successful reply hands the fruit type and random sequence to the installed starter, together
 * with FinishPuzzle as the function to call on a win. The starter is shared by all panels, so it
 * can be installed before one exists.
 */
#include "ui/boost/activity_ui.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "backend/api/server_time.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/home/home_entries.h"
#include "ui/home/main_ui.h"
#include "ui/home/plant_tree_ui.h"
#include "ui/tree/panel_look.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(activityUI, ActivityUI, ui::BuildActivityUITemplate)

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;
using sdk::ZylString;
using sdk::ZylTranslate;

constexpr float kTreeTextWidth = 450;

// Remaining over total: all = 5 and used = 2 give "3/5".
std::string UsesLeft(int64_t all, int64_t used) {
  return std::to_string(all - used) + "/" + std::to_string(all);
}

// The won puzzle's saplings go to the plots.
void FinishPuzzle(const std::vector<game::GlobalRequest::Chain>& chains) {
  // Nothing here refers to the activity panel, so a win can be reported after that panel is gone.
  // The home screen is looked up when the reply arrives and skipped when there is none.
  game::GlobalRequest::RequestFinishPuzzle(chains, [](bool ok, const protocol::FinishSowResp&) {
    if (!ok) {
      return;
    }
    if (MainUI* home = GlobalUI::mainUI()) {
      home->UpdatePlantationUIs();
    }
  });
}

// The static is made on the first call, so SetPuzzleStarter works however early it runs.
ActivityUI::PuzzleStarter& Starter() {
  static ActivityUI::PuzzleStarter starter;
  return starter;
}

}  // namespace

void ActivityUI::SetPuzzleStarter(PuzzleStarter starter) {
  Starter() = std::move(starter);
}

void ActivityUI::Start() {
  BaseUI::Start();
  // The listeners are added in Start and not in BuildActivityUI, which runs at every opening:
  // there they would pile up, and one tap would call RequestPuzzle several times.
  fastFreeBT->button->AddListener([this] { RequestPuzzle(protocol::CurrencyNone); });
  fastAdBT->BuildAD("activity", [this] { RequestPuzzle(protocol::CurrencyAdsStone); });
  diamondBT->button->AddListener([this] { RequestPuzzle(protocol::CurrencyDiamond); });
}

void ActivityUI::BuildActivityUI(const ActivityData& data) {
  activity = data;
  ShowUI(UIOrderType::UIOrderUnderResource);
  // The casts give the braced list a single element type; three different pointer types would not
  // compile.
  for (TextBT* bt : {fastFreeBT, static_cast<TextBT*>(fastAdBT), static_cast<TextBT*>(diamondBT)}) {
    bt->text->SetText(ZylString::Translate("UIPlant"));
  }
  if (titleText != nullptr) {
    titleText->SetText(ZylString::Translate("UIActivity"));
  }
  if (const auto config = backend::Config::GetInstance()) {
    diamondBT->BuildTextCostBT(protocol::ResourceDiamond,
                               backend::TruncToInt64(config->activityCost));
  }
  treeUI->BuildPlantTreeUIIcon(activity.type);
  treeText->SetText(
      ZylTranslate::Translate("kTree", ZylString::Translate(std::to_string(activity.type))));
  Node* box = treeText->node();
  // The box is first set to the full width, so that the text is not measured in the box an earlier
  // name left. It then shrinks to the text: a preferred width of 200 gives 200, one of 600 gives
  // 450.
  box->SetSizeDelta({kTreeTextWidth, box->sizeDelta().y});
  box->SetSizeDelta({std::min(treeText->preferredWidth(), kTreeTextWidth), box->sizeDelta().y});
  // The texts are drawn at once below, so the next redraw is due a full second from here.
  duration = 0;
  UpdateTexts();
}

void ActivityUI::Update(const platform::FrameTime& time) {
  duration += static_cast<float>(time.deltaTime);
  if (duration > 1) {
    // Subtracting keeps the remainder, where a reset to 0 would let the countdown drift: 1.25
    // leaves 0.25. After a frame of 3.5 seconds the backlog is worked off with one redraw a frame.
    duration -= 1;
    UpdateTexts();
  }
}

void ActivityUI::UpdateTexts() {
  const auto config = backend::Config::GetInstance();
  // With no config or a type of 0 there are no limits to count against, so the texts stay as they
  // are.
  if (!config || activity.type == 0) {
    return;
  }
  const protocol::ActivityTimes& times = GlobalData::ActivityTimesWithType(activity.type);
  countAdText->SetText(UsesLeft(backend::TruncToInt64(config->activityAdsTimes), times.ads()));
  countFreeText->SetText(UsesLeft(backend::TruncToInt64(config->activityFreeTimes), times.free()));
  // Server time is divided by 1000 to match the refresh time's unit: a refresh at 5000 and a
  // server time of 4,940,000 leave 60.
  const int64_t left = GlobalData::nextRefreshTime() - backend::ServerTime::GetServerTime() / 1000;
  refreshText->SetText(ZylTranslate::Translate(
      "kRefreshTime", sdk::ZylMath::TimestampToStringNumberS(static_cast<int32_t>(left))));
  fastAdBT->isAdAble = times.ads() < config->activityAdsTimes;
  fastFreeBT->button->ChangeImage(times.free() >= config->activityFreeTimes);
}

void ActivityUI::RequestPuzzle(int32_t currency) {
  // A second tap while the start waits would pay for a second puzzle.
  if (starting_) {
    return;
  }
  // Set before the request goes out, and cleared in the reply before ok is checked; otherwise one
  // failed start would block all later ones on this panel.
  starting_ = true;
  game::GlobalRequest::RequestStartPuzzle(
      0, activity.type, currency,
      WhileAlive(node(), [this](bool ok, const protocol::StartSowResp& resp) {
        starting_ = false;
        UpdateTexts();
        if (!ok) {
          return;
        }
        // The sequence is copied into a vector of its own, since resp is only a reference passed
        // to this callback.
        OpenEntry(Starter(), "Puzzle", resp.fruit_type(),
                  std::vector<uint64_t>(resp.rand_seq().begin(), resp.rand_seq().end()),
                  &FinishPuzzle);
      }));
}

Node* BuildActivityUITemplate(Node* parent) {
  RegisterButtonTemplates();
  PanelFrame frame = BuildPanelFrame(parent, "ActivityUI", {680, 860}, {0, -30});
  auto* panel = AttachPanel<ActivityUI>(frame);
  Node* body = frame.content;
  panel->treeUI = AddPlantTreeUI(body, "treeUI");
  panel->treeUI->node()->SetAnchoredPosition({0, 50});
  panel->treeUI->node()->SetScale(0.95f);
  panel->treeText = AddText(body, "treeText", look::kBodySize, {kTreeTextWidth, 56}, {0, 10});
  FitToBox(panel->treeText, 18);
  // Three ways to pay: a free use, the reward button, diamonds; the first two under their uses.
  panel->countFreeText = panel_look::AddCountPill(body, "countFreeText", {130, 46}, {-210, -80});
  panel->countAdText = panel_look::AddCountPill(body, "countAdText", {130, 46}, {0, -80});
  panel->fastFreeBT = AddTextBT(body, "fastFreeBT", look::kButtonGreen, 196, 92);
  // The button centres lie 210 apart and the buttons are 196 wide, which leaves 14 between
  // neighbours; the count pills use the same x as the button below them.
  panel->fastFreeBT->node()->SetAnchoredPosition({-210, -170});
  FitToBox(panel->fastFreeBT->text, 16);
  panel->fastAdBT = AddTextAdBT(body, "fastAdBT", 196, 92);
  panel->fastAdBT->node()->SetAnchoredPosition({0, -170});
  FitToBox(panel->fastAdBT->text, 16);
  panel->diamondBT = AddTextCostBT(body, "diamondBT", 196, 92);
  panel->diamondBT->node()->SetAnchoredPosition({210, -170});
  FitToBox(panel->diamondBT->text, 14);
  panel->refreshText = panel_look::AddRefreshCountdown(body, -290);
  return frame.root;
}

}  // namespace ui
