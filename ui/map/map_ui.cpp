/*
 * Lays out the level map and carries a tapped level through to its finish. BuildMapUI turns the
 * star total into the highest open level, which decides the visible buttons, the cloud and the
 * scroll position. A tap runs StartPuzzle, whose reply hides the map and opens the puzzle with
 * FinishPuzzle as the handler for the won chains. That handler holds no pointer to the map, so it
 * does not depend on the panel still being there.
 */
#include "ui/map/map_ui.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/guide/game_guide.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/text.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_translate.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/home/home_entries.h"
#include "ui/home/main_ui.h"
#include "ui/map/map_level_ui.h"
#include "ui/puzzle/puzzle.h"
#include "ui/puzzle/puzzle_config.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"

FARM_GLOBAL_UI_PANEL(mapUI, MapUI, ui::BuildMapUITemplate)

namespace ui {
namespace {

using game::GameGuide;
using game::GlobalData;
using game::GuideType;
using platform::Node;
using platform::Vec2;

// Map units of the picture that span the screen's width.
constexpr float kVisibleWidth = 1020;
// The content reaches this far above the cloud's edge.
constexpr float kAboveCloud = 400;
// The tutorial's ripening follows the first won apple while one sapling waits beside its tree.
constexpr int32_t kTutorialFruit = 1;

int32_t LevelCount() {
  // Keeps the count within 1 to 5, so the highest level is a valid index into kCloudY: a
  // configuration of 8 levels counts as 5, an empty one as 1.
  return std::clamp(puzzle_config::LevelCount(), 1, MapUI::kLevelSlots);
}

void OpenMap() {
  if (MapUI* map = GlobalUI::mapUI()) {
    map->BuildMapUI();
  }
}

// The finish of a won level: the chains go out; the reply's sapling shows on the home screen.
void FinishPuzzle(const std::vector<Puzzle::Chain>& chains) {
  game::GlobalRequest::RequestFinishPuzzle(
      chains, [](bool success, const protocol::FinishSowResp&) {
        if (!success) {
          return;
        }
        if (GlobalUI::PanelView(GlobalUI::Panel::mainUI) != nullptr) {
          GlobalUI::mainUI()->UpdatePlantationUIs();
        }
        // Looked up inside the reply, because the won sapling counts in the player state only from
        // then on.
        const protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(kTutorialFruit);
        if (tree != nullptr && tree->level() == 1 && GlobalData::TreeCount(kTutorialFruit) == 1 &&
            !GlobalData::IsGuideProgressFinish(game::GuideTypeName(GuideType::GuidePickFruit))) {
          game::GlobalRequest::RequestGuideFruitRipe([](bool, const protocol::FastMatureResp&) {
            GameGuide::DoGuideProgress(GuideType::GuidePickFruit);
          });
        }
      });
}

}  // namespace

int32_t MapUI::HighestUnlocked(int32_t stars, int32_t levelCount) {
  // Searches from the top and stops at the first level whose need is met. If levels 1 and 2 needed
  // 5 and 12 stars, a total of 7 would fail at 2 and return 1. Level 0 is never looked up, so it
  // is open at any total.
  for (int32_t u = levelCount - 1; u > 0; --u) {
    if (puzzle_config::NeedStar(u) <= stars) {
      return u;
    }
  }
  return 0;
}

void MapUI::InstallEntries() {
  // Both hooks get a plain function that looks up the map when called, so they hold no pointer to
  // a panel that a restart may destroy.
  HomeEntries::Get().openMap = OpenMap;
  Puzzle::SetMapOpener(OpenMap);
}

void MapUI::BuildMapUI() {
  ShowUI(UIOrderType::UIOrderUnderResource);
  backBT->text->SetText(sdk::ZylTranslate::Translate("kLeave"));
  mapScale = sdk::ZylScreen::widthTrue() / kVisibleWidth;
  Node* scroll = mapScroll->node();
  // The scroll node is scaled as a whole, so its height is given in map units. On a screen of 1080
  // by 1920 the scale is about 1.06 and the view is about 1813 units high.
  const float viewHeight = sdk::ZylScreen::heightTrue() / mapScale;
  scroll->SetSizeDelta({kMapWidth, viewHeight});
  scroll->SetScale(mapScale);

  const int32_t count = LevelCount();
  const int32_t u = HighestUnlocked(GlobalData::StarNow(), count);
  // The buttons are made at the first showing and reused later. They are added in slot order, so
  // an index in the list is also the level number.
  if (mapLevelList.empty()) {
    for (const Vec2& at : kLevelPositions) {
      Node* view = sdk::ZylStatic::InstantiateToParent(levelTemplate, mapContent);
      MapLevelUI* level = view != nullptr ? view->GetComponent<MapLevelUI>() : nullptr;
      if (level == nullptr) {
        return;
      }
      view->SetAnchors({0, 0}, {0, 0});
      view->SetAnchoredPosition(at);
      mapLevelList.push_back(level);
    }
  }
  for (size_t j = 0; j < mapLevelList.size(); ++j) {
    const auto level = static_cast<int32_t>(j);
    mapLevelList[j]->node()->SetActive(level <= u);
    mapLevelList[j]->BuildMapLevelUI(level, [this, level] { StartPuzzle(level); });
  }

  const bool allOpen = u >= count - 1;
  futureObj->SetActive(allOpen);
  unlockObj->SetActive(!allOpen);
  if (allOpen) {
    futureText->SetText(sdk::ZylTranslate::Translate("kWaitUpdate"));
  } else {
    unlockText->SetText(sdk::ZylTranslate::Translate("kUnlock", ""));
    // Some level is still closed in this branch, so u + 1 is at most count - 1 and names an
    // existing level.
    starText->SetText(std::to_string(puzzle_config::NeedStar(u + 1)));
  }

  const float cloudY = kCloudY[static_cast<size_t>(u)];
  cloudParent->SetSiblingIndex(count - 1 - u);
  // Has to come after the cloud is moved: with every level open the cloud's index is 0, which
  // would put it behind the picture.
  mapPicture->SetAsFirstSibling();
  cloudParent->SetAnchoredPosition({0, cloudY});
  // The content is never shorter than the view, so the offset below is 0 or more. In a view of
  // 1813 units, level 0 gives 795 + 400 = 1195, so the height stays 1813 and the offset 0; level 4
  // gives 3942 and an offset of 2129.
  const float height = std::max(cloudY + kAboveCloud, viewHeight);
  mapContent->SetSizeDelta({kMapWidth, height});
  mapContent->SetAnchoredPosition({mapContent->anchoredPosition().x, height - viewHeight});
}

void MapUI::StartPuzzle(int32_t level) {
  for (GuideType step :
       {GuideType::GuidePuzzleFirst, GuideType::GuidePuzzleSecond, GuideType::GuidePuzzleThird}) {
    if (GameGuide::IsGuide(step)) {
      GameGuide::FinishGuideAction(step);
    }
  }
  game::GlobalRequest::RequestStartPuzzle(
      level, 0, protocol::CurrencyNone,
      WhileAlive(node(), [this, level](bool success, const protocol::StartSowResp& resp) {
        if (!success) {
          return;
        }
        HideUI();
        Puzzle* puzzle = GlobalUI::puzzle();
        if (puzzle == nullptr) {
          return;
        }
        std::vector<uint64_t> sequence(resp.rand_seq().begin(), resp.rand_seq().end());
        // The last argument sends a new start request when it is called, so another attempt gets
        // its fruit type and sequence from a fresh reply.
        if (!puzzle->BuildPuzzle(resp.fruit_type(), std::move(sequence), FinishPuzzle,
                                 [this, level] { StartPuzzle(level); })) {
          // The map is already hidden by now, so a puzzle that could not be built brings it back
          // instead of leaving neither on screen.
          BuildMapUI();
        }
      }));
}

void MapUI::CheckGuideMaskUI(int guide) {
  if (!node()->activeInHierarchy()) {
    return;
  }
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  if (mask == nullptr) {
    return;
  }
  const auto step = static_cast<GuideType>(guide);
  if ((step == GuideType::GuidePuzzleFirst || step == GuideType::GuidePuzzleSecond ||
       step == GuideType::GuidePuzzleThird) &&
      !mapLevelList.empty()) {
    Node* first = mapLevelList.front()->node();
    // The level button lies inside the scaled map, so its position and width are multiplied by the
    // scale: 300 units at about 1.06 become about 318. The back button below is used without the
    // scale.
    mask->BuildGuideMaskUI(sdk::ZylStatic::positionBase(first) * mapScale,
                           first->size().x * mapScale);
    return;
  }
  Node* back = backBT->node();
  const Vec2 size = back->size();
  // Moves from the pivot to the centre: for a width of 100, a pivot at 0 adds 50, one at 1 takes
  // 50 away and one at 0.5 changes nothing.
  const Vec2 centre = sdk::ZylStatic::positionBase(back) +
                      Vec2{(0.5f - back->pivot().x) * size.x, (0.5f - back->pivot().y) * size.y};
  mask->BuildGuideMaskUI(centre, size.x, size.y);
}

void MapUI::Start() {
  BaseUI::Start();
  backBT->button->AddListener([this] { HideUI(); });
}

}  // namespace ui
