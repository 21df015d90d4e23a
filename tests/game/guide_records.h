#pragma once

#include "game/guide/guide_type.h"
#include "protocol/player_db_data.pb.h"

namespace game_test {

// Marks every tutorial step completed in the record, as for a player past the tutorial (link
// farm_game_guide_type).
inline void CompleteTutorial(protocol::Player& player) {
  for (int step = 1; step < static_cast<int>(game::GuideType::GuideAll); ++step) {
    (*player.mutable_client_setting())[game::GuideTypeName(static_cast<game::GuideType>(step))] = 1;
  }
}

}  // namespace game_test
