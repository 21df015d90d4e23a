// Linked into the game program as an object file of its own (see ui/map/map_in_game.cpp): the
// activity panel opens its puzzle through this starter. An activity's puzzle has no replay.
#include <utility>

#include "ui/boost/activity_ui.h"
#include "ui/framework/global_ui.h"
#include "ui/puzzle/puzzle.h"

namespace {

void StartActivityPuzzle(
    int32_t fruitType, std::vector<uint64_t> randomSequence,
    std::function<void(const std::vector<game::GlobalRequest::Chain>& chains)> onWon) {
  if (ui::Puzzle* puzzle = ui::GlobalUI::puzzle()) {
    puzzle->BuildPuzzle(fruitType, std::move(randomSequence), std::move(onWon), nullptr);
  }
}

[[maybe_unused]] const bool kInstalled =
    (ui::ActivityUI::SetPuzzleStarter(StartActivityPuzzle), true);

}  // namespace
