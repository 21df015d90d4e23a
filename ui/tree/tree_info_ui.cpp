/*
 * Shows one planted tree with what its next level would bring, and offers its upgrade and its
 * automatic harvest. BuildTreeInfoUI checks the tree and its configuration row, keeps the record
 * and the plot's two actions, fills the texts and chooses the buttons. After that, Step runs on
 * each frame and touches only the harvest's progress and the look of its purchase button.
 * Upgrading and starting the harvest are left to the plot's actions, while the harvest purchase is
 * sent from here and builds the panel again on success. The template builder sets widget pointers
 * that the other methods mostly use unchecked.
 */
#include "ui/tree/tree_info_ui.h"

#include <string>
#include <utility>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "game/guide/game_guide.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/framework/panel_frame.h"
#include "ui/home/tree_auto_progress_ui.h"
#include "ui/tree/panel_look.h"
#include "ui/tree/stars_ui.h"
#include "ui/tree/tree_rows.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"
#include "ui/widgets/zyl_progress_ui.h"

FARM_GLOBAL_UI_PANEL(treeInfoUI, TreeInfoUI, ui::BuildTreeInfoUITemplate)

namespace ui {
namespace {

using game::GlobalData;
using platform::Node;
using platform::Vec2;
using sdk::ZylString;
using sdk::ZylTranslate;

// The row's length is fixed here, while the highest level comes from the configuration as
// treeMaxLevel. A level above 10 would still show ten stars.
constexpr int kStarCount = 10;

// What the next level adds, as the panel appends it.
std::string Gain(const std::string& text) {
  return " " + ZylString::RichTextWithColor(text, panel_look::Rgb(200, 50, 50));
}

// A fruit type missing from the map gives 0, which in Step leaves the level as the condition that
// decides.
int64_t AutoHarvestPrice(const backend::ClassConfig& config, int32_t ft) {
  auto it = config.autoHarvestCostMap.find(ft);
  return it == config.autoHarvestCostMap.end() ? 0 : backend::TruncToInt64(it->second);
}

void SetLabel(TextBT* bt, const char* key) {
  if (bt != nullptr && bt->text != nullptr) {
    bt->text->SetText(ZylString::Translate(key));
  }
}

}  // namespace

void TreeInfoUI::BuildTreeInfoUI(int32_t ft, std::function<void()> upgrade,
                                 std::function<void()> autoPick) {
  const auto config = backend::Config::GetInstance();
  protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(ft);
  // Checked before any member changes, so a refused call leaves the panel as it was. The row found
  // here is dereferenced further down without another check.
  if (!config || tree == nullptr || LevelRow(*config, ft, tree->level()) == nullptr) {
    platform::EngineLog::Error("果树信息不存在：" + std::to_string(ft));
    return;
  }
  fruitType_ = ft;
  // Kept as a pointer, so Step and the button listeners read the record's present values, while
  // the texts stay as built until the next build.
  treeData = tree;
  // The parameters are values, so UnlockAutoPick can pass these same members back in: they are
  // copied before being moved into place.
  callBack = std::move(upgrade);
  callBackAuto = std::move(autoPick);
  ShowUI(UIOrderType::UIOrderUnderResource);

  const int32_t level = tree->level();
  if (titleText != nullptr) {
    // The fruit type's number is itself the translation key of its name, so type 3 looks up the
    // key 3.
    titleText->SetText(ZylString::Translate(std::to_string(ft)));
  }
  levelText->SetText(ZylTranslate::Translate("kLevel", level));
  iconImage->SetSprite(SpriteAt(panel_look::FruitIcon(ft)));
  starsUI->BuildStarsUI(level);

  const int32_t price = GlobalData::FruitPriceWithType(ft, level, true);
  std::string priceLine = ZylTranslate::Translate("kFruitPrice", price);
  // The level doubles as the number of fruits: a tree of level 4 shows 4, and the next level adds
  // exactly 1.
  std::string countLine = ZylTranslate::Translate("kFruitCount", level);
  const int32_t ripening = backend::TruncToInt32(GlobalData::MatureTimeWithType(ft, level, true));
  std::string speedLine = ZylTranslate::Translate("kFruitRipe", ripening);

  const bool hasAuto = tree->can_auto_harvest();
  // The start button and the purchase button share one place in the template, so exactly one of
  // them is shown.
  autoBT->node()->SetActive(hasAuto);
  autoProgressUI->node()->SetActive(hasAuto);
  autoUnlockBT->node()->SetActive(!hasAuto);
  SetLabel(autoBT, "kAutoPick");
  SetLabel(autoUnlockBT, "kAutoPick");
  if (!hasAuto) {
    autoUnlockBT->BuildTextCostBT(protocol::ResourceDiamond, AutoHarvestPrice(*config, ft));
  }

  const backend::ClassfruitConfigList& row = *LevelRow(*config, ft, level);
  // Two limits apply: the level lies under the configured maximum, and the next level has a row.
  // With a maximum of 10, level 9 can be upgraded if row 10 exists, and level 10 cannot.
  const bool canUpgrade = level < backend::TruncToInt32(config->treeMaxLevel) &&
                          LevelRow(*config, ft, level + 1) != nullptr;
  if (canUpgrade) {
    const int32_t nextPrice = GlobalData::FruitPriceWithType(ft, level + 1, true);
    // Only a rise is shown: 12 going to 15 appends +3, an equal price appends nothing.
    if (nextPrice > price) {
      priceLine += Gain("+" + std::to_string(nextPrice - price));
    }
    countLine += Gain("+1");
    const int32_t nextRipening =
        backend::TruncToInt32(GlobalData::MatureTimeWithType(ft, level + 1, true));
    // Faster ripening is a negative difference that brings its own minus sign: 60 falling to 50
    // appends -10.
    if (nextRipening < ripening) {
      speedLine += Gain(std::to_string(nextRipening - ripening));
    }
    upgradeBT->node()->SetActive(true);
    SetLabel(upgradeBT, "kCellUpgrade");
    // The price comes from the present level's row, not the next one's: it is the cost of leaving
    // this level.
    upgradeBT->BuildTextCostBT(protocol::ResourceGold, backend::TruncToInt64(row.upgradeCostPrice));
    upgradeMaxBT->node()->SetActive(false);
  } else {
    upgradeBT->node()->SetActive(false);
    upgradeMaxBT->node()->SetActive(true);
    // The same look that Step gives the harvest purchase when it would not pass.
    upgradeMaxBT->button->ChangeImage(true);
    SetLabel(upgradeMaxBT, "kUpgradeMax");
  }
  ShowSaplingProgress(progressUI, *config, ft, level, true);
  priceText->SetText(priceLine);
  countText->SetText(countLine);
  speedText->SetText(speedLine);
  // Run at once, so the harvest's bar and button fit this tree without waiting for the next frame.
  Step();
}

// The listeners are added here because BuildTreeInfoUI runs for each opening and would stack them.
// They read the members at the tap and so serve the tree built last.
void TreeInfoUI::Start() {
  BaseUI::Start();
  upgradeBT->button->AddListener([this] {
    game::GameGuide::FinishGuideAction(game::GuideType::GuideUpgradeTree);
    game::GameGuide::DoGuideProgress(game::GuideType::GuidePuzzleThird);
    // The call goes through a local copy, which keeps the running function alive if callBack is
    // replaced or destroyed meanwhile.
    if (callBack) {
      auto upgrade = callBack;  // the action closes this panel
      upgrade();
    }
  });
  autoUnlockBT->button->AddListener([this] { UnlockAutoPick(); });
  autoBT->button->AddListener([this] {
    if (treeData != nullptr && treeData->can_auto_harvest() && callBackAuto) {
      auto start = callBackAuto;
      start();
    }
  });
}

void TreeInfoUI::UnlockAutoPick() {
  if (treeData == nullptr || treeData->can_auto_harvest()) {
    return;
  }
  // A second tap while the purchase waits would buy it twice.
  if (unlocking_) {
    return;
  }
  unlocking_ = true;
  const int32_t ft = fruitType_;
  game::GlobalRequest::RequestUnlockAutoPick(
      ft, WhileAlive(node(), [this, ft](bool ok, const protocol::BuyAutoHarvestResp&) {
        // Cleared on failure too, so that the purchase can be tried again.
        unlocking_ = false;
        if (!ok) {
          return;
        }
        GlobalTips::addTipLite(ZylString::Translate("kAutoPickUnlockTip"));
        // Building again chooses the buttons anew from the tree's record and keeps the plot's two
        // actions.
        BuildTreeInfoUI(ft, callBack, callBackAuto);
      }));
}

void TreeInfoUI::Update(const platform::FrameTime& /*time*/) {
  Step();
}

void TreeInfoUI::Step() {
  // Update can run before a tree has been built.
  if (treeData == nullptr) {
    return;
  }
  autoProgressUI->UpdateProgress(treeData);
  // This is the flag the build set on the button itself, so for a tree that already has automatic
  // harvest the price is not looked up on each frame.
  if (!autoUnlockBT->node()->activeSelf()) {
    return;
  }
  const auto config = backend::Config::GetInstance();
  if (!config) {
    return;
  }
  // The rules decide; the look only says whether the purchase would pass.
  const bool allowed = treeData->level() >= backend::TruncToInt32(config->autoHarvestLevel) &&
                       GlobalData::userData().diamond() >= AutoHarvestPrice(*config, fruitType_);
  // With a required level of 5 and a price of 30, a level 5 tree is greyed at 29 diamonds and not
  // at 30. UnlockAutoPick checks neither, so a greyed button still sends the request.
  autoUnlockBT->button->ChangeImage(!allowed);
}

void TreeInfoUI::BuildHelpInfo() {
  const auto config = backend::Config::GetInstance();
  HelpInfoUI* help = GlobalUI::helpInfoUI();
  if (!config || help == nullptr) {
    return;
  }
  // Both levels in the help come from the configuration: first the one automatic harvest requires,
  // then the highest a tree can reach.
  const sdk::Color levelColour = panel_look::Rgb(255, 174, 0);
  help->SetHelpInfo(
      ZylString::Translate("kHelp"),
      ZylTranslate::Translate(
          "kTreeHelp",
          ZylString::RichTextWithColor(
              ZylTranslate::Translate("kLevel", backend::TruncToInt32(config->autoHarvestLevel)),
              levelColour),
          ZylString::RichTextWithColor(
              ZylTranslate::Translate("kLevel", backend::TruncToInt32(config->treeMaxLevel)),
              levelColour)));
}

void TreeInfoUI::CheckGuideMaskUI(int guide) {
  // A hidden panel leaves every guide step alone, including those the base class would handle.
  if (!node()->activeInHierarchy()) {
    return;
  }
  if (guide != static_cast<int>(game::GuideType::GuideUpgradeTree)) {
    BaseUI::CheckGuideMaskUI(guide);
    return;
  }
  if (GuideMaskUI* mask = GlobalUI::guideMaskUI()) {
    // Position and size are read from the button itself, so the highlight follows a change of the
    // template's layout.
    const Vec2 size = upgradeBT->node()->size();
    mask->BuildGuideMaskUI(sdk::ZylStatic::positionBase(upgradeBT->node()), size.x, size.y);
  }
}

Node* BuildTreeInfoUITemplate(Node* parent) {
  RegisterButtonTemplates();
  PanelFrame frame = BuildPanelFrame(parent, "TreeInfoUI", {660, 980}, {0, -30});
  auto* panel = AttachPanel<TreeInfoUI>(frame);
  Node* body = frame.content;
  panel->helpBT = AddButton(body, "helpBT", look::kHelp, {80, 80}, {-308, 468});
  panel->iconImage = AddImage(body, "iconImage", "", {150, 150}, {0, 330});
  panel->starsUI = AddStarsUI(body, "starsUI", kStarCount, 40, 6);
  panel->starsUI->node()->SetAnchoredPosition({0, 228});
  panel->levelText = AddText(body, "levelText", look::kTitleSize - 4, {400, 72}, {0, 174});
  FitToBox(panel->levelText, 20);

  // The tree's figures, each with what the next level adds.
  platform::Image* figures = AddFrame(body, "figures", look::kPanelInner, {580, 250}, {0, 20});
  // Each line is 64 high and they stand 78 apart, which leaves 14 between lines and 15 to the
  // frame's top and bottom edges.
  auto line = [&](const char* name, float y) {
    platform::Text* text = AddText(figures->node(), name, look::kBodySize, {530, 64}, {0, y},
                                   look::kInk, platform::Text::Align::MiddleLeft);
    FitToBox(text, 18);
    return text;
  };
  panel->priceText = line("priceText", 78);
  panel->countText = line("countText", 0);
  panel->speedText = line("speedText", -78);

  AddImage(body, "sapling", "Prefabs/Sprite/seed2", {64, 64}, {-248, -150});
  panel->progressUI = AddProgressUI(body, "progressUI", 420, 38);
  panel->progressUI->node()->SetAnchoredPosition({30, -150});

  panel->upgradeBT = AddTextCostBT(body, "upgradeBT", 320, 96);
  panel->upgradeBT->node()->SetAnchoredPosition({0, -252});
  FitToBox(panel->upgradeBT->text, 16);
  // Same place and size as upgradeBT; each build shows one of the two and hides the other.
  panel->upgradeMaxBT = AddTextBT(body, "upgradeMaxBT", look::kButtonGreen, 320, 96);
  panel->upgradeMaxBT->node()->SetAnchoredPosition({0, -252});
  FitToBox(panel->upgradeMaxBT->text, 16);

  // Automatic harvest: its price, or its time left above the button that starts it.
  panel->autoProgressUI = AddTreeAutoProgressUI(body, "autoProgressUI", 440, 36);
  panel->autoProgressUI->node()->SetAnchoredPosition({0, -344});
  panel->autoUnlockBT = AddTextCostBT(body, "autoUnlockBT", 460, 96);
  panel->autoUnlockBT->node()->SetAnchoredPosition({0, -418});
  FitToBox(panel->autoUnlockBT->text, 16);
  panel->autoBT = AddTextBT(body, "autoBT", look::kButtonBlue, 320, 90);
  panel->autoBT->node()->SetAnchoredPosition({0, -418});
  FitToBox(panel->autoBT->text, 16);
  return frame.root;
}

}  // namespace ui
