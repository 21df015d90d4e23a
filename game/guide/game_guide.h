#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "game/guide/guide_type.h"

namespace game {

// The tutorial's state machine, the game manager's part that the screens drive. A step is
// queued by the screen where it becomes possible (DoGuideProgress), talks its opening lines in
// the tutorial dialog, then becomes the awaited action; when the player performs it
// (FinishGuideAction) it is completed for good and may talk a few closing lines. Completion is
// the client setting named after the step (GlobalData), stored at once and sent to the server by
// the set-setting request.
//
// Where each step is queued and done (the screens call these):
//   GuidePuzzleFirst, GuidePuzzleSecond, GuidePuzzleThird: queued when the home screen opens
//     (Second also after a planting, Third also by the tree panel's upgrade button); done when a
//     level is started from the map.
//   GuidePuzzleFirstStart: queued when a board is built; done by the first accepted chain.
//   GuidePuzzleFirstEnd: queued when the goals are met; done when the result closes.
//   GuidePlantTree: queued when the home screen turns to a plot with saplings but no tree; done
//     by the tap that plants.
//   GuidePickFruit: queued after the tutorial ripening of a won level; done by a harvest reply.
//   GuideUpgradeTree: queued when the home screen opens and by that harvest; done by the tree
//     panel's upgrade button.
//   GuideSlideMove: queued after the tutorial ripening of the second planting; done by a swipe
//     to the previous plot page.
//   GuideSlidePick: queued by that swipe; done by a harvest reply.
//   GuideTimeFast: queued by that harvest; done by the home screen's fast-time button.
// A panel asks IsGuide(step) before it reports the step done.
//
// The per-frame driver (CheckGuide, from the home screen's update) shows the lines one dialog
// at a time and, while an action is awaited, lets the topmost panel place the highlight mask
// over the control to touch. A step whose control's panel is not open waits with the mask
// hidden, rather than darkening a screen on which nothing can be done.
//
// The state lives for the process and is kept across restarts; a new login's record decides
// what counts as completed. Main thread only.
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
  // by its request). When it was the awaited action that ends, and its closing lines fall due.
  static void FinishGuideAction(GuideType step);

  // The per-frame driver.
  static void CheckGuide();
  // True while a dialog line is showing or starts now (no registry counts as showing).
  static bool CheckGuideDialog();
  // The next queued step to talk: the first one while no action is awaited, else the first one
  // that waits for no action; GuideNone when none.
  static GuideType GuideDialogNow();
  // Shows line `index` of the step's opening (or, with closing, closing) lines; closing the
  // dialog shows the next one. Past the last line the opening lines end (FinishGuideDialog) or
  // the closing lines are no longer due.
  static void GuideDialog(GuideType step, bool closing, int32_t index);
  // The step's opening lines are done: it leaves the queue and, when it waits for an action,
  // becomes the awaited action; with sendCompletion its completion is sent.
  static void FinishGuideDialog(GuideType step, bool sendCompletion);
  // Sends the step's completion (the set-setting request named after it, value 1).
  static void RequestFinishGuide(GuideType step);

  // The dialog text key of a line: "GuidePuzzleFirstStart1", or closing "GuidePlantTree_0".
  static std::string DialogKey(GuideType step, bool closing, int32_t index);
  // Whether a panel holding the step's control is open, so that its highlight can be placed.
  static bool IsGuideControlOpen(GuideType step);

  static const std::deque<GuideType>& guideDialogList();
  static GuideType guideAction();
  static GuideType guideDialogAfter();
  // Empties the queue and forgets the awaited action and the due closing lines (tests).
  static void ResetForTest();
};

}  // namespace game
