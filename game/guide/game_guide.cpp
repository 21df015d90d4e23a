/*
 * Carries each tutorial step from the queue through its opening lines to the awaited action, and
 * from there to any closing lines. CheckGuide drives this: it starts dialogs through
 * CheckGuideDialog, and only when none is due does it let the top panel place the mask.
 * GuideDialog shows one line at a time and, after the last opening line, calls FinishGuideDialog,
 * which makes the step the awaited action; FinishGuideAction ends it. These methods share one
 * process-wide State, while completions are kept in GlobalData under the step's name.
 */
#include "game/guide/game_guide.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/outside/recording_clients.h"
#include "platform/screen/node.h"
#include "sdk/zyl_analytics.h"
#include "sdk/zyl_attribution.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/base_ui.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"

namespace game {
namespace {

using G = GuideType;
using Panel = ui::GlobalUI::Panel;

// A step normally moves through the fields in this order. The last two hold one step each, so a
// second arrival replaces the first; both places that could do so log an error.
struct State {
  std::deque<GuideType> guideDialogList;
  GuideType guideAction = G::GuideNone;
  GuideType guideDialogAfter = G::GuideNone;
};

State& S() {
  static State state;
  return state;
}

// The row index is the step's numeric value, so rows must keep the enumeration's order; GuideAll
// has no row. GuidePuzzleFirstStart, for example, needs GuidePuzzleFirst completed, talks two
// lines, waits for its action and then talks one closing line.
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

// The analytics event of a stored completion; its label is the step's name.
constexpr const char* kAnalyticsEvent = "guide";

// The highlighted words of a line.
constexpr const char* kHighlightOpen = "<color=#FF5C00>";
constexpr const char* kHighlightClose = "</color>";

// Leaves out both end markers, which also keeps the index into kGuideConfig in range.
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
  if (ui::GlobalUI::PanelView(Panel::guideMaskUI) != nullptr) {
    ui::GlobalUI::guideMaskUI()->HideGuideMaskUI();
  }
}

// GuidePickFruit gives tutorial_stage "GuidePickFruit" and tutorial_id "6".
std::map<std::string, std::string> TutorialPairs(GuideType step) {
  return {{"tutorial_stage", GuideTypeName(step)},
          {"tutorial_id", std::to_string(static_cast<int>(step))}};
}

// The panels on which a step's control can be touched or reached.
std::initializer_list<Panel> ControlPanels(GuideType step) {
  // The lists are static because an initializer_list only refers to its array; returning a local
  // one would leave the caller with a dead array.
  static constexpr std::initializer_list<Panel> kHome = {Panel::mainUI};
  static constexpr std::initializer_list<Panel> kLevel = {Panel::mainUI, Panel::mapUI};
  static constexpr std::initializer_list<Panel> kBoard = {Panel::puzzle};
  static constexpr std::initializer_list<Panel> kResult = {Panel::puzzleResultUI};
  static constexpr std::initializer_list<Panel> kUpgrade = {Panel::mainUI, Panel::treeInfoUI};
  switch (step) {
    case G::GuidePuzzleFirst:
    case G::GuidePuzzleSecond:
    case G::GuidePuzzleThird:
      return kLevel;
    case G::GuidePuzzleFirstStart:
      return kBoard;
    case G::GuidePuzzleFirstEnd:
      return kResult;
    case G::GuideUpgradeTree:
      return kUpgrade;
    default:
      return kHome;
  }
}

// The topmost panel that takes part in the tutorial: the canvas's children from the top down,
// without hidden ones, the mask, the dialog and the resource bar.
platform::Node* TopPanelView() {
  platform::Node* canvas = ui::GlobalUI::canvas();
  if (canvas == nullptr) {
    return nullptr;
  }
  const platform::Node* skipped[] = {ui::GlobalUI::PanelView(Panel::guideMaskUI),
                                     ui::GlobalUI::PanelView(Panel::dialogUI),
                                     ui::GlobalUI::PanelView(Panel::titleUI)};
  for (int i = canvas->childCount() - 1; i >= 0; --i) {
    platform::Node* child = canvas->child(i);
    if (!child->activeSelf() ||
        std::find(std::begin(skipped), std::end(skipped), child) != std::end(skipped)) {
      continue;
    }
    return child;
  }
  return nullptr;
}

}  // namespace

const GameGuide::GuideStruct& GameGuide::guideConfig(GuideType step) {
  return IsStep(step) ? kGuideConfig[static_cast<size_t>(step)] : kGuideConfig[0];
}

bool GameGuide::DoGuideProgress(GuideType step) {
  State& s = S();
  // An awaited step has left the queue but is not completed yet, so the queue and the completion
  // record alone would let it in a second time.
  if (!IsStep(step) || Completed(step) || Queued(step) || s.guideAction == step ||
      s.guideDialogAfter == step) {
    return false;
  }
  // Being queued or awaited is not enough for the prerequisite: GuidePickFruit is refused until
  // GuidePuzzleSecond is completed. Only this direct prerequisite is looked at.
  const GuideType need = guideConfig(step).NeedGuide;
  if (need != G::GuideNone && !Completed(need)) {
    return false;
  }
  sdk::ZylAttribution::sendEvent("start_tutorial", TutorialPairs(step));
  s.guideDialogList.push_back(step);
  return true;
}

bool GameGuide::IsGuide(GuideType step) {
  if (step == G::GuideNone) {
    return S().guideAction != G::GuideNone;
  }
  return S().guideAction == step;
}

