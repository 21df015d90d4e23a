#include "game/guide/game_guide.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/node.h"
#include "sdk/zyl_attribution.h"
#include "ui/framework/base_ui.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"

namespace game {
namespace {

using G = GuideType;

struct State {
  std::deque<GuideType> guideDialogList;
  GuideType guideAction = G::GuideNone;
  GuideType guideDialogAfter = G::GuideNone;
};

State& S() {
  static State state;
  return state;
}

constexpr std::array<GameGuide::GuideStruct, 12> kGuideConfig = {{
    {0, false, G::GuideNone, 0},             // GuideNone
    {1, true, G::GuideNone, 0},              // GuidePuzzleFirst
    {2, true, G::GuidePuzzleFirst, 1},       // GuidePuzzleFirstStart
    {1, true, G::GuidePuzzleFirstStart, 0},  // GuidePuzzleFirstEnd
    {1, true, G::GuideNone, 1},              // GuidePlantTree
    {1, true, G::GuidePlantTree, 0},         // GuidePuzzleSecond
    {1, true, G::GuidePuzzleSecond, 0},      // GuidePickFruit
    {1, true, G::GuidePickFruit, 1},         // GuideUpgradeTree
    {1, true, G::GuideUpgradeTree, 0},       // GuidePuzzleThird
    {1, true, G::GuidePuzzleThird, 0},       // GuideSlideMove
    {1, true, G::GuideSlideMove, 0},         // GuideSlidePick
    {1, true, G::GuideSlidePick, 0},         // GuideTimeFast
}};

bool IsStep(GuideType step) {
  return step > G::GuideNone && step < G::GuideAll;
}

bool Completed(GuideType step) {
  return GlobalData::IsGuideProgressFinish(GuideTypeName(step));
}

bool Queued(GuideType step) {
  const auto& queue = S().guideDialogList;
  return std::find(queue.begin(), queue.end(), step) != queue.end();
}

void HideMask() {
  if (ui::GuideMaskUI* mask = ui::GlobalUI::guideMaskUI()) {
    mask->HideGuideMaskUI();
  }
}

// The topmost panel that takes part in the tutorial: the canvas's children from the top down,
// without hidden ones, the mask, the dialog and the resource bar.
ui::BaseUI* TopPanel() {
  platform::Node* canvas = ui::GlobalUI::canvas();
  if (canvas == nullptr) {
    return nullptr;
  }
  const platform::Node* skipped[] = {ui::GlobalUI::PanelView(ui::GlobalUI::Panel::guideMaskUI),
                                     ui::GlobalUI::PanelView(ui::GlobalUI::Panel::dialogUI),
                                     ui::GlobalUI::PanelView(ui::GlobalUI::Panel::titleUI)};
  for (int i = canvas->childCount() - 1; i >= 0; --i) {
    platform::Node* child = canvas->child(i);
    if (!child->activeSelf() ||
        std::find(std::begin(skipped), std::end(skipped), child) != std::end(skipped)) {
      continue;
    }
    return child->GetComponent<ui::BaseUI>();
  }
  return nullptr;
}

}  // namespace

const GameGuide::GuideStruct& GameGuide::guideConfig(GuideType step) {
  return IsStep(step) ? kGuideConfig[static_cast<size_t>(step)] : kGuideConfig[0];
}

bool GameGuide::DoGuideProgress(GuideType step) {
  State& s = S();
  if (!IsStep(step) || Completed(step) || Queued(step) || s.guideAction == step ||
      s.guideDialogAfter == step) {
    return false;
  }
  const GuideType need = guideConfig(step).NeedGuide;
  if (need != G::GuideNone && !Completed(need)) {
    return false;
  }
  const std::string name = GuideTypeName(step);
  sdk::ZylAttribution::sendEvent(
      "start_tutorial",
      {{"tutorial_stage", name}, {"tutorial_id", std::to_string(static_cast<int>(step))}});
  s.guideDialogList.push_back(step);
  return true;
}

bool GameGuide::IsGuide(GuideType step) {
  if (step == G::GuideNone) {
    return S().guideAction != G::GuideNone;
  }
  return S().guideAction == step;
}

void GameGuide::FinishGuideAction(GuideType step) {
  if (!IsStep(step) || Completed(step)) {
    return;
  }
  RequestFinishGuide(step);
  GlobalData::SetGuideProgressFinish(GuideTypeName(step));
  State& s = S();
  if (s.guideAction != step) {
    return;
  }
  if (guideConfig(step).CountAfter > 0) {
    if (s.guideDialogAfter != G::GuideNone) {
      platform::EngineLog::Error("异常-完成教程行动:" + GuideTypeName(step) +
                                 "\n存在教程后置对话：" + GuideTypeName(s.guideDialogAfter));
    }
    s.guideDialogAfter = step;
  }
  s.guideAction = G::GuideNone;
}

void GameGuide::FinishGuideDialog(GuideType step, bool sendCompletion) {
  State& s = S();
  auto it = std::find(s.guideDialogList.begin(), s.guideDialogList.end(), step);
  if (it == s.guideDialogList.end()) {
    return;
  }
  s.guideDialogList.erase(it);
  if (Completed(step)) {
    return;
  }
  if (guideConfig(step).IsAction) {
    if (s.guideAction != G::GuideNone) {
      platform::EngineLog::Error("异常-完成教程对话:" + GuideTypeName(step) + "\n存在教程行动：" +
                                 GuideTypeName(s.guideAction));
    }
    s.guideAction = step;
  }
  if (sendCompletion) {
    RequestFinishGuide(step);
  }
}

void GameGuide::CheckGuide() {
  // The dialog's turn: without a registry, or while the tutorial dialog shows, no mask.
  ui::DialogUI* dialog = ui::GlobalUI::Instance() != nullptr ? ui::GlobalUI::dialogUI() : nullptr;
  if (dialog == nullptr || dialog->node()->activeSelf()) {
    HideMask();
    return;
  }
  const GuideType awaited = S().guideAction;
  if (awaited == G::GuideNone) {
    HideMask();
    return;
  }
  if (ui::BaseUI* panel = TopPanel()) {
    panel->CheckGuideMaskUI(static_cast<int>(awaited));
  }
}

void GameGuide::RequestFinishGuide(GuideType step) {
  GlobalRequest::RequestGuideFinish(GuideTypeName(step));
}

const std::deque<GuideType>& GameGuide::guideDialogList() {
  return S().guideDialogList;
}
GuideType GameGuide::guideAction() {
  return S().guideAction;
}
GuideType GameGuide::guideDialogAfter() {
  return S().guideDialogAfter;
}

void GameGuide::ResetForTest() {
  S() = State{};
}

}  // namespace game
