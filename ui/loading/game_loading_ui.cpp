/*
 * Builds the title screen's parts and fits them to the language and the screen. BuildGameLoading
 * creates the nodes once as a template and fills the component's pointers; CheckTitleImage then
 * picks the title board and LayOut sizes the backgrounds and places the title. BuildSDK and
 * StartGame are the two steps out of the screen: the first hands over to the login, the second
 * opens the home screen.
 */
#include "ui/loading/game_loading_ui.h"

#include <string>

#include "game/guide/game_guide.h"
#include "game/resources/global_audio.h"
#include "game/startup/game_manager.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/tween.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_sdk.h"
#include "ui/framework/global_ui.h"
#include "ui/home/main_ui.h"
#include "ui/loading/game_loading.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

constexpr const char* kArt = "Prefabs/Sprite/Title/";
// The title boards in the order of the languages from En; a language without a text column of
// its own shows the English texts, so it shows the English board too.
constexpr const char* kTitleLanguages[] = {"En", "Zh_Hans", "Zh_Hant", "Ko",
                                           "Ja", "Th",      "Vi",      "Id"};
// Read with the same index as kTitleLanguages, so both arrays must keep the same length and order.
// Ko, Ja and Vi take the English board.
constexpr const char* kTitleArt[] = {"En", "Zh_Hans", "Zh_Hant", "En", "En", "Th", "En", "Id"};

const Vec2 kTitleSize{900, 420};
const Vec2 kPromptSize{560, 100};
const Vec2 kPromptPosition{0, -330};
const Vec2 kNoticeSize{700, 210};
const Vec2 kNoticePosition{0, -520};
constexpr int kPromptFontSize = 40;
constexpr int kNoticeFontSize = 24;
constexpr int kVersionFontSize = 22;
constexpr float kPulseScale = 1.05f;
constexpr float kPulseSeconds = 0.9f;

std::string Art(const std::string& name) {
  return kArt + name;
}

// A text on a plate: the plate is the text's parent, shown and hidden with it.
platform::Text* AddPlatedText(Node* parent, const std::string& plateName,
                              const std::string& textName, Vec2 plateSize, Vec2 position,
                              int fontSize) {
  // The text is 40 units narrower and 16 lower than its plate, which leaves a margin of 20 at the
  // sides and 8 above and below: the 560 x 100 prompt plate holds a text of 520 x 84.
  platform::Image* plate = AddFrame(parent, plateName, Art("promptPlate"), plateSize, position);
  platform::Text* text = AddText(plate->node(), textName, fontSize,
                                 {plateSize.x - 40, plateSize.y - 16}, {}, look::kLight);
  // The text lies over the full-screen start button and must not take the touches meant for it.
  text->SetRaycastTarget(false);
  return text;
}

Node* BuildGameLoading(Node* parent) {
  Node* root = AddStretched(parent, "GameLoading");
  auto* view = root->AddComponent<GameLoadingUI>();
  view->image1 = AddImage(root, "image1", Art("bgLandscape"));
  view->image2 = AddImage(root, "image2", Art("bgPortrait"));
  view->titleParent = AddNode(root, "titleParent", kTitleSize);
  // One image for each language, even where the picture repeats, so that a position in titleList
  // stays a language index for TitleIndex.
  for (size_t i = 0; i < std::size(kTitleLanguages); ++i) {
    view->titleList.push_back(AddImage(view->titleParent,
                                       std::string("title_") + kTitleLanguages[i],
                                       Art(std::string("title") + kTitleArt[i]), kTitleSize));
  }
  // The whole screen is the start button, under everything that shows on it.
  Node* start = AddStretched(root, "startBT");
  // Fully transparent: the image is there to give the button an area that takes touches, not to be
  // seen.
  start->AddComponent<platform::Image>()->SetColor({1, 1, 1, 0});
  view->startBT = start->AddComponent<sdk::ZylButton>();

  view->startText =
      AddPlatedText(root, "prompt", "startText", kPromptSize, kPromptPosition, kPromptFontSize);
  Node* prompt = view->startText->node()->parent();
  // The plate is scaled, not the text alone, so both pulse together. One cycle takes 1.8 seconds:
  // 0.9 up to 1.05 and 0.9 back to 1.
  auto pulse = platform::Sequence::Create();
  pulse->Append(platform::Tweens::Scale(prompt, kPulseScale, kPulseSeconds));
  pulse->Append(platform::Tweens::Scale(prompt, 1.0f, kPulseSeconds));
  pulse->SetLoops(-1);
  // Shares the prompt's position, which works because no state shows the prompt and the download
  // text together.
  view->downloadText = AddPlatedText(root, "download", "downloadText", {640, 100}, kPromptPosition,
                                     kPromptFontSize - 8);

  platform::Image* notice =
      AddFrame(root, "notice", Art("noticePlate"), kNoticeSize, kNoticePosition);
  view->cnText = AddText(notice->node(), "cnText", kNoticeFontSize,
                         {kNoticeSize.x - 40, kNoticeSize.y - 20}, {}, look::kLight);
  view->cnText->SetRaycastTarget(false);

  view->vText = AddText(root, "vText", kVersionFontSize, {240, 32}, {}, look::kLight,
                        platform::Text::Align::MiddleRight);
  Node* version = view->vText->node();
  // Anchors and pivot sit on the same corner, the lower right, so the position below is the
  // distance from that corner at whatever size the screen has. The repair button does the same in
  // the upper right corner.
  version->SetAnchors({1, 0}, {1, 0});
  version->SetPivot({1, 0});
  version->SetAnchoredPosition({-16, 12});
  view->vText->SetRaycastTarget(false);

  view->fixBT = AddButton(root, "fixBT", Art("fix"), {96, 96});
  Node* fix = view->fixBT->node();
  fix->SetAnchors({1, 1}, {1, 1});
  fix->SetPivot({1, 1});
  fix->SetAnchoredPosition({-20, -20});
  return root;
}

}  // namespace

