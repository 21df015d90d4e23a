// The sowing puzzle's panel: opening and ending a puzzle, the end of the lock after each chain
// (the win, the steps running out), the result, the seed's growth and the tutorial highlight.
#include "ui/puzzle/puzzle.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/guide/game_guide.h"
#include "game/resources/global_audio.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/button.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/tween.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/home/plant_tree_ui.h"
#include "ui/puzzle/game_config.h"
#include "ui/puzzle/puzzle_config.h"
#include "ui/puzzle/puzzle_goal_ui.h"
#include "ui/puzzle/puzzle_result_ui.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/puzzle/puzzle_step_ui.h"
#include "ui/puzzle/puzzle_ui.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(puzzle, Puzzle, ui::BuildPuzzleTemplate)

namespace ui {
namespace {

using game::GameGuide;
using game::GlobalData;
using game::GuideType;
using platform::Node;
using platform::Vec2;

constexpr float kFadeDuration = 0.5f;
constexpr float kWinDelay = 1;  // from the chain's lock to the result
// The lock after an accepted chain: the removal, the drops, and the stagger of the new pieces.
constexpr float kLockBase = GameConfig::puzzleDropDuration + GameConfig::puzzleDestroyDurationAll;
// From this growth stage the seed has become the tree.
constexpr int32_t kGrownStage = 3;
constexpr float kGrowScale = 1.2f;
constexpr float kGrowDuration = 0.5f;
constexpr float kShakeDuration = 0.5f;
constexpr float kShakeStrength = 0.3f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 100;
// The tutorial's first chain: the swipe along row 0 from column 1 to column 4.
constexpr float kGuideHoleWidth = 440;
// Columns 1 and 4 lie 330 apart, centre to centre; half a cell at either end makes the width 440,
// and one pitch the height.
constexpr float kGuideHoleHeight = 110;
constexpr int32_t kGuideFirstColumn = 1;
constexpr int32_t kGuideLastColumn = 4;
// The shortest chain the board takes.
constexpr size_t kShortestChain = 3;

// Whether a path of same-kind neighbours of the given length goes on from the path's end.
bool ChainGoesOn(const game::PuzzleManager& board, std::vector<game::PuzzleManager::Piece>& path) {
  if (path.size() >= kShortestChain) {
    return true;
  }
  for (const auto& next : board.PuzzleInfoListAroundPuzzleInfo(path.back(), false)) {
    // A piece already on the path is passed over, or stepping forth and back between two alike
    // pieces would count as three.
    if (next->puzzleType != path.back()->puzzleType ||
        std::find(path.begin(), path.end(), next) != path.end()) {
      continue;
    }
    path.push_back(next);
    const bool found = ChainGoesOn(board, path);
    // Taken off before the result is returned, so the caller gets its path back as it was, found
    // or not.
    path.pop_back();
    if (found) {
      return true;
    }
  }
  return false;
}

// Whether a chain the board accepts can start on row 0 between the two columns.
bool ChainStartsIn(const game::PuzzleManager& board, int32_t firstColumn, int32_t lastColumn) {
  for (int32_t c = firstColumn; c <= lastColumn; ++c) {
    std::vector<game::PuzzleManager::Piece> path{board.PuzzleInfoAt(c, 0)};
    // ChainGoesOn reads the path's last piece, so an empty cell has to be ruled out first. Only
    // the start is bound to row 0 and these columns; the rest of the chain may leave them.
    if (path.front() != nullptr && ChainGoesOn(board, path)) {
      return true;
    }
  }
  return false;
}

// The static sits inside the function, so it is built at the first call and SetMapOpener does not
// depend on the order of static initialisation. Until an opener is set it is empty, which GameOver
// logs when it needs the map.
std::function<void()>& MapOpener() {
  static std::function<void()> opener;
  return opener;
}

}  // namespace

void Puzzle::SetMapOpener(std::function<void()> opener) {
  MapOpener() = std::move(opener);
}

// ---- opening and ending

bool Puzzle::BuildPuzzle(int32_t fruitType, std::vector<uint64_t> randomSequence,
                         FinishCallback finishCallback, std::function<void()> restartCallback) {
  game::PuzzleRules rules{
      puzzle_config::Goals(fruitType), GlobalData::StepCount(),
      [](std::string_view line) { platform::EngineLog::Error(std::string(line)); }};
  // The new board is made before anything is taken down, so with faulty data the method returns
  // false and leaves the puzzle on screen as it is.
  game::PuzzleManager::Start start =
      game::PuzzleManager::Create(GameConfig::xCount, GameConfig::yCount, fruitType,
                                  std::move(randomSequence), std::move(rules));
  if (!start.manager) {
    // The start reply breaks the board's limits: no puzzle rather than a board the rules would
    // read differently.
    platform::EngineLog::Error("育苗数据无效：" + std::string(game::PuzzleFaultText(start.fault)));
    GlobalTips::addTipLite(sdk::ZylTranslate::Translate("Error2029"));
    return false;
  }
  GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirstStart);
  EndPuzzle();
  // Dialog answers and the growth tween carry the serial they began under; raising it makes those
  // of the last puzzle do nothing.
  ++puzzleSerial_;
  finishSent_ = false;
  callBack = std::move(finishCallback);
  callBackRestart = std::move(restartCallback);
  ShowUI(UIOrderType::UIOrderOverResrouce);

