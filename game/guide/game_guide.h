#pragma once

#include <cstdint>
#include <deque>

#include "game/guide/guide_type.h"

namespace game {

// The tutorial's state machine, the game manager's part that the screens drive: a step is
// queued where it becomes possible (DoGuideProgress), talks its opening lines, becomes the
// awaited action, is completed when the player performs it (FinishGuideAction) and may then talk
// its closing lines. Completion is the client setting named after the step (GlobalData), sent to
// the server by the set-setting request.
//
// This is the part the home screen needs: the step table, the queue with its refusals, the
// awaited action and its completion, and the per-frame check that lets the topmost panel place
// the tutorial mask for the awaited action. The dialog lines are not shown here yet: a queued
// step waits in the queue until FinishGuideDialog reports its opening lines done, and closing
// lines that fall due stay noted in guideDialogAfter. State lives for the process, across
// restarts. Main thread only.
class GameGuide {
 public:
  struct GuideStruct {
    int32_t Count = 0;                           // dialog lines before the action
    bool IsAction = false;                       // the step waits for an action after its lines
    GuideType NeedGuide = GuideType::GuideNone;  // completed first
    int32_t CountAfter = 0;                      // closing lines after the action
  };
  // The row of a step; the row of GuideNone for values outside the steps.
  static const GuideStruct& guideConfig(GuideType step);

  // Queues a step; false (nothing changes) when it is completed, queued, awaited, has its
  // closing lines due, or its prerequisite is not completed.
  static bool DoGuideProgress(GuideType step);
  // For a step: it is the awaited action. For GuideNone: some action is awaited.
  static bool IsGuide(GuideType step);
  // The player performed the step's action: it is completed at once (locally, and on the server
  // by its request); when it was the awaited action that ends, and its closing lines fall due.
  static void FinishGuideAction(GuideType step);
  // The step's opening lines are done: it leaves the queue and, when it waits for an action,
  // becomes the awaited action; with sendCompletion its completion is sent.
  static void FinishGuideDialog(GuideType step, bool sendCompletion);
  // Once per frame from the home screen: while an action is awaited the topmost ordinary panel
  // places the tutorial mask for it; otherwise the mask is hidden.
  static void CheckGuide();
  // Sends the step's completion (the set-setting request named after it, value 1).
  static void RequestFinishGuide(GuideType step);

  static const std::deque<GuideType>& guideDialogList();
  static GuideType guideAction();
  static GuideType guideDialogAfter();
  // Empties the queue and forgets the awaited action and the due closing lines (tests).
  static void ResetForTest();
};

}  // namespace game
