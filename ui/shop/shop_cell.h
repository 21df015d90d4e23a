#pragma once

#include <cstdint>
#include <functional>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Node;
class Text;
}  // namespace platform

namespace protocol {
class StoreItem;
}

namespace ui {

class ItemUI;
class TextAdBT;
class TextCostBT;

// One offer of the shop: the resource it gives with its amount, the purchases left and the
// button that buys it. Offers paid by the reward button (ad stones, or nothing) show the free
// reward button; offers paid in gold or diamonds show their price on a price button instead.
// Either button greys once the offer is sold out and still sends (the rules refuse). The view is
// reused for other offers as the list scrolls, so every part is set on each build.
// Main thread only.
class ShopCell : public platform::Component {
 public:
  platform::Text* titleText = nullptr;
  ItemUI* itemUI = nullptr;
  platform::Text* limitText = nullptr;
  TextAdBT* adBT = nullptr;
  TextCostBT* costBT = nullptr;  // the price button of offers in gold or diamonds

  void Start() override;
  // Shows the offer; callBack buys it.
  void BuildShopCell(const protocol::StoreItem& st, std::function<void()> callBack);

  // The gold the planted trees earn in s seconds, at least the store's minimum: what a gold
  // offer shows (the reply's items say what it grants). Counted in 64 bits throughout, so a long
  // offer on a rich farm cannot wrap.
  static int64_t GoldWithTime(int64_t s);

 private:
  std::function<void()> callBack_;
};

constexpr const char* kShopCellTemplate = "Prefabs/UI/ShopCell";
constexpr platform::Vec2 kShopCellSize{210, 290};
// Registers the offer's template (kShopCellSize) under kShopCellTemplate on first use.
void RegisterShopCellTemplate();

}  // namespace ui
