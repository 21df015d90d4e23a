#pragma once

#include <string>
#include <vector>

#include <google/protobuf/repeated_ptr_field.h>

#include "protocol/player_db_data.pb.h"
#include "ui/framework/base_ui.h"

namespace platform {
class Image;
class Node;
}  // namespace platform

namespace ui {

class ItemUI;

// The reward popup: the items a request granted, one per kind (gains only), over turning light
// rays; closed by its close button or a tap beside it. Its item views are made as needed and
// reused from one showing to the next.
class RewardUI : public BaseUI {
 public:
  using Items = google::protobuf::RepeatedPtrField<protocol::AnyItem>;

  platform::Text* closeText = nullptr;
  std::string itemTemplate;
  platform::Node* itemParent = nullptr;
  platform::Image* light = nullptr;
  std::vector<ItemUI*> itemList;

  // Merges the gains of a reply into list: the first entry of each kind carries the summed
  // change; costs, zero changes, trees and entries of no kind are dropped (the last two logged).
  static std::vector<protocol::AnyItem>& AnyItemList(const Items& rewards,
                                                     std::vector<protocol::AnyItem>& list);
  static std::vector<protocol::AnyItem> AnyItemList(const Items& rewards);

  void BuildRewardUI(const Items& rewards);
  // Plays the reward sound, shows the popup over the resource bar with one view per entry.
  void BuildRewardUI(const std::vector<protocol::AnyItem>& rewards);

  void Update(const platform::FrameTime& time) override;
};

platform::Node* BuildRewardUITemplate(platform::Node* parent);

}  // namespace ui