  fruitIcon->SetSprite(CachedPicture(FruitIconPath(fruitType)));
  Node* fade = fadeImage->node();
  // The last fade switched this node off when it ended, so it is switched on and set to full black
  // again.
  fade->SetActive(true);
  fadeImage->SetColor({0, 0, 0, 1});
  auto fadeOut = platform::Tweens::Fade(fadeImage, 0, kFadeDuration);
  fadeOut->SetEase(platform::Ease::InFlash).SetTarget(fade).OnComplete([fade] {
    fade->SetActive(false);
  });

  // EndPuzzle has emptied puzzleDic by now. Its keys are raw pointers to pieces, and replacing the
  // manager first would leave it with keys of the old board.
  manager = std::move(start.manager);
  isActivity = puzzle_config::FruitTypeSpecialStart() < fruitType;
  for (int32_t c = 0; c < manager->x(); ++c) {
    for (int32_t r = 0; r < manager->y(); ++r) {
      AddPieceView(manager->PuzzleInfoAt(c, r), false);
    }
  }
  puzzleGoalsUI->BuildPuzzleGoalUIs(fruitType, manager->puzzleGoalsList());
  stepText->SetText(std::to_string(manager->stepCount()));
  stepLabel->SetText(sdk::ZylTranslate::Translate("kPuzzleStep"));

  isFinish = false;
  isTreeShake = false;
  treeGoalIndex = 0;
  touchAble = 0;
  treeImage->node()->SetActive(true);
  treeImage->node()->SetScale(1);
  treeImage->SetSprite(CachedPicture(SeedSpritePath(0)));
  treeUI->node()->SetActive(false);
  puzzleHistoryList.clear();
  return true;
}

void Puzzle::EndPuzzle() {
  BaseUI::HideUI();
  if (GlobalUI::PanelView(GlobalUI::Panel::puzzleResultUI) != nullptr) {
    GlobalUI::puzzleResultUI()->HideUI();
  }
  ClearSelect();
  for (const auto& [info, view] : puzzleDic) {
    view->node()->Destroy();
  }
  puzzleDic.clear();
  // Pieces still in flight count for the puzzle that is over.
  for (int i = 0; i < puzzleAnimateParent->childCount(); ++i) {
    puzzleAnimateParent->child(i)->Destroy();
  }
  if (treeTween_ != nullptr) {
    // A running growth or shake belongs to the puzzle being ended. Shake's completion checks no
    // serial, so left running it would clear treeTween_ and isTreeShake under the next puzzle.
    treeTween_->Kill();
    treeTween_ = nullptr;
  }
  isFinish = false;
}

// The result is the fruit type after a win, 0 when the steps ran out and -1 from the back button,
// so only a positive one sends the chains. The dialog's answer comes later: going on calls the
// restart with the old board still standing until BuildPuzzle ends it. Otherwise the puzzle ends
// here, and if it was not won and is no activity, the map opens.
void Puzzle::GameOver(int32_t result) {
  PuzzleResultUI* dialog = GlobalUI::puzzleResultUI();
  if (dialog == nullptr) {
    return;
  }
  const uint64_t serial = puzzleSerial_;
  dialog->BuildPuzzleResultUI(
      result, isActivity, WhileAlive(node(), [this, result, serial](bool goOn) {
        if (serial != puzzleSerial_) {
          return;  // the answer of a puzzle that has been replaced
        }
        // The chains of a won puzzle go out once, whatever is tapped while they are on their way.
        if (result > 0 && !finishSent_) {
          finishSent_ = true;
          if (callBack) {
            callBack(puzzleHistoryList);
          }
        }
        if (goOn) {
          if (callBackRestart) {
            // BuildPuzzle assigns callBackRestart anew; called directly, the function would be
            // destroyed while it runs.
            auto restart = callBackRestart;  // the restart opens the next puzzle over this one
            restart();
          }
          return;
        }
        game::GlobalAudio::PlayBGM("BGMTree", 1, 0, true);
        GameGuide::FinishGuideAction(GuideType::GuidePuzzleFirstEnd);
        const bool activity = isActivity;
        EndPuzzle();
        if (result <= 0 && !activity) {
          if (MapOpener()) {
            auto open = MapOpener();
            open();
          } else {
            platform::EngineLog::Error("地图面板未接入");
          }
        }
      }));
}

