// The item view, the reward popup with its merging, the input dialog and the item grid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/resources/global_resources.h"
#include "game/state/email_info.h"
#include "platform/core/application.h"
#include "platform/screen/image.h"
#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/text.h"
#include "protocol/system.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "tests/platform/core/log_capture.h"
#include "tests/ui/ui_stage.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/input_ui.h"
#include "ui/framework/items_ui.h"
#include "ui/framework/reward_ui.h"
#include "ui/framework/title_ui.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/text_bt.h"

namespace ui {
namespace {

using protocol::AnyItem;
using Items = google::protobuf::RepeatedPtrField<AnyItem>;
using platform::Node;

// The total of 1000 is there to be ignored: a view or merge that read it instead of the change
// would show 1000 where the tests expect the delta. The other builders leave the total unset.
AnyItem Gold(int32_t delta) {
  AnyItem item;
  item.mutable_gold()->set_gold(1000);
  item.mutable_gold()->set_gold_delta(delta);
  return item;
}
AnyItem Diamond(int32_t delta) {
  AnyItem item;
  item.mutable_diamond()->set_diamond_delta(delta);
  return item;
}
AnyItem Energy(int32_t delta) {
  AnyItem item;
  item.mutable_energy()->set_energy_delta(delta);
  return item;
}
AnyItem Ads(int32_t delta) {
  AnyItem item;
  item.mutable_ads()->set_ads_delta(delta);
  return item;
}
// A kind that neither the merging nor the item view handles, used to reach their logged fallback.
AnyItem Tree() {
  AnyItem item;
  item.mutable_tree()->mutable_tree_delta()->set_num(1);
  return item;
}

// Keeps order and duplicates, since the merging tests depend on both. The vector is taken by value
// so that its elements can be moved into the field.
Items Of(std::vector<AnyItem> items) {
  Items field;
  for (AnyItem& i : items) {
    *field.Add() = std::move(i);
  }
  return field;
}

// The kind and change of each merged entry.
std::vector<std::pair<int, int>> Summary(const std::vector<AnyItem>& list) {
  std::vector<std::pair<int, int>> out;
  for (const AnyItem& i : list) {
    int change = 0;
    // A kind without a case keeps a change of 0 but is still listed, so a tree that slipped
    // through the merging would break the comparison instead of vanishing from it.
    switch (i.any_item_case()) {
      case AnyItem::kGold:
        change = i.gold().gold_delta();
        break;
      case AnyItem::kDiamond:
        change = i.diamond().diamond_delta();
        break;
      case AnyItem::kEnergy:
        change = i.energy().energy_delta();
        break;
      case AnyItem::kAds:
        change = i.ads().ads_delta();
        break;
      default:
        break;
    }
    out.emplace_back(static_cast<int>(i.any_item_case()), change);
  }
  return out;
}

TEST(RewardMerging, OneEntryPerKindOfGainsOnly) {
  struct Case {
    const char* name;
    std::vector<AnyItem> reply;
    std::vector<std::pair<int, int>> merged;
    int errors;
  };
  // In the second case Energy 5 + 1 gives 6, Gold 10 + 2 gives 12 and Ads stays 1, in the order in
  // which each kind first appeared. Costs and zeros are dropped silently, while a tree and an
  // entry with no kind set log one error each.
  const Case cases[] = {
      {"twice gold and a cost", {Gold(100), Gold(100), Diamond(-50)}, {{AnyItem::kGold, 200}}, 0},
      {"kinds keep their first place",
       {Energy(5), Gold(10), Energy(1), Ads(1), Gold(2)},
       {{AnyItem::kEnergy, 6}, {AnyItem::kGold, 12}, {AnyItem::kAds, 1}},
       0},
      {"trees and empty entries are logged",
       {Tree(), AnyItem(), Diamond(3)},
       {{AnyItem::kDiamond, 3}},
       2},
      {"only costs and zeros", {Gold(0), Diamond(-1)}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the count holds that case's errors alone; the last case expects
    // 0 right after one that logs 2.
    platform_test::LogCapture log;
    EXPECT_EQ(Summary(RewardUI::AnyItemList(Of(c.reply))), c.merged);
    EXPECT_EQ(log.Count(platform::LogType::Error), c.errors);
  }
  // Several replies collect into one list.
  std::vector<AnyItem> list;
  // This overload adds to the caller's list, so the second reply's 7 gold joins the 5 already
  // there to make 12, and its diamond, a new kind, goes behind.
  RewardUI::AnyItemList(Of({Gold(5)}), list);
  RewardUI::AnyItemList(Of({Gold(7), Diamond(1)}), list);
  EXPECT_EQ(Summary(list),
            (std::vector<std::pair<int, int>>{{AnyItem::kGold, 12}, {AnyItem::kDiamond, 1}}));
}

class ItemViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Requested before the tests run because they look sprites up by these keys and compare them
    // with what the views show.
    for (const char* key : {"Prefabs/Sprite/ResourceGold", "Prefabs/Sprite/BgResourceGold",
                            "Prefabs/Sprite/ResourceDiamond", "Prefabs/Sprite/BgResourceDiamond",
                            "Prefabs/Sprite/email", "Material/Gray"}) {
      game::GlobalResources::addRequestForKey(key);
    }
    // A fatal failure here keeps the test body from running, so the tests can use the panels from
    // GlobalUI without checking the registry again.
    ASSERT_NE(GlobalUI::CreateGlobalUI(holder_.canvas()), nullptr);
  }
  void Frame() { app_.RunFrame(1.0 / 60); }
  // Gives "" once the toast is no longer showing, so the text of an earlier toast cannot satisfy a
  // later check.
  static std::string Toast() {
    return GlobalTips::tipLiteAnimate() ? GlobalTips::tips()->tipLiteText->text() : "";
  }

