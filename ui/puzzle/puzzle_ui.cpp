/*
 * Moves one piece's view toward the state that its piece and the selection flag ask for. Once the
 * piece is marked destroyed, Update runs only the staggered removal; before that it eases the
 * scale, swaps the picture when the selection changes and slides the view to a changed cell after
 * a wait. The removal hands the view to a tween sequence that carries it to the seed, where the
 * goal is counted and a sound plays. Until Build has bound a piece, Update does nothing.
 */
#include "ui/puzzle/puzzle_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/resources/global_audio.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/tween.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_static.h"
#include "ui/puzzle/game_config.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_sprites.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// Rows above its cell from which a new piece drops in.
constexpr int32_t kDropInRows = 5;
// The piece's picture inside its view: one cell, the picture's own size (its margin is drawn in).
constexpr float kPictureSize = GameConfig::puzzleLength;

sdk::Vector2 ToVector(Vec2 v) {
  return {v.x, v.y};
}

}  // namespace

// The half cell aims at the cell's centre: on a board seven columns wide, column 3 gives 3 + 0.5 -
// 3.5 = 0, the middle. Dividing by 2.0f keeps the half for odd counts.
Vec2 PuzzleUI::CellPosition(int32_t column, int32_t row) {
  return {
      GameConfig::puzzleLength * (static_cast<float>(column) + 0.5f - GameConfig::xCount / 2.0f),
      GameConfig::puzzleLength * (static_cast<float>(row) + 0.5f - GameConfig::yCount / 2.0f)};
}

void PuzzleUI::Build(std::shared_ptr<game::PuzzleInfo> piece, bool dropIn) {
  info = std::move(piece);
  node()->SetSizeDelta({GameConfig::puzzleLengthUI, GameConfig::puzzleLengthUI});
  node()->SetScale(1);
  scaleCurrent = 1;
  // These hold the cell the view stands at, not the piece's own. A start above the piece's cell is
  // the difference that makes Update begin the fall.
  x = info->x;
  y = info->y + (dropIn ? kDropInRows : 0);
  node()->SetAnchoredPosition(CellPosition(x, y));
  isSelect = isSelectCurrent = false;
  if (puzzleImage != nullptr) {
    puzzleImage->SetSprite(CachedPicture(PieceSpritePath(info->puzzleType, false)));
  }
  if (nameObject != nullptr) {
    nameObject->SetActive(false);
  }
}

void PuzzleUI::Update(const platform::FrameTime& time) {
  if (info == nullptr) {
    return;
  }
  const float dt = static_cast<float>(time.deltaTime);
  if (info->isDestroy) {
    DoDestroy(dt);
    return;
  }
  // The selection's shrink.
  const float target = isSelect ? GameConfig::puzzleSelectScale : 1.0f;
  const float step = dt * GameConfig::puzzleSelectScaleSpeed;
  // Snaps to the target within one step, so the scale cannot swing around it: at 0.95 with a
  // target of 1 and a step of 0.1 it becomes 1, not 1.05.
  if (std::fabs(target - scaleCurrent) < step) {
    scaleCurrent = target;
  } else {
    scaleCurrent += target > scaleCurrent ? step : -step;
  }
  node()->SetScale(scaleCurrent);
  if (isSelect != isSelectCurrent) {
    isSelectCurrent = isSelect;
    if (puzzleImage != nullptr) {
      puzzleImage->SetSprite(CachedPicture(PieceSpritePath(info->puzzleType, isSelect)));
    }
  }
  // The fall to the piece's cell, after the chain's removal has had its time.
  if (x == info->x && y == info->y) {
    return;
  }
  const Vec2 to = CellPosition(info->x, info->y);
  if (!isDrop) {
    // The wait grows with the piece's destroyCount: a count of 4 adds four stagger steps to the
    // removal time. It is reset on landing, so the next fall waits anew.
    dropWaitDuration += dt;
    if (dropWaitDuration <
        GameConfig::puzzleDestroyDurationAll +
            GameConfig::puzzleDestroyEachDuration * static_cast<float>(info->destroyCount)) {
      return;
    }
    isDrop = true;
    dropDuration = GameConfig::puzzleDropDuration;
  }
  dropDuration -= dt;
  if (dropDuration <= 0) {
    node()->SetAnchoredPosition(to);
    x = info->x;
    y = info->y;
    isDrop = false;
    dropDuration = 0;
    dropWaitDuration = 0;
    return;
  }
  // x and y keep the starting cell until landing, and the share of time left runs from 1 to 0, so
  // at half time the view is halfway. A fall takes the same time from any height.
  const Vec2 from = CellPosition(x, y);
  node()->SetAnchoredPosition(to + (from - to) * (dropDuration / GameConfig::puzzleDropDuration));
}

