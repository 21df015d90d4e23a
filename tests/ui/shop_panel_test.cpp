// The shop over the real back end and rule scripts: waiting for the store data, the offers and
// their counts, buying with the reward popup, the refusals, one purchase per tap while it waits,
// the countdown, and the gold of a gold offer in 64 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_string.h"
#include "tests/gamestate/player_builders.h"
#include "tests/ui/panels_fixture.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/reward_ui.h"
#include "ui/framework/title_ui.h"
#include "ui/home/home_entries.h"
#include "ui/shop/shop_cell.h"
#include "ui/shop/shop_entries.h"
#include "ui/shop/shops_ui.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;
using protocol::Player;

constexpr int32_t kBuyFromStore = 20;

class ShopTest : public ui_test::PanelsFixture {
 protected:
  // Opens the shop and answers its store data as the home screen's refresh does.
  ShopsUI* OpenShop(const Player& player) {
    StartPanels(player);
    ShopsUI* shop = GlobalUI::shopsUI();
    shop->BuildShopsUI();
    FetchStore(shop);
    return shop;
  }
  void FetchStore(ShopsUI* shop) {
    GlobalData::storeRefreshTime()[protocol::StoreCommon] = -1;
    bool done = false;
    game::GlobalRequest::RequestStoreRefreshTime(
        protocol::StoreCommon, [shop, &done](bool ok, const protocol::GetStoreDataResp&) {
          if (ok) {
            shop->UpdateWithRefrashTime(protocol::StoreCommon);
          }
          done = true;
        });
    ASSERT_TRUE(RunUntil([&] { return done; }));
    Frames(2);
  }
  static ShopCell* Cell(ShopsUI* shop, int index) {
    Node* view = shop->tableview->CellWithIndex(index);
    return view != nullptr ? view->GetComponent<ShopCell>() : nullptr;
  }
  // Presses the offer's button, whichever it shows.
  static void Press(ShopCell* cell) {
    TextBT* bt = Shown(cell->adBT->node()) ? static_cast<TextBT*>(cell->adBT) : cell->costBT;
    bt->button->Click();
  }
  static bool Greyed(ShopCell* cell) {
    return Shown(cell->adBT->node()) ? cell->adBT->button->isChange()
                                     : cell->costBT->button->isChange();
  }
};

TEST_F(ShopTest, TheHomeScreensButtonAndTheResourceBarsCountersOpenTheShop) {
  StartPanels(Player());
  InstallShopEntries();
  HomeEntries::Get().openShops();
  EXPECT_TRUE(Shown(GlobalUI::shopsUI()->node()));
  // Without the store data the shop waits under the overlay; here it gives up waiting.
  GlobalLoading::LoadingHide(ShopsUI::kRefreshLabel);
  GlobalUI::shopsUI()->HideUI();
  TapOn(GlobalUI::titleUI()->diamondBT->node());
  EXPECT_TRUE(Shown(GlobalUI::shopsUI()->node()));
  HomeEntries::Get() = {};
  TitleUI::SetShopOpener({});
}

TEST_F(ShopTest, WaitsUnderTheOverlayUntilTheStoreDataAreIn) {
  StartPanels(Player());
  ShopsUI* shop = GlobalUI::shopsUI();
  shop->BuildShopsUI();
  EXPECT_TRUE(Shown(shop->node()));
  EXPECT_FALSE(Shown(shop->content));
  EXPECT_TRUE(Waiting(ShopsUI::kRefreshLabel));
  EXPECT_EQ(ui_test::TextOf(shop->titleText->node()), "Shop");

  FetchStore(shop);
  EXPECT_TRUE(Shown(shop->content));
  EXPECT_FALSE(Waiting(ShopsUI::kRefreshLabel));
  EXPECT_EQ(shop->NumberOfCellsInTableView(), 5);
  ASSERT_NE(Cell(shop, 4), nullptr);
}

