// The home screen's template: the sky, the strip with its clouds, plots and pick effects, the
// fast-time tint, the swipe trail, the entry buttons, the offline badge and the energy counter,
// in design units of the canvas (centred, y up).
#include <cmath>

#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_network.h"
#include "ui/home/cloud_ui.h"
#include "ui/home/home_art.h"
#include "ui/home/main_ui.h"
#include "ui/home/plantation_ui.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

constexpr const char* kJumpFruitTemplate = "Prefabs/UI/JumpFruit";
constexpr const char* kCountTextTemplate = "Prefabs/UI/CountText";

constexpr float kSmallSide = 110;  // the round entry buttons
constexpr float kBigSide = 170;    // the sowing button
constexpr float kBottomY = -615;   // the foot of the bottom row
constexpr float kTopY = 470;       // the centre of the first row under the resource bar
constexpr float kRowStep = 150;
constexpr float kSideX = 300;

// The sky from its top colour to the light near the horizon, in bands down to kSkyDepth of the
// screen's height, just below the tree base line's ground.
constexpr int kSkyBands = 32;
constexpr float kSkyDepth = 0.56f;
const platform::Color kSkyTop = platform::Color::Rgba8(0x4F, 0xB3, 0xE8);
const platform::Color kSkyLow = platform::Color::Rgba8(0xD6, 0xF1, 0xFB);

platform::Color SkyAt(float depth) {
  const float t = std::pow(depth, 1.4f);
  return {kSkyTop.r + (kSkyLow.r - kSkyTop.r) * t, kSkyTop.g + (kSkyLow.g - kSkyTop.g) * t,
          kSkyTop.b + (kSkyLow.b - kSkyTop.b) * t, 1};
}

// An entry button: a round picture with its icon, and the label on a ribbon under it. The
// sowing and fast-time buttons stand on their bottom edge, as the tutorial's highlight expects.
TextBT* AddEntryButton(Node* parent, const char* name, const char* base, const char* icon,
                       float side, Vec2 position, bool onFoot) {
  sdk::ZylButton* zyl = AddButton(parent, name, base, {side, side}, position);
  Node* view = zyl->node();
  if (onFoot) {
    view->SetPivot({0.5f, 0});
  }
  auto* bt = view->AddComponent<TextBT>();
  bt->button = zyl;
  if (icon != nullptr) {
    AddImage(view, "icon", icon, {}, {0, side * 0.04f});  // drawn at its own size
  }
  platform::Image* ribbon =
      AddImage(view, "label", home_art::kLabel, {144, 50}, {0, -side / 2 + 6});
  bt->text = AddText(ribbon->node(), "text", look::kSmallSize, {134, 48}, {0, 1}, look::kLight);
  bt->text->SetWrap(false);
  FitToBox(bt->text, 16);  // a long translation takes a smaller font, on one line
  platform::Image* dot =
      AddImage(view, "tipObj", look::kRedDot, {30, 30}, {side / 2 - 12, side / 2 - 12});
  dot->node()->SetActive(false);
  bt->tipObj = dot->node();
  return bt;
}

void RegisterEffectTemplates() {
  EnsureTemplate(kJumpFruitTemplate, [](Node* parent) {
    return AddImage(parent, "JumpFruit", "", {100, 100})->node();
  });
  EnsureTemplate(kCountTextTemplate, [](Node* parent) {
    platform::Text* text = AddText(parent, "CountText", look::kBodySize, {220, 50});
    text->SetFontSize(36);
    return text->node();
  });
}

}  // namespace

