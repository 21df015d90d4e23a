/*
 * Builds the bar of three counters and keeps its figures current. BuildTitleUITemplate lays out a
 * one-row grid and stores its buttons, labels and layout in the panel's fields; Start then wires
 * the clicks and lowers the row by SafeAreaHeight(). After that Update calls Redraw, which copies
 * the player's state into the labels and skips null ones. The shop opener is kept outside the
 * panel, so it can be installed before or after the bar exists.
 */
#include "ui/framework/title_ui.h"

#include "game/resources/global_audio.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/help_info_ui.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(titleUI, TitleUI, ui::BuildTitleUITemplate)

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// A function-local static is made on first use, so installing an opener does not depend on the
// initialisation order of source files.
std::function<void()>& ShopOpener() {
  static std::function<void()> opener;
  return opener;
}

void OpenShop() {
  game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1);
  if (!ShopOpener()) {
    platform::EngineLog::Error("商店面板未接入");
    return;
  }
  // The call runs on a copy: an opener that installs another one while it runs would otherwise
  // replace the function being executed.
  auto opener = ShopOpener();
  opener();
}

constexpr Vec2 kCounterSize{220, 72};

// One counter: the frame is the button, the icon at its left and the amount beside it.
sdk::ZylButton* AddCounter(Node* grid, const char* name, const char* icon, const char* textName,
                           platform::Text** text) {
  sdk::ZylButton* button = AddButton(grid, name, look::kCounter, kCounterSize);
  // Offsets are from the button's centre: the 64-wide icon at -110 + 34 = -76 spans -108 to -44,
  // and the 136-wide text at 28 spans -40 to 96, which leaves 4 units between them.
  AddImage(button->node(), "icon", icon, {64, 64}, {-kCounterSize.x / 2 + 34, 0});
  *text = AddText(button->node(), textName, look::kBodySize, {kCounterSize.x - 84, 60}, {28, 0},
                  look::kLight, platform::Text::Align::MiddleLeft);
  FitToBox(*text, 18);
  return button;
}

}  // namespace

// Replaces an earlier opener; an empty function puts OpenShop back to logging the error.
void TitleUI::SetShopOpener(std::function<void()> opener) {
  ShopOpener() = std::move(opener);
}

void TitleUI::Start() {
  BaseUI::Start();
  if (starBT != nullptr) {
    starBT->AddListener([] {
      game::GlobalAudio::PlaySound(game::AudioType::AudioSoundOpen, 1);
      if (HelpInfoUI* help = GlobalUI::helpInfoUI()) {
        help->SetHelpInfo(sdk::ZylString::Translate("kStarTitle"),
                          sdk::ZylString::Translate("kStarHelp"));
        help->BuildHelpInfoUI();
      }
    });
  }
  for (sdk::ZylButton* bt : {coinBT, diamondBT}) {
    if (bt != nullptr) {
      bt->AddListener(OpenShop);
    }
  }
  if (gridGroup != nullptr) {
    Node* grid = gridGroup->node();
    const Vec2 at = grid->anchoredPosition();
    // The shift is relative to the template's -12, so a height of 40 puts the row at -52; running
    // this twice would lower it twice.
    grid->SetAnchoredPosition({at.x, at.y - sdk::ZylScreen::SafeAreaHeight()});
  }
  Redraw();
}

void TitleUI::Update(const platform::FrameTime& /*time*/) {
  Redraw();
}

void TitleUI::Redraw() {
  const protocol::Player& player = game::GlobalData::userData();
  if (coinText != nullptr) {
    coinText->SetText(sdk::ZylMath::CurrencyToString(player.gold(), false));
  }
  if (diamondText != nullptr) {
    diamondText->SetText(std::to_string(player.diamond()));
  }
  if (starText != nullptr) {
    starText->SetText(std::to_string(game::GlobalData::StarNow()));
  }
}

Node* BuildTitleUITemplate(Node* parent) {
  Node* root = AddStretched(parent, "TitleUI");
  auto* panel = root->AddComponent<TitleUI>();
  // The bar hangs from the top edge; the counters sit in one row of three.
  Node* grid = root->AddChild("gridGroup");
  grid->SetAnchors({0, 1}, {1, 1});
  grid->SetPivot({0.5f, 1});
  grid->SetSizeDelta({0, 96});
  grid->SetAnchoredPosition({0, -12});
  auto* layout = grid->AddComponent<platform::GridLayout>();
  // Three cells of 220, two gaps of 20 and 25 at both sides make 750 across; 12 + 72 + 12 fills
  // the row's height of 96.
  layout->cellSize = kCounterSize;
  layout->spacing = {20, 0};
  layout->padding = {25, 25, 12, 12};
  layout->constraint = platform::GridLayout::Constraint::FixedRowCount;
  layout->constraintCount = 1;
  panel->gridGroup = layout;
  panel->coinBT =
      AddCounter(grid, "coinBT", "Prefabs/Sprite/ResourceGold", "coinText", &panel->coinText);
  panel->coin = panel->coinBT->node();
  panel->diamondBT = AddCounter(grid, "diamondBT", "Prefabs/Sprite/ResourceDiamond", "diamondText",
                                &panel->diamondText);
  panel->starBT = AddCounter(grid, "starBT", look::kStar, "starText", &panel->starText);
  return root;
}

}  // namespace ui