TEST_F(ShopTest, OffersShowWhatTheyGiveAndThePurchasesLeft) {
  Player player;
  game_test::Plant(player, 1, 3, kNow);  // a farm that earns more than the least gold offer
  ShopsUI* shop = OpenShop(player);
  struct Row {
    int index;
    const char* title;
    const char* limit;
    bool rewardButton;  // paid by the reward button, else by its price
  };
  const Row rows[] = {{0, "Gold", "3/3", true},
                      {1, "Diamonds", "2/2", true},
                      {2, "Energy", "3/3", true},
                      {3, "Gold", "∞", false},
                      {4, "Energy", "5/5", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    ShopCell* cell = Cell(shop, row.index);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ui_test::TextOf(cell->titleText->node()), row.title);
    EXPECT_EQ(ui_test::TextOf(cell->limitText->node()), row.limit);
    EXPECT_EQ(Shown(cell->adBT->node()), row.rewardButton);
    EXPECT_EQ(Shown(cell->costBT->node()), !row.rewardButton);
    EXPECT_FALSE(Greyed(cell));
  }
  // A gold offer shows the farm's yield over its seconds; the diamond price shows on its button.
  const auto& offers = GlobalData::userData().stores().at(protocol::StoreCommon).items();
  EXPECT_EQ(ui_test::TextOf(Cell(shop, 3)->itemUI->countText->node()),
            sdk::ZylMath::CurrencyToString(ShopCell::GoldWithTime(offers[3].num()), true));
  EXPECT_GT(ShopCell::GoldWithTime(offers[3].num()), 200);
  EXPECT_EQ(ui_test::TextOf(Cell(shop, 3)->costBT->countText->node()), "20");
  EXPECT_EQ(ui_test::TextOf(Cell(shop, 1)->itemUI->countText->node()), "10");
}

TEST_F(ShopTest, AGoldOfferWithoutTreesShowsTheLeastGold) {
  ShopsUI* shop = OpenShop(Player());
  EXPECT_EQ(ShopCell::GoldWithTime(60), 200);
  EXPECT_EQ(ui_test::TextOf(Cell(shop, 0)->itemUI->countText->node()),
            sdk::ZylMath::CurrencyToString(200, true));
}

struct BuyCase {
  const char* name;
  int index;
  int64_t diamonds;
  int32_t refusal;  // 0: the purchase goes through
  const char* limitAfter;
};

void PrintTo(const BuyCase& c, std::ostream* out) {
  *out << c.name;
}

class ShopBuyTest : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ShopBuyTest, BuysTheOfferAtItsPositionAndShowsWhatItGranted) {
  const BuyCase& c = GetParam();
  Player player;
  player.set_diamond(c.diamonds);
  ShopsUI* shop = OpenShop(player);
  ShopCell* cell = Cell(shop, c.index);
  ASSERT_NE(cell, nullptr);
  Node* otherView = shop->tableview->CellWithIndex(c.index == 0 ? 1 : 0);
  const std::string otherLimit =
      ui_test::TextOf(otherView->GetComponent<ShopCell>()->limitText->node());

  Press(cell);
  ASSERT_TRUE(Idle());
  Frames(1);

  const auto sent = Sent<protocol::BuyFromStoreReq>(kBuyFromStore);
  RewardUI* reward = GlobalUI::rewardUI();
  if (c.refusal == 0) {
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].goods_id(), c.index + 1);
    EXPECT_EQ(sent[0].num(), 1);
    EXPECT_EQ(sent[0].type(), protocol::StoreCommon);
    ASSERT_TRUE(Shown(reward->node()));
    ASSERT_FALSE(reward->itemList.empty());
    EXPECT_TRUE(Shown(reward->itemList[0]->node()));
  } else {
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(reward == nullptr || !Shown(reward->node()));
    EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error" + std::to_string(c.refusal)));
  }
  EXPECT_EQ(ui_test::TextOf(cell->limitText->node()), c.limitAfter);
  // Only the bought offer's cell changed.
  EXPECT_EQ(ui_test::TextOf(otherView->GetComponent<ShopCell>()->limitText->node()), otherLimit);
  ExpectClientAgrees(c.name);
}