  // The order of these members matters: the log capture comes first and so covers the making of
  // the other two, and the stage is built on app_ and destroyed before it.
  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_{app_};
};

TEST_F(ItemViewsTest, TheItemViewShowsEachKind) {
  ItemUI* item = AddItemUI(holder_.canvas(), "item");
  item->BuildItemUI(protocol::ResourceGold, 12345, false);
  EXPECT_EQ(item->countText->text(), sdk::ZylMath::CurrencyToString(12345, true));
  EXPECT_EQ(item->iconImage->sprite(),
            game::GlobalResources::resourceForKey("Prefabs/Sprite/ResourceGold")->sprite());
  EXPECT_EQ(item->bgImage->sprite(),
            game::GlobalResources::resourceForKey("Prefabs/Sprite/BgResourceGold")->sprite());
  item->BuildItemUI(Diamond(7));
  EXPECT_EQ(item->countText->text(), "7");  // the change, not the total
  item->BuildItemUI(protocol::GlobalItemResource, protocol::ResourceDiamond, 50);
  EXPECT_EQ(item->countText->text(), "50");
  // Neither call is for a kind the view can show: the tree goes through the AnyItem overload, the
  // value 3 through the one taking an item type. Each must leave the 50 of the previous build
  // standing.
  item->BuildItemUI(Tree());
  item->BuildItemUI(static_cast<protocol::GlobalItemType>(3), 1, 1);
  EXPECT_EQ(item->countText->text(), "50");  // left as it was
  // One line is expected from each of the two builds above; the two overloads word their message
  // differently, hence the two prefixes.
  int unhandled = 0;
  for (const auto& m : log_.Messages()) {
    unhandled +=
        m.text.starts_with("未处理的类型：Tree") || m.text.starts_with("未处理类型:") ? 1 : 0;
  }
  EXPECT_EQ(unhandled, 2);

  protocol::Email email;
  email.set_id(1);
  // A mail without attachments shows the mail picture and clears the amount, so the 50 from before
  // must not linger.
  game::EmailInfo plain(email);
  item->BuildItemUI(plain);
  EXPECT_EQ(item->iconImage->sprite(),
            game::GlobalResources::resourceForKey("Prefabs/Sprite/email")->sprite());
  EXPECT_EQ(item->countText->text(), "");
  game::EmailInfo withGold(email);
  // The attachment is put straight into the parsed data, without going through JSON. Its last
  // value, 300, is the amount the view then shows.
  withGold.data.objects.push_back({1, 1, 0, 0, 300});
  item->BuildItemUI(withGold);
  EXPECT_EQ(item->countText->text(), sdk::ZylMath::CurrencyToString(300, true));

  item->SetGray(true);
  ASSERT_NE(item->iconImage->material(), nullptr);
  EXPECT_TRUE(item->iconImage->material()->gray);
  // Turning gray off must take the material away altogether, not leave one whose gray flag is
  // false.
  item->SetGray(false);
  EXPECT_EQ(item->iconImage->material(), nullptr);

  // Without a background picture it still shows its icon and amount.
  item->bgImage = nullptr;
  item->BuildItemUI(protocol::ResourceDiamond, 3, true);
  EXPECT_EQ(item->countText->text(), "3");
}

TEST_F(ItemViewsTest, ThePopupReusesItsViews) {
  RewardUI* popup = GlobalUI::rewardUI();
  ASSERT_NE(popup, nullptr);
  // The first build has to make four views; the later builds in this test are measured against
  // those four.
  popup->BuildRewardUI(Of({Gold(10), Diamond(2), Energy(3), Ads(1)}));
  EXPECT_TRUE(popup->node()->activeSelf());
  EXPECT_EQ(popup->titleText->text(), "Rewards");
  EXPECT_EQ(popup->closeText->text(), "Tap anywhere to close");
  // Over the resource bar.
  Node* canvas = GlobalUI::canvas();
  // A higher sibling index is drawn later, so the popup covers the resource bar.
  EXPECT_GT(popup->node()->siblingIndex(), GlobalUI::titleUI()->node()->siblingIndex());
  ASSERT_EQ(popup->itemList.size(), 4u);
  EXPECT_EQ(popup->itemList[0]->countText->text(), "10");
  // A reward-button use has a look of its own.
  EXPECT_EQ(popup->itemList[3]->countText->text(), "1");
  EXPECT_NE(popup->itemList[3]->iconImage->sprite(), nullptr);
  popup->BuildRewardUI(Of({Gold(1)}));
  EXPECT_TRUE(popup->itemList[0]->node()->activeSelf());
  // Views beyond the number of items are hidden but stay in the list, ready for the next build.
  for (size_t k = 1; k < 4; ++k) {
    EXPECT_FALSE(popup->itemList[k]->node()->activeSelf());
  }
  popup->BuildRewardUI(Of({Gold(1), Diamond(2), Energy(3), Ads(1)}));
  // Going from one item back to four takes up the three hidden views again; new ones would bring
  // the list to more than 4.
  EXPECT_EQ(popup->itemList.size(), 4u);
  // A view that showed a reward-button use shows gold plainly again.
  popup->BuildRewardUI(Of({Ads(2)}));
  EXPECT_EQ(popup->itemList[0]->countText->text(), "2");
  popup->BuildRewardUI(Of({Gold(5)}));
  // View 0 has just shown an Ads item, so any tint from that look must be back to plain white.
  EXPECT_EQ(popup->itemList[0]->bgImage->color(), (platform::Color{1, 1, 1, 1}));
  EXPECT_EQ(popup->itemList[0]->countText->text(), "5");
  EXPECT_EQ(popup->itemParent->childCount(), 4);

  // Only costs: the popup opens with no item.
  popup->BuildRewardUI(Of({Diamond(-10)}));
  EXPECT_TRUE(popup->node()->activeSelf());
  // The merging drops the cost of 10, which leaves an empty list and every view hidden.
  for (ItemUI* view : popup->itemList) {
    EXPECT_FALSE(view->node()->activeSelf());
  }
  // The rays turn clockwise, 20 degrees a second.
  const float before = popup->light->node()->rotation();
  app_.RunFrame(0.5);
  // Half a second at 20 degrees a second is 10 degrees, and clockwise is negative here.
  EXPECT_NEAR(popup->light->node()->rotation() - before, -10, 0.01f);
  // A tap on the popup's body closes it as well.
  ui_test::Tap(app_, holder_.stage(), popup->content);
  EXPECT_FALSE(popup->node()->activeSelf());
  (void)canvas;
}

TEST_F(ItemViewsTest, TheInputDialogCutsLongTextAndChecksItBeforeCallingBack) {
  InputUI* input = GlobalUI::inputUI();
  ASSERT_NE(input, nullptr);
  std::vector<std::string> accepted;
  // The callback holds a reference to the local list, so the list must outlive every press made in
  // this test.
  input->BuildInputUICDKey("", [&accepted](const std::string& t) { accepted.push_back(t); });
  EXPECT_EQ(input->titleText->text(), "Redeem Code");
  ASSERT_NE(input->button, nullptr);
  EXPECT_EQ(input->button->text->text(), "Claim");
  EXPECT_TRUE(input->inputField->isFocused());

  // Empty: refused with a toast.
  input->button->button->Click();
  EXPECT_EQ(Toast(), "Please enter something first.");
  EXPECT_TRUE(accepted.empty());

  // A pasted code of 20 characters keeps its first 12, whole characters in any script.
  input->inputField->InsertText("礼包码礼包码礼包码礼包码礼包码礼包码礼包");
  // The 12 characters are four repeats of a three-character group. Each takes 3 bytes in UTF-8, so
  // the kept text is 36 bytes long; a cut at 12 bytes would leave just 4 characters.
  EXPECT_EQ(input->inputField->text(), "礼包码礼包码礼包码礼包码");
  input->button->button->Click();
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0], "礼包码礼包码礼包码礼包码");
  EXPECT_TRUE(input->node()->activeSelf());  // the dialog stays open

  // With the check on, a sensitive word is refused.
  InputUI::SetSensitiveWordsCheck(
      [](const std::string& t) { return t.find("bad") != std::string::npos; });
  input->BuildInputUIPlayer("a bad name", true,
                            [&accepted](const std::string& t) { accepted.push_back(t); });
  EXPECT_FALSE(input->button->node()->activeSelf());  // the paid form hides it
  // Called directly because the paid form has no visible button to press.
  input->CheckInput();
  EXPECT_EQ(Toast(), "This text contains words that are not allowed.");
  // Still the one code from before: the refused name never reached the callback.
  EXPECT_EQ(accepted.size(), 1u);
  input->BuildInputUIShareCode("bad", [&accepted](const std::string& t) { accepted.push_back(t); });
  input->CheckInput();  // no check for share codes
  EXPECT_EQ(accepted.size(), 2u);
  // The check is set through a static function and not on this dialog, so it is taken off again
  // before other tests use the dialog.
  InputUI::SetSensitiveWordsCheck(nullptr);

  input->BuildInputUITest([](const std::string&) {});
  EXPECT_EQ(input->inputField->text(), "12");
  EXPECT_EQ(input->titleText->text(), "输入BOSSID");
}

TEST_F(ItemViewsTest, TheItemGridShowsNoItems) {
  ItemsUI* grid = GlobalUI::itemsUI();
  ASSERT_NE(grid, nullptr);
  grid->BuildItemsUI();
  EXPECT_TRUE(grid->node()->activeSelf());
  EXPECT_EQ(grid->tableview->countAll, 0);
  EXPECT_TRUE(grid->tableview->cellsActive.empty());
  // With no cells the content is still 160 high, the sum of these fixed parts.
  EXPECT_FLOAT_EQ(grid->tableview->content->size().y, 120 + 20 + 20);
}

}  // namespace
}  // namespace ui