void Puzzle::Update(const platform::FrameTime& time) {
  // touchAble is the lock's remaining seconds. What follows runs in the one frame where it reaches
  // zero or less, and not again until something sets a new lock.
  if (touchAble <= 0 || manager == nullptr) {
    return;
  }
  touchAble -= static_cast<float>(time.deltaTime);
  if (touchAble > 0) {
    return;
  }
  // A win takes two rounds: the chain's lock runs out, isFinish is set with a lock of 1 second,
  // and when that runs out the result is shown. The win is tested before the step count, so
  // reaching the goals with the last step still wins.
  if (isFinish) {
    GameGuide::DoGuideProgress(GuideType::GuidePuzzleFirstEnd);
    GameOver(manager->fruitType());
    game::GlobalAudio::PlaySound(game::AudioType::AudioSoundVictory, 0.4f);
  } else if (manager->isFinish()) {
    isFinish = true;
    touchAble = kWinDelay;
  } else if (manager->stepCount() <= 0) {
    StepsRanOut();
  }
  puzzleGoalsUI->BuildPuzzleGoalUIs(manager->fruitType(), manager->puzzleGoalsList());
}

void Puzzle::StepsRanOut() {
  PuzzleStepUI* dialog = GlobalUI::puzzleStepUI();
  if (dialog == nullptr) {
    return;
  }
  const uint64_t serial = puzzleSerial_;
  dialog->BuildPuzzleStepUI(manager->stepBuyIndex() == 0,
                            WhileAlive(node(), [this, serial](bool added) {
                              if (serial != puzzleSerial_ || manager == nullptr) {
                                return;
                              }
                              if (added) {
                                // The lock has run out already, so play goes on with the new
                                // steps; a refusal ends in the result 0 below.
                                manager->BuyStep(GlobalData::StepCount());
                                stepText->SetText(std::to_string(manager->stepCount()));
                                return;
                              }
                              GameOver(0);
                              game::GlobalAudio::PlaySound(game::AudioType::AudioSoundDefeat, 0.4f);
                            }));
}

// ---- the seed

void Puzzle::AddGoalCount(int32_t type) {
  puzzleGoalsUI->AddGoalCount(type);
  // treeGoalIndex remembers the finished goals already shown, so the seed grows only when that
  // number changes, not for each piece.
  if (manager != nullptr && treeGoalIndex != manager->goalFinishCount()) {
    treeGoalIndex = manager->goalFinishCount();
    Grow();
  }
  // After Grow this returns at once, since the flag is set; the growth shakes the seed itself when
  // it is done.
  Shake();
}

void Puzzle::Grow() {
  if (treeTween_ != nullptr) {
    treeTween_->Kill();
  }
  isTreeShake = true;
  Node* seed = treeImage->node();
  // A killed tween may have left the scale partway, and growth starts from 1.
  seed->SetScale(1);
  const uint64_t serial = puzzleSerial_;
  treeTween_ = platform::Tweens::Scale(seed, kGrowScale, kGrowDuration);
  treeTween_->SetEase(platform::Ease::OutFlash).OnComplete([this, seed, serial] {
    treeTween_ = nullptr;
    if (serial != puzzleSerial_ || manager == nullptr) {
      return;
    }
    // With one or two goals finished the seed gets picture 1 or 2; from three on the plant takes
    // its place.
    if (treeGoalIndex >= kGrownStage) {
      treeUI->BuildPlantTreeUIIcon(manager->fruitType());
      treeUI->node()->SetActive(true);
      seed->SetActive(false);
    } else {
      treeImage->SetSprite(CachedPicture(SeedSpritePath(treeGoalIndex)));
    }
    seed->SetScale(1);
    // The flag has to be cleared before Shake, which returns at once while it is set.
    isTreeShake = false;
    Shake();
  });
}

