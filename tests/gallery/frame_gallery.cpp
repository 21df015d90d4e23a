// The game frame's panels: the resource bar, the help popup, tip dialogs and the toast, the busy
// overlay, the tutorial overlay, the reward popup, the input dialog, the item grid, a list and a
// sheet of the shared widgets.
#include <string>

#include "game/resources/global_resources.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/input_field.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "tests/gallery/gallery.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/framework/input_ui.h"
#include "ui/framework/items_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/framework/reward_ui.h"
#include "ui/framework/title_ui.h"
#include "ui/widgets/item_ui.h"
#include "ui/widgets/select_bt.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"
#include "ui/widgets/zyl_progress_ui.h"
#include "ui/widgets/zyl_table_view.h"

namespace gallery {
namespace {

using platform::Node;
using platform::Vec2;
using sdk::ZylString;

// The state a player sees once logged in: the game's tables and the common pictures loaded, a
// farm with some gold, diamonds and trees, and the panel registry on a plain backdrop.
class FrameGallery : public Gallery {
 protected:
  void SetUp() override {
    Gallery::SetUp();
    static const int tables = game::GlobalResources::LoadTranslations();
    ASSERT_EQ(tables, 5);
    for (const std::string& path : game::GlobalResources::PreloadPaths()) {
      game::GlobalResources::addRequestForKey(path);
    }
    protocol::Player player;
    player.set_gold(1'234'567);
    player.set_diamond(12'345);
    for (int type = 1; type <= 3; ++type) {
      auto& tree = (*player.mutable_planting_trees())[type];
      tree.set_type(type);
      tree.set_level(type + 2);
    }
    game::GlobalData::InitFromServer(player);
    ASSERT_NE(ui::GlobalUI::CreateGlobalUI(canvas()), nullptr);
    // A sky where the home screen would lie, under every panel.
    Node* backdrop = ui::AddStretched(ui::GlobalUI::canvas(), "backdrop");
    backdrop->AddComponent<platform::Image>()->SetColor(platform::Color::Rgba8(135, 206, 235));
    backdrop->SetAsFirstSibling();
  }
  void TearDown() override {
    game::GlobalData::InitFromServer(protocol::Player());
    Gallery::TearDown();
  }
};

TEST_P(FrameGallery, ResourceBar) {
  Shoot("frame_resource_bar");
}

TEST_P(FrameGallery, HelpPopup) {
  ui::HelpInfoUI* help = ui::GlobalUI::helpInfoUI();
  help->SetHelpInfo(
      ZylString::Translate("kHelp"),
      sdk::ZylTranslate::Translate("kTreeHelp", sdk::ZylTranslate::Translate("kLevel", 3),
                                   sdk::ZylTranslate::Translate("kLevel", 10)));
  help->BuildHelpInfoUI();
  Shoot("frame_help");
}

TEST_P(FrameGallery, TipDialog) {
  ui::GlobalTips::addTip(
      ZylString::Translate("NeedUpdateClientTip"), ZylString::Translate("OK"), [] {}, false);
  Shoot("frame_tip");
}

TEST_P(FrameGallery, TipDialogWithCloseButton) {
  ui::GlobalTips::addTip(
      sdk::ZylTranslate::Translate("kEnergyTip", 5), ZylString::Translate("kEnergyAdd"), [] {},
      true)
      ->Do(ZylString::Translate("OK"), nullptr, true)
      ->Close(nullptr);
  Shoot("frame_tip_close");
}

TEST_P(FrameGallery, Toast) {
  ui::GlobalTips::addTipLite(ZylString::Translate("Error2004"));
  Shoot("frame_toast");
}

TEST_P(FrameGallery, BusyOverlay) {
  ui::GlobalLoading::Loading(ui::GlobalLoading::LoadingType::WaitThenAnimate, "购买商品",
                             ui::GlobalLoading::LoadingDetailType::LoadingDetailConnect, true);
  Shoot("frame_loading",
        {.frames = 70, .overflow = {}});  // past the one-second wait: the spinner shows
}

TEST_P(FrameGallery, TutorialOverlay) {
  ui::TitleUI* bar = ui::GlobalUI::titleUI();
  app().RunFrames(2, 1.0 / 60);  // the bar's layout
  ui::GlobalUI::guideMaskUI()->BuildGuideMaskUI(sdk::ZylStatic::positionBase(bar->starBT->node()),
                                                240, 90);
  ui::GlobalUI::dialogUI()->BuildDialogUI(
      sdk::ZylTranslate::Translate("GuideUpgradeTree0", "<color=#FF5C00>", "</color>"), nullptr,
      true);
  Shoot("frame_tutorial", {.frames = 80, .overflow = {}});
}

TEST_P(FrameGallery, RewardPopup) {
  google::protobuf::RepeatedPtrField<protocol::AnyItem> items;
  items.Add()->mutable_gold()->set_gold_delta(1200);
  items.Add()->mutable_diamond()->set_diamond_delta(50);
  items.Add()->mutable_energy()->set_energy_delta(5);
  items.Add()->mutable_gold()->set_gold_delta(34);
  ui::GlobalUI::rewardUI()->BuildRewardUI(items);
  Shoot("frame_reward", {.frames = 2, .overflow = {"RewardUI/light"}});
}

TEST_P(FrameGallery, InputDialog) {
  ui::InputUI* input = ui::GlobalUI::inputUI();
  input->BuildInputUICDKey("", [](const std::string&) {});
  input->inputField->InsertText("WEEKLY2024");
  Shoot("frame_input");
}

TEST_P(FrameGallery, ItemGrid) {
  ui::GlobalUI::itemsUI()->BuildItemsUI();
  Shoot("frame_items");
}

// A list panel of items, five a row, scrolled into its middle: the cells that show are filled.
class ItemList : public ui::ZylTableViewDelegate {
 public:
  int NumberOfCellsInTableView() override { return 40; }
  int CountEach() override { return 5; }
  std::string CellUI() override { return ui::kItemUITemplate; }
  Vec2 CellSize() override { return {120, 120}; }
  Vec2 CellSpacing() override { return {15, 15}; }
  ui::RectOffset Padding() override { return {35, 35, 20, 20}; }
  void BuildTableViewCell(Node* cell, int index) override {
    const auto kind = static_cast<protocol::ResourceType>(index % 3 + 1);
    cell->GetComponent<ui::ItemUI>()->BuildItemUI(kind, (index + 1) * 125, false);
  }
};

TEST_P(FrameGallery, RecyclingList) {
  ui::PanelFrame frame = ui::BuildPanelFrame(ui::GlobalUI::canvas(), "ListPanel", {720, 1000});
  frame.titleText->SetText(ZylString::Translate("UIShop"));
  ui::ZylTableView* table = ui::AddTableView(frame.content, "tableview", {700, 860}, {0, -40});
  ItemList items;
  table->initWithDelegate(&items);
  table->ReloadData(true);
  table->ScrollToCellWithIndex(20);
  Shoot("frame_list");
}

TEST_P(FrameGallery, Widgets) {
  ui::PanelFrame frame =
      ui::BuildPanelFrame(ui::GlobalUI::canvas(), "WidgetSheet", {700, 1040}, {0, -60});
  frame.titleText->SetText(ZylString::Translate("UISetting"));
  Node* body = frame.content;
  ui::TextBT* upgrade = ui::AddTextBT(body, "upgradeBT", ui::look::kButtonGreen);
  upgrade->node()->SetAnchoredPosition({-160, 360});
  upgrade->text->SetText(ZylString::Translate("kCellUpgrade"));
  upgrade->SetRedTip(true);
  ui::TextBT* locked = ui::AddTextBT(body, "lockedBT", ui::look::kButtonBlue);
  locked->node()->SetAnchoredPosition({160, 360});
  locked->text->SetText(ZylString::Translate("kAutoPick"));
  locked->SetLock(true, false);

  ui::TextAdBT* free = ui::AddTextAdBT(body, "freeBT");
  free->node()->SetAnchoredPosition({-160, 240});
  free->text->SetText(ZylString::Translate("kFree"));
  free->BuildAD("shop_resource1", [] {});
  ui::TextAdBT* used = ui::AddTextAdBT(body, "usedBT");
  used->node()->SetAnchoredPosition({160, 240});
  used->text->SetText(ZylString::Translate("kTimeFastStart"));
  used->isAdAble = false;
  used->BuildAD("fast", [] {});

  ui::TextCostBT* gold = ui::AddTextCostBT(body, "goldCostBT");
  gold->node()->SetAnchoredPosition({-160, 120});
  gold->text->SetText(ZylString::Translate("kCellUpgrade"));
  gold->BuildTextCostBT(protocol::ResourceGold, 15'000);
  ui::TextCostBT* diamond = ui::AddTextCostBT(body, "diamondCostBT");
  diamond->node()->SetAnchoredPosition({160, 120});
  diamond->text->SetText(ZylString::Translate("kStepAdd"));
  diamond->BuildTextCostBT(protocol::ResourceDiamond, 20);

  ui::ZylProgressUI* bar = ui::AddProgressUI(body, "progressUI", 560, 36);
  bar->node()->SetAnchoredPosition({0, 20});
  bar->SetProgress(0.6f);
  bar->SetText("3/5");

  ui::SelectTextBT* music = ui::AddSelectTextBT(body, "musicBT", 560);
  music->node()->SetAnchoredPosition({0, -80});
  music->nameText->SetText(ZylString::Translate("kMusic"));
  music->selectBT->Select(true);
  ui::SelectTextBT* sound = ui::AddSelectTextBT(body, "soundBT", 560);
  sound->node()->SetAnchoredPosition({0, -170});
  sound->nameText->SetText(ZylString::Translate("kSoundEffect"));
  sound->selectBT->Select(false);

  const protocol::ResourceType kinds[] = {protocol::ResourceGold, protocol::ResourceDiamond,
                                          protocol::ResourceEnergy};
  for (int i = 0; i < 3; ++i) {
    ui::ItemUI* item = ui::AddItemUI(body, ("item" + std::to_string(i)).c_str());
    item->node()->SetAnchoredPosition({-180.0f + 180 * static_cast<float>(i), -330});
    item->BuildItemUI(kinds[i], 1500 * (i + 1), false);
  }
  ui::GlobalUI::itemsUI();  // an item greyed beside them
  ui::ItemUI* gray = ui::AddItemUI(body, "grayItem");
  gray->node()->SetAnchoredPosition({0, -460});
  gray->BuildItemUI(protocol::ResourceGold, 10, false);
  gray->SetGray(true);
  Shoot("frame_widgets");
}

INSTANTIATE_TEST_SUITE_P(Languages, FrameGallery,
                         ::testing::Values(Language::En, Language::Zh_Hans, Language::Zh_Hant,
                                           Language::Id, Language::Th),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return LanguageName(info.param);
                         });

}  // namespace
}  // namespace gallery