INSTANTIATE_TEST_SUITE_P(Offers, ShopBuyTest,
                         ::testing::Values(BuyCase{"reward_offer", 1, 0, 0, "1/2"},
                                           BuyCase{"fourth_offer_for_diamonds", 3, 100, 0, "∞"},
                                           BuyCase{"fourth_offer_without_diamonds", 3, 5, 2002,
                                                   "∞"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, ASoldOutOfferGreysAndStillAsksTheRulesWhichRefuse) {
  ShopsUI* shop = OpenShop(Player());
  for (int k = 0; k < 3; ++k) {
    Press(Cell(shop, 0));
    ASSERT_TRUE(Idle());
  }
  Frames(1);
  ShopCell* cell = Cell(shop, 0);
  EXPECT_EQ(ui_test::TextOf(cell->limitText->node()), "0/3");
  EXPECT_TRUE(Greyed(cell));
  const int64_t gold = GlobalData::userData().gold();

  Press(cell);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error2014"));
  EXPECT_EQ(ui_test::TextOf(cell->limitText->node()), "0/3");
  EXPECT_EQ(GlobalData::userData().gold(), gold);
  EXPECT_EQ(Sent<protocol::BuyFromStoreReq>(kBuyFromStore).size(), 3u);
}

// Regression: a second press while the first purchase waited for its reply sent the purchase
// again, so one tap too many bought the offer twice.
TEST_F(ShopTest, APressWhileThePurchaseWaitsBuysNothingMore) {
  ShopsUI* shop = OpenShop(Player());
  ShopCell* cell = Cell(shop, 1);
  Press(cell);
  Press(cell);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Sent<protocol::BuyFromStoreReq>(kBuyFromStore).size(), 1u);
  EXPECT_EQ(GlobalData::userData().stores().at(protocol::StoreCommon).items(1).bought_times(), 1);
  // Once answered, the offer can be bought again.
  Press(Cell(shop, 1));
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Sent<protocol::BuyFromStoreReq>(kBuyFromStore).size(), 2u);
}

TEST_F(ShopTest, TheCountdownIsWrittenOnceASecond) {
  ShopsUI* shop = OpenShop(Player());
  const std::string first = ui_test::TextOf(shop->refreshText->node());
  EXPECT_NE(first.find(sdk::ZylMath::TimestampToStringNumberS(static_cast<int32_t>(
                GlobalData::storeRefreshTime()[protocol::StoreCommon] - kNow / 1000))),
            std::string::npos)
      << first;
  deviceMs_ += 5000;
  Frames(30);  // half a second: not yet written again
  EXPECT_EQ(ui_test::TextOf(shop->refreshText->node()), first);
  Frames(40);
  EXPECT_NE(ui_test::TextOf(shop->refreshText->node()), first);
}

// Regression: the gold of a gold offer was the product of price and ripening periods in 32 bits,
// which wrapped for a long offer on a rich farm.
TEST_F(ShopTest, AGoldOfferCountsItsGoldIn64Bits) {
  Player player;
  game_test::Plant(player, 1, 10, kNow);
  game_test::Plant(player, 6, 10, kNow);
  StartPanels(player);
  const int64_t seconds = 2'000'000'000;
  int64_t expected = 0;
  for (int type : {1, 6}) {
    const double ripening = GlobalData::MatureTimeWithType(type, 10, false);
    const auto periods = static_cast<int64_t>(
        std::floor(static_cast<float>(seconds) / static_cast<float>(ripening)));
    expected += int64_t{GlobalData::FruitPriceWithType(type, 10, false)} * periods;
  }
  ASSERT_GT(expected, int64_t{INT32_MAX});
  EXPECT_EQ(ShopCell::GoldWithTime(seconds), expected);
}

}  // namespace
}  // namespace ui