// Completion does not depend on the step being awaited. A step performed while still queued is
// recorded here but stays in the queue; its opening lines still play, after which
// FinishGuideDialog drops it. Its closing lines are then skipped.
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
  // GuidePlantTree has one closing line and moves on to guideDialogAfter; GuidePickFruit has none
  // and is over here.
  if (guideConfig(step).CountAfter > 0) {
    if (s.guideDialogAfter != G::GuideNone) {
      platform::EngineLog::Error("异常-完成教程行动:" + GuideTypeName(step) +
                                 "\n存在教程后置对话：" + GuideTypeName(s.guideDialogAfter));
    }
    s.guideDialogAfter = step;
  }
  s.guideAction = G::GuideNone;
}

void GameGuide::CheckGuide() {
  if (CheckGuideDialog()) {
    HideMask();
    return;
  }
  const GuideType awaited = S().guideAction;
  if (awaited == G::GuideNone || !IsGuideControlOpen(awaited)) {
    HideMask();
    return;
  }
  // The mask is left to the topmost panel even when that is not the one holding the control.
  // Without a BaseUI on top, the mask stays as it was.
  platform::Node* top = TopPanelView();
  ui::BaseUI* panel = top != nullptr ? top->GetComponent<ui::BaseUI>() : nullptr;
  if (panel != nullptr) {
    panel->CheckGuideMaskUI(static_cast<int>(awaited));
  }
}

// True tells CheckGuide to hide the mask and stop for this frame: a line is showing or was just
// started, or the UI has no dialog panel to talk through. False means that nothing is due.
bool GameGuide::CheckGuideDialog() {
  if (ui::GlobalUI::Instance() == nullptr) {
    return true;
  }
  ui::DialogUI* dialog = ui::GlobalUI::dialogUI();
  if (dialog == nullptr || dialog->node()->activeSelf()) {
    return true;
  }
  // Closing lines come before the queue, so a finished step has its last word before the next one
  // opens.
  if (S().guideDialogAfter != G::GuideNone) {
    GuideDialog(S().guideDialogAfter, true, 0);
    return true;
  }
  const GuideType step = GuideDialogNow();
  if (step == G::GuideNone) {
    return false;
  }
  GuideDialog(step, false, 0);
  return true;
}

// Takes the first queued step that may talk. While an action is awaited only steps without an
// action qualify, and since each step in kGuideConfig has one, an awaited action holds back the
// whole queue.
GuideType GameGuide::GuideDialogNow() {
  const State& s = S();
  for (GuideType step : s.guideDialogList) {
    if (s.guideAction == G::GuideNone || !guideConfig(step).IsAction) {
      return step;
    }
  }
  return G::GuideNone;
}

// Walks the lines by handing the dialog a callback that calls this method with the next index.
// With two opening lines, indexes 0 and 1 are shown and the call with 2 ends the conversation.
void GameGuide::GuideDialog(GuideType step, bool closing, int32_t index) {
  platform::EngineLog::Log("进行对话：" + GuideTypeName(step) + std::to_string(index));
  const GuideStruct& row = guideConfig(step);
  const int32_t lines = closing ? row.CountAfter : row.Count;
  if (index < lines) {
    ui::DialogUI* dialog = ui::GlobalUI::dialogUI();
    if (dialog == nullptr) {
      return;
    }
    const std::string text = sdk::ZylTranslate::Translate(DialogKey(step, closing, index),
                                                          kHighlightOpen, kHighlightClose);
    dialog->BuildDialogUI(
        text, [step, closing, index] { GuideDialog(step, closing, index + 1); }, true);
    return;
  }
  if (closing) {
    S().guideDialogAfter = G::GuideNone;
  } else {
    // Only a step without an action is completed by its lines; the others send their completion
    // from FinishGuideAction.
    FinishGuideDialog(step, !row.IsAction);
  }
}

void GameGuide::FinishGuideDialog(GuideType step, bool sendCompletion) {
  State& s = S();
  auto it = std::find(s.guideDialogList.begin(), s.guideDialogList.end(), step);
  if (it == s.guideDialogList.end()) {
    return;
  }
  s.guideDialogList.erase(it);
  // The action was already performed while the step was queued, so it must not become awaited:
  // FinishGuideAction returns early for a completed step and would never clear it.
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

// The two events wait for the server's success, while FinishGuideAction marks the step completed
// locally without waiting.
void GameGuide::RequestFinishGuide(GuideType step) {
  GlobalRequest::RequestGuideFinish(
      GuideTypeName(step), [step](bool success, const protocol::SetClientSettingResp&) {
        if (success) {
          sdk::ZylAnalytics::Client().LogEvent(kAnalyticsEvent, {{"label", GuideTypeName(step)}});
          sdk::ZylAttribution::sendEvent("complete_tutorial", TutorialPairs(step));
        }
      });
}

// The underscore keeps closing keys apart from opening ones: "GuidePlantTree0" is the opening
// line, "GuidePlantTree_0" the closing one.
std::string GameGuide::DialogKey(GuideType step, bool closing, int32_t index) {
  return GuideTypeName(step) + (closing ? "_" : "") + std::to_string(index);
}

// One open panel of the step's list is enough. The view's parents must be active too, unlike in
// TopPanelView, which looks at the child's own flag.
bool GameGuide::IsGuideControlOpen(GuideType step) {
  for (Panel panel : ControlPanels(step)) {
    platform::Node* view = ui::GlobalUI::PanelView(panel);
    if (view != nullptr && view->activeInHierarchy()) {
      return true;
    }
  }
  return false;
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

// Completions in GlobalData are not touched, so a completed step is still refused afterwards.
void GameGuide::ResetForTest() {
  S() = State{};
}

}  // namespace game