// Shakes the seed or, from the grown stage on, the plant. A request during a running shake or
// growth is dropped, not queued.
void Puzzle::Shake() {
  if (isTreeShake) {
    return;
  }
  isTreeShake = true;
  Node* target = treeGoalIndex >= kGrownStage ? treeUI->node() : treeImage->node();
  treeTween_ = platform::Tweens::ShakeScale(target, kShakeDuration, kShakeStrength, kShakeVibrato,
                                            kShakeRandomness, true);
  treeTween_->OnComplete([this] {
    treeTween_ = nullptr;
    isTreeShake = false;
  });
}

// ---- the tutorial

void Puzzle::CheckGuideMaskUI(int guide) {
  if (!node()->activeInHierarchy()) {
    return;
  }
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  if (mask == nullptr) {
    return;
  }
  // Only the first start has a mask on this panel; any other guide step takes the mask away.
  if (static_cast<GuideType>(guide) != GuideType::GuidePuzzleFirstStart || manager == nullptr) {
    mask->HideGuideMaskUI();
    return;
  }
  auto from = puzzleDic.find(manager->PuzzleInfoAt(1, 0).get());
  auto to = puzzleDic.find(manager->PuzzleInfoAt(4, 0).get());
  if (from == puzzleDic.end() || to == puzzleDic.end()) {
    mask->HideGuideMaskUI();
    return;
  }
  const Vec2 p1 = sdk::ZylStatic::positionBase(from->second->node());
  const Vec2 p2 = sdk::ZylStatic::positionBase(to->second->node());
  if (ChainStartsIn(*manager, kGuideFirstColumn, kGuideLastColumn)) {
    mask->BuildGuideMaskUI(p1, p2, (p1 + p2) * 0.5f, kGuideHoleWidth, kGuideHoleHeight);
    return;
  }
  // No chain can start under the swipe: the whole board stays open, or nothing could be done
  // under the mask at all.
  mask->BuildGuideMaskUI(p1, p2, sdk::ZylStatic::positionBase(puzzleParent),
                         puzzleParent->sizeDelta().x, puzzleParent->sizeDelta().y);
}

// ---- the layout, once

void Puzzle::Start() {
  BaseUI::Start();
  auto* listener = platform::PointerListener::Get(touchParent);
  listener->onDown = [this](Node*, const platform::PointerEvent& e) { OnTouchDown(e); };
  listener->onDrag = [this](Node*, const platform::PointerEvent& e) { OnTouchDrag(e); };
  listener->onUp = [this](Node*, const platform::PointerEvent& e) { OnTouchUp(e); };

  const float w = sdk::ZylScreen::widthTrue();
  bg->node()->SetSizeDelta({w, 2 * w});
  treeImage->node()->SetAnchoredPosition({0, 800 / sdk::ZylScreen::width * w});
  Node* tree = treeUI->node();
  // Read after the seed's picture has been moved, since the plant is placed 15 above it.
  tree->SetAnchoredPosition(sdk::ZylStatic::positionBase(treeImage->node()) + Vec2{0, 15});
  tree->SetScale(0.8f);
  puzzleParent->SetSizeDelta({GameConfig::puzzleLength * GameConfig::xCount,
                              GameConfig::puzzleLength * GameConfig::yCount});
  const Vec2 board = puzzleParent->anchoredPosition();
  // Needs the size set above: the board is 550 high, so with its y at -100 the grass lies at -100
  // - 275 - 20 = -395.
  grassParent->SetAnchoredPosition({0, board.y - puzzleParent->sizeDelta().y / 2 - 20});
  if (auto* grid = grassParent->GetComponent<platform::GridLayout>()) {
    // At a width of 1125 a strip is 350 high and the spacing is -140, so neighbouring strips
    // overlap by 40 percent.
    const float h = w / 1125 * 350;
    grid->cellSize = {w, h};
    grid->spacing = {0, -0.4f * h};
  }
  const float safe = sdk::ZylScreen::SafeAreaHeight();
  for (Node* top : {backBT->node(), stepObj, goalObj}) {
    const Vec2 at = top->anchoredPosition();
    // The shift starts from the present place, so running it twice would push these down twice.
    top->SetAnchoredPosition({at.x, at.y - safe});
  }
  backBT->AddListener([this] {
    game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1);
    // This only opens the dialog; the puzzle ends when its answer comes.
    GameOver(-1);
  });
}

}  // namespace ui