void PuzzleUI::DoDestroy(float deltaTime) {
  if (isDestroy) {
    return;  // in flight
  }
  // Index 0 leaves on the first frame, index 3 after three stagger steps, so the chain flies off
  // piece by piece.
  destroyWaitDuration += deltaTime;
  if (destroyWaitDuration <
      GameConfig::puzzleDestroyEachDuration * static_cast<float>(info->destroyIndex)) {
    return;
  }
  isDestroy = true;
  Fly();
}

void PuzzleUI::Fly() {
  Node* view = node();
  Node* layer = puzzle != nullptr ? puzzle->puzzleAnimateParent : nullptr;
  Node* seed =
      puzzle != nullptr && puzzle->treeImage != nullptr ? puzzle->treeImage->node() : nullptr;
  // With nowhere to fly, the view just disappears, and no goal is counted and no sound played.
  if (layer == nullptr || seed == nullptr) {
    view->Destroy();
    return;
  }
  // Into the flight layer where it stands, then away from the seed and onto it.
  const Vec2 at = sdk::ZylStatic::positionBase(view) - sdk::ZylStatic::positionBase(layer);
  view->SetParent(layer);
  view->SetLocalPosition(at);
  const Vec2 aim = sdk::ZylStatic::positionBase(seed) - sdk::ZylStatic::positionBase(layer);
  // The negative length puts the point one cell behind the view on the line to the seed, for a
  // short swing back before the flight.
  const sdk::Vector2 recoil = sdk::ZylMath::getPointBetweenPointsWithLength(
      ToVector(at), ToVector(aim), -GameConfig::puzzleLength);
  auto sequence = platform::Sequence::Create();
  auto back =
      platform::Tweens::LocalMove(view, {recoil.x, recoil.y}, GameConfig::puzzleDestroyDuration1);
  back->SetEase(platform::Ease::OutFlash);
  auto swell = platform::Tweens::Scale(view, 1.5f, GameConfig::puzzleDestroyDuration1);
  swell->SetEase(platform::Ease::OutFlash);
  auto flight = platform::Tweens::LocalMove(view, aim, GameConfig::puzzleDestroyDuration2);
  flight->SetEase(platform::Ease::InFlash);
  auto shrink = platform::Tweens::Scale(view, 0.8f, GameConfig::puzzleDestroyDuration2);
  shrink->SetEase(platform::Ease::InFlash);
  const int32_t type = info->puzzleType;
  // The sound number rises along the chain and stops at 10: index 0 plays 1, index 12 plays 10.
  const int32_t index = std::min(info->destroyIndex + 1, 10);
  Puzzle* owner = puzzle;
  // A piece whose puzzle ended meanwhile is gone already and counts for nothing.
  sequence->Append(back).Join(swell).Append(flight).Join(shrink).AppendCallback(
      WhileAlive(view, [view, owner, type, index] {
        view->Destroy();
        owner->AddGoalCount(type);
        game::GlobalAudio::PlaySound(
            "AudioSoundPuzzle" + std::to_string(type) + "_" + std::to_string(index), 1);
      }));
  sequence->SetTarget(view);
}

Node* BuildPuzzleUITemplate(Node* parent) {
  Node* root =
      AddNode(parent, "PuzzleUI", {GameConfig::puzzleLengthUI, GameConfig::puzzleLengthUI});
  auto* view = root->AddComponent<PuzzleUI>();
  view->puzzleImage = AddImage(root, "puzzleImage", "", {kPictureSize, kPictureSize});
  view->nameObject = AddNode(root, "nameObject", {200, 40}, {0, -40});
  view->nameText = AddText(view->nameObject, "nameText", look::kSmallSize, {200, 40});
  view->nameObject->SetActive(false);
  return root;
}

}  // namespace ui
