#pragma once

#include <cstdint>

#include "protocol/player_db_data.pb.h"

namespace game_test {

// A planted plot of the record, returned for further changes.
inline protocol::PlantingTree* Plant(protocol::Player& player, int type, int level,
                                     int64_t lastMature) {
  auto& tree = (*player.mutable_planting_trees())[type];
  tree.set_type(type);
  tree.set_level(level);
  tree.set_last_fruit_mature_time(lastMature);
  return &tree;
}

// Saplings of a fruit type in the record's warehouse.
inline void Stock(protocol::Player& player, int type, int num) {
  auto& tree = (*player.mutable_warehouse()->mutable_trees())[type];
  tree.set_type(type);
  tree.set_num(num);
}

}  // namespace game_test