Node* BuildMainUITemplate(Node* parent) {
  RegisterPlantationTemplate();
  RegisterCloudTemplate();
  RegisterEffectTemplates();
  Node* root = AddStretched(parent, "MainUI");
  auto* main = root->AddComponent<MainUI>();

  // The sky takes the touches of the strip: the panel's own pointer handlers hear them. It is
  // a gradient of plain bands above the light of the horizon (which the plots' ground covers
  // further down), since the software drawing fills plain colour many times faster than it
  // stretches a picture. Each pixel is filled once: the horizon reaches only a little into the
  // bands, which then need no clear of the output under them either.
  platform::Image* sky = AddColor(root, "sky", {0, 0, 0, 0}, {0, 0});
  sky->node()->Stretch();
  sky->SetRaycastTarget(true);
  Node* horizon = AddColor(sky->node(), "horizon", kSkyLow, {0, 0})->node();
  horizon->SetAnchors({0, 0}, {1, 1 - kSkyDepth});
  horizon->SetSizeDelta({0, 2});
  horizon->SetAnchoredPosition({0, 1});
  for (int band = 0; band < kSkyBands; ++band) {
    const float from = kSkyDepth * static_cast<float>(band) / kSkyBands;
    const float to = kSkyDepth * static_cast<float>(band + 1) / kSkyBands;
    Node* strip = AddColor(sky->node(), "band", SkyAt(from / kSkyDepth), {0, 0})->node();
    strip->SetAnchors({0, 1 - to}, {1, 1 - from});
    strip->SetSizeDelta({0, 2});  // reaching into the next band: no seam where they meet
    strip->SetAnchoredPosition({0, -1});
  }

  main->parentAll = AddStretched(root, "parentAll");
  Node* clouds = AddNode(main->parentAll, "cloudParent", {0, 0});
  clouds->SetAnchors({0.5f, 0}, {0.5f, 0});
  main->cloudParent = clouds->AddComponent<CloudUIs>();
  main->cloudParent->cloudTemplate = kCloudUITemplate;
  Node* plots = AddStretched(main->parentAll, "plantationParent");
  main->plantationParent = plots->AddComponent<platform::GridLayout>();
  main->plantationParent->constraint = platform::GridLayout::Constraint::FixedRowCount;
  main->plantationParent->constraintCount = 1;
  main->plantationTemplate = kPlantationUITemplate;
  main->fruitParent = AddNode(main->parentAll, "fruitParent", {0, 0});
  main->fruitTemplate = kJumpFruitTemplate;
  main->textParent = AddNode(main->parentAll, "textParent", {0, 0});
  main->textTemplate = kCountTextTemplate;

  main->fastImage = AddColor(root, "fastImage", {0, 0, 0, 0}, {0, 0});
  main->fastImage->node()->Stretch();

  main->trail = AddImage(root, "trail", home_art::kTrail, {96, 96})->node();
  main->trail->SetActive(false);

  // Under the resource bar: the shop and the activity on the left, settings, mail and news on
  // the right.
  main->shopBT = AddEntryButton(root, "shopBT", home_art::kRoundButton, home_art::kIconShop,
                                kSmallSide, {-kSideX, kTopY}, false);
  main->activityBT = AddEntryButton(root, "activityBT", home_art::kRoundButton, nullptr, kSmallSide,
                                    {-kSideX, kTopY - kRowStep}, false);
  main->activityImage = AddImage(main->activityBT->node(), "activityImage", "",
                                 {kSmallSide * 0.66f, kSmallSide * 0.66f}, {0, 4});
  main->activityBT->node()->SetActive(false);
  main->settingBT = AddButton(root, "settingBT", home_art::kRoundButton, {96, 96}, {kSideX, kTopY});
  AddImage(main->settingBT->node(), "icon", home_art::kIconSetting, {64, 64});
  main->emailBT = AddEntryButton(root, "emailBT", home_art::kRoundButton, home_art::kIconEmail,
                                 kSmallSide, {kSideX, kTopY - kRowStep}, false);
  main->emailBT->node()->SetActive(false);
  main->tipBT = AddEntryButton(root, "tipBT", home_art::kRoundButton, home_art::kIconNews,
                               kSmallSide, {kSideX, kTopY - 2 * kRowStep}, false);
  main->tipBT->node()->SetActive(false);

  // The offline badge with the operations waiting for the game server, under the activity.
  sdk::ZylNetworkBT::Build(root)->SetAnchoredPosition({-kSideX, kTopY - 2 * kRowStep});

  // The bottom row, the sowing button in the middle with the energy counter above it.
  main->overviewBT = AddEntryButton(root, "overviewBT", home_art::kRoundButton, home_art::kIconAll,
                                    kSmallSide, {-kSideX, kBottomY}, true);
  main->upgradeBT = AddEntryButton(root, "upgradeBT", home_art::kRoundButton,
                                   home_art::kIconUpgrade, kSmallSide, {-152, kBottomY}, true);
  main->puzzleBT = AddEntryButton(root, "puzzleBT", home_art::kBigButton, home_art::kIconPlant,
                                  kBigSide, {0, kBottomY - 30}, true);
  main->fastBT = AddEntryButton(root, "fastBT", home_art::kRoundButton, home_art::kIconQuicken,
                                kSmallSide, {152, kBottomY}, true);
  main->missionBT = AddEntryButton(root, "missionBT", home_art::kRoundButton,
                                   home_art::kIconMission, kSmallSide, {kSideX, kBottomY}, true);
  Node* energy = AddImage(root, "energy", home_art::kEnergyBar, {210, 54}, {0, -432})->node();
  AddImage(energy, "energyIcon", "Prefabs/Sprite/ResourceEnergy", {46, 46}, {-78, 0});
  main->energyText =
      AddText(energy, "energyText", look::kSmallSize + 2, {140, 46}, {20, 0}, look::kLight);
  return root;
}

}  // namespace ui
