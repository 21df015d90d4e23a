// Drawing a chain with one finger: the touch-down picks the first piece, dragging adds its
// neighbours of the same kind (and dragging back takes pieces back), the release plays the chain
// on the board.
#include <algorithm>
#include <cmath>

#include "game/guide/game_guide.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_static.h"
#include "ui/puzzle/game_config.h"
#include "ui/puzzle/line_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_ui.h"

namespace ui {
namespace {

using game::PuzzleManager;
using platform::Node;
using platform::Vec2;

// A finger over a line of same-kind pieces takes a piece beside the line only this near its
// centre (distance along both axes summed).
constexpr float kLineKeepDistance = GameConfig::puzzleLength / 1.5f;

// Gives the point as fractions of the screen. Without a current stage it divides by the screen
// size, so the middle of a 750 by 1500 screen becomes (0.5, 0.5).
Vec2 Viewport(Vec2 screenPoint) {
  if (platform::Stage* stage = platform::Stage::Current()) {
    return stage->ScreenToViewport(screenPoint);
  }
  return {screenPoint.x / sdk::ZylScreen::width, screenPoint.y / sdk::ZylScreen::height};
}

// Rounds down, not toward zero: a point a tenth of a cell outside the left or lower edge gives -1,
// where a plain cast would give 0 and take it for the first cell.
int32_t CellIndex(float distance) {
  return static_cast<int32_t>(std::floor(distance / GameConfig::puzzleLength));
}

}  // namespace

// Without a reference, as at touch-down, the search is generous and also takes an edge cell from
// just outside the board. With one, the chain's last piece during a drag, it is stricter and may
// refuse a piece of the same kind until the finger is near its centre.
PuzzleUI* Puzzle::PuzzleUIAtScreenPoint(Vec2 screenPoint, const PuzzleUI* reference) {
  if (manager == nullptr) {
    return nullptr;
  }
  // The point from the board's lower-left corner, the board standing centred across.
  const Vec2 v = Viewport(screenPoint);
  const float w = sdk::ZylScreen::widthTrue();
  const float h = sdk::ZylScreen::heightTrue();
  const Vec2 board = puzzleParent->sizeDelta();
  float f = v.x * w - (w - board.x) / 2;
  // The board is centred and then shifted by its own y. On a screen 1500 high, a board 500 high at
  // y -250 has its lower edge at 500 - 250 = 250.
  float g = v.y * h - ((h - board.y) / 2 + puzzleParent->anchoredPosition().y);
  auto viewAt = [this](PuzzleManager::Piece piece) -> PuzzleUI* {
    auto it = puzzleDic.find(piece.get());
    return it != puzzleDic.end() ? it->second : nullptr;
  };
  PuzzleManager::Piece piece = manager->PuzzleInfoAt(CellIndex(f), CellIndex(g));
  if (reference == nullptr) {
    if (piece == nullptr) {
      // Just beside the board a touch-down still takes the edge cell.
      const int32_t column = CellIndex(f);
      const int32_t row = CellIndex(g);
      // Only the first cell outside is pulled in, on each axis by itself, so a corner works too. A
      // point still outside after the shift finds no piece and gives null.
      if (column == -1) {
        f += GameConfig::buttonDownOffset;
      } else if (column == manager->x()) {
        f -= GameConfig::buttonDownOffset;
      }
      if (row == -1) {
        g += GameConfig::buttonDownOffset;
      } else if (row == manager->y()) {
        g -= GameConfig::buttonDownOffset;
      }
      piece = manager->PuzzleInfoAt(CellIndex(f), CellIndex(g));
    }
    return piece != nullptr ? viewAt(piece) : nullptr;
  }
  if (piece == nullptr) {
    return nullptr;
  }
  const game::PuzzleInfo& ref = *reference->info;
  // Another kind needs no closeness test, as OnTouchDrag drops it by its type.
  if (piece->puzzleType != ref.puzzleType) {
    return viewAt(piece);
  }
  int32_t same = 0;
  bool aligned = false;
  // Looks for a same-kind neighbour of the touched piece in the reference's row or column. With
  // the reference at (2, 2) and the finger over (3, 3), a match at (3, 2) shares row 2; if (3, 3)
  // has a second match, crossing its corner on the way to (3, 2) must not take it.
  for (const auto& side : manager->PuzzleInfoListAroundPuzzleInfo(piece, true)) {
    if (side->puzzleType == piece->puzzleType) {
      ++same;
      aligned = aligned || side->x == ref.x || side->y == ref.y;
    }
  }
  if (same >= 2 && aligned) {
    const float cx = GameConfig::puzzleLength * (static_cast<float>(piece->x) + 0.5f);
    const float cy = GameConfig::puzzleLength * (static_cast<float>(piece->y) + 0.5f);
    // The limit is two thirds of a cell. The middle of a cell's edge is half a cell away and
    // passes; a corner is half plus half, a whole cell, and is refused.
    if (std::fabs(cx - f) + std::fabs(cy - g) > kLineKeepDistance) {
      return nullptr;
    }
  }
  return viewAt(piece);
}

void Puzzle::OnTouchDown(const platform::PointerEvent& e) {
  // OnTouchUp sets touchAble to the time the removal and the drop need, so no new chain starts
  // while it is above zero.
  if (touchAble > 0) {
    return;
  }
  PuzzleUI* view = PuzzleUIAtScreenPoint(e.screenPosition, nullptr);
  if (view == nullptr) {
    return;
  }
  ClearSelect();
  // Everything but the touched kind goes dark.
  puzzleMask->SetActive(true);
  // Later siblings draw on top, so the order counts: the mask covers the pieces, the touched kind
  // rises above the mask, and the lines go above both.
  puzzleMask->SetAsLastSibling();
  for (const auto& same : manager->PuzzleInfoListSameWithPuzzleInfo(view->info)) {
    if (auto it = puzzleDic.find(same.get()); it != puzzleDic.end()) {
      it->second->node()->SetAsLastSibling();
    }
  }
  lineParent->SetAsLastSibling();
  SelectPuzzleUI(view);
}

void Puzzle::OnTouchDrag(const platform::PointerEvent& e) {
  if (selectList.empty()) {
    return;
  }
  PuzzleUI* last = selectList.back();
  PuzzleUI* view = PuzzleUIAtScreenPoint(e.screenPosition, last);
  if (view == nullptr || view->info->puzzleType != selectList.front()->info->puzzleType) {
    return;
  }
  // A view already in the chain is left alone by SelectPuzzleUI. A new one becomes the last entry,
  // so the loop below then removes nothing.
  if (view->info->IsAroundWithPuzzleInfo(*last->info)) {
    SelectPuzzleUI(view);
  }
  // Dragging back over the chain takes back every piece after the one under the finger.
  if (std::find(selectList.begin(), selectList.end(), view) != selectList.end()) {
    // With A, B, C, D chained and the finger back on B, D and C go. It ends because the view is
    // known to be in the list.
    while (selectList.back() != view) {
      DeselectLast();
    }
  }
}

void Puzzle::OnTouchUp(const platform::PointerEvent& /*e*/) {
  // Comes before the early return, so the board lights up again even when no chain is left.
  puzzleMask->SetActive(false);
  if (selectList.empty() || manager == nullptr) {
    return;
  }
  PuzzleManager::PieceList pieces;
  Chain points;
  for (PuzzleUI* view : selectList) {
    pieces.push_back(view->info);
    points.emplace_back(view->info->x, view->info->y);
  }
  // An empty optional means the chain was not played: the views stay, and only the selection is
  // cleared below.
  std::optional<PuzzleManager::PieceList> added = manager->DoPuzzleInfoList(pieces);
  if (added) {
    // The chain's views fly off by themselves; the new pieces drop in.
    for (const auto& piece : pieces) {
      // Only the lookup entry goes, so touches no longer find the view. The view holds its piece
      // itself and starts its removal once the piece is marked destroyed.
      puzzleDic.erase(piece.get());
    }
    for (const auto& piece : *added) {
      AddPieceView(piece, true);
    }
    touchAble = GameConfig::puzzleDropDuration + GameConfig::puzzleDestroyDurationAll +
                GameConfig::puzzleDestroyEachDuration * static_cast<float>(added->size());
    stepText->SetText(std::to_string(manager->stepCount()));
    puzzleHistoryList.push_back(std::move(points));
    game::GameGuide::FinishGuideAction(game::GuideType::GuidePuzzleFirstStart);
  }
  ClearSelect();
}

// The map's key is the piece's address, which stays valid while the view shares ownership of the
// piece. Returns null and leaves the map alone when the template gives no view.
PuzzleUI* Puzzle::AddPieceView(const PuzzleManager::Piece& piece, bool dropIn) {
  Node* node = sdk::ZylStatic::InstantiateToParent(puzzleUI, puzzleParent);
  PuzzleUI* view = node != nullptr ? node->GetComponent<PuzzleUI>() : nullptr;
  if (view == nullptr) {
    return nullptr;
  }
  view->puzzle = this;
  view->Build(piece, dropIn);
  puzzleDic[piece.get()] = view;
  return view;
}

// Keeps selectLineList in step with the chain: empty below two pieces, then start marker, one
// segment per link, end marker. Three pieces thus have four entries.
void Puzzle::SelectPuzzleUI(PuzzleUI* view) {
  if (view->isSelect) {
    return;
  }
  selectList.push_back(view);
  view->isSelect = true;
  const size_t n = selectList.size();
  auto at = [](const PuzzleUI* piece) { return piece->node()->anchoredPosition(); };
  if (n == 2) {
    for (PuzzleUI* end : selectList) {
      if (LineUI* marker = AddLine()) {
        marker->Build(at(end));
        selectLineList.push_back(marker);
      }
    }
  }
  if (n >= 2 && !selectLineList.empty()) {
    if (LineUI* segment = AddLine()) {
      segment->Build(at(selectList[n - 1]), at(selectList[n - 2]));
      // Inserted before the last entry, so the end marker stays at the back, where the next step
      // and DeselectLast expect it.
      selectLineList.insert(selectLineList.end() - 1, segment);
      // Drawn under the end marker, as the list orders them.
      segment->node()->SetSiblingIndex(selectLineList.back()->node()->siblingIndex());
    }
  }
  if (n > 2 && !selectLineList.empty()) {
    selectLineList.back()->Build(at(selectList[n - 1]));
  }
}

// The chain must not be empty.
void Puzzle::DeselectLast() {
  PuzzleUI* last = selectList.back();
  last->isSelect = false;
  selectList.pop_back();
  // A single piece has no line, so both markers go along with the segment.
  if (selectList.size() <= 1) {
    for (LineUI* mark : selectLineList) {
      mark->node()->Destroy();
    }
    selectLineList.clear();
    return;
  }
  // The segment before the end marker goes; the end marker moves back.
  LineUI* segment = selectLineList[selectLineList.size() - 2];
  segment->node()->Destroy();
  selectLineList.erase(selectLineList.end() - 2);
  selectLineList.back()->Build(selectList.back()->node()->anchoredPosition());
}

void Puzzle::ClearSelect() {
  for (PuzzleUI* view : selectList) {
    view->isSelect = false;
  }
  selectList.clear();
  for (LineUI* mark : selectLineList) {
    mark->node()->Destroy();
  }
  selectLineList.clear();
}

LineUI* Puzzle::AddLine() {
  Node* node = sdk::ZylStatic::InstantiateToParent(lineUI, lineParent);
  return node != nullptr ? node->GetComponent<LineUI>() : nullptr;
}

}  // namespace ui