void GameLoadingUI::RegisterTemplate() {
  EnsureTemplate(kTemplate, BuildGameLoading);
}

// Language numbers count from 1 and list positions from 0. With 8 titles, language 3 gives index 2
// (Zh_Hant), while 0 and 9 both fall outside and give 0, the English title.
int GameLoadingUI::TitleIndex(int language, int titleCount) {
  const int index = language - 1;
  return index < 0 || index >= titleCount ? 0 : index;
}

void GameLoadingUI::CheckTitleImage() {
  const int shown =
      TitleIndex(static_cast<int>(sdk::ZylConfig::Language()), static_cast<int>(titleList.size()));
  for (size_t i = 0; i < titleList.size(); ++i) {
    titleList[i]->node()->SetActive(static_cast<int>(i) == shown);
  }
}

void GameLoadingUI::ScreenLandscapeChangedHandlerNow() {
  LayOut({sdk::ZylScreen::widthTrue(), sdk::ZylScreen::heightTrue()});
}

// Both backgrounds keep a 2:1 shape and are sized to cover the screen, so the longer or the
// shorter side decides, depending on whether the screen is more or less stretched than that. The
// title scales with the shorter side, 750 units being the reference. A square screen counts as
// portrait.
void GameLoadingUI::LayOut(Vec2 screen) {
  const float w = screen.x, h = screen.y;
  if (w <= 0 || h <= 0) {
    return;  // no screen yet: nothing to fit
  }
  const bool landscape = w > h;
  image1->node()->SetActive(landscape);
  image2->node()->SetActive(!landscape);
  if (landscape) {
    // A screen of 1334 x 750 has a ratio of 1.78, so the height decides and the picture becomes
    // 1500 x 750. At 1800 x 750 the ratio is 2.4, so the width decides and it becomes 1800 x 900.
    image1->node()->SetSize(w / h > 2 ? Vec2{w, w * 0.5f} : Vec2{2 * h, h});
    titleParent->SetAnchoredPosition({0, h * 0.32f});
    titleParent->SetScale(h / 750 * 0.5f);
    return;
  }
  // The same rule turned upright: 750 x 1334 gives a picture of 750 x 1500, and 750 x 1624, with a
  // ratio of 2.17, gives 812 x 1624.
  if (h / w > 2) {
    image2->node()->SetSize({h * 0.5f, h});
    titleParent->SetAnchoredPosition({0, h * 0.32f});
  } else {
    image2->node()->SetSize({w, 2 * w});
    titleParent->SetAnchoredPosition({0, h * 0.37f});
  }
  // At a width of 750 the 900-wide title is drawn 630 wide and so stays inside the screen.
  titleParent->SetScale(w / 750 * 0.7f);
}

void GameLoadingUI::BuildSDK() {
  sdk::ZylSDK::BuildSDK(!game::GameManager::isRestartGame,
                        [] { game::GameManager::OnLoginFinished(); });
}

// The home screen is built while the title screen still stands, and the guide steps come last,
// when the home screen they belong to is no longer covered by it.
void GameLoadingUI::StartGame() {
  if (MainUI* main = GlobalUI::mainUI()) {
    main->BuildMainUI();
  }
  game::GlobalAudio::PlayBGM("BGMTree", 1, 0, true);
  GameLoading::HideGameLoadingUI();
  // The steps the home screen offers; each is refused when finished or not yet due.
  for (game::GuideType step :
       {game::GuideType::GuidePuzzleFirst, game::GuideType::GuidePuzzleSecond,
        game::GuideType::GuideUpgradeTree, game::GuideType::GuidePuzzleThird}) {
    game::GameGuide::DoGuideProgress(step);
  }
}

}  // namespace ui
