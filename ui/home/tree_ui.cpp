// The planted tree: building, ripening, picking, the upgrade animation and the sway.
#include "ui/home/tree_ui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "backend/api/server_time.h"
#include "game/guide/game_guide.h"
#include "game/request/global_request.h"
#include "game/state/global_data.h"
#include "platform/core/engine_log.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/tween.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_static.h"
#include "ui/framework/global_ui.h"
#include "ui/home/fruit_ui.h"
#include "ui/home/home_art.h"
#include "ui/home/home_sprites.h"
#include "ui/home/main_ui.h"
#include "ui/home/ripe_percent_ui.h"
#include "ui/widgets/view_builder.h"

namespace ui {
namespace {

using game::GlobalData;
using game::GuideType;
using platform::Ease;
using platform::Node;
using platform::Tweens;
using platform::Vec2;

// Two levels share one picture stage: 1 and 2 give 1, 3 and 4 give 2, 5 gives 3. ScaleWithLevel
// tells the two apart by size.
int32_t Stage(int32_t level) {
  return (level - 1) / 2 + 1;
}

std::string TreePartPath(int32_t type, const char* part, int32_t level) {
  return "Prefabs/Sprite/tree" + std::to_string(type) + part + std::to_string(Stage(level));
}

// A fruit of the list drawn uniformly at random, taken out of it.
FruitUI* TakeRandom(std::vector<FruitUI*>& list) {
  // The list must not be empty, as the result is used as an index at once. CheckRipe keeps to this
  // by capping its count at the size of fruitNoneList.
  const int index = sdk::ZylMath::RandomRange(0, static_cast<int>(list.size()));
  FruitUI* fruit = list[static_cast<size_t>(index)];
  list.erase(list.begin() + index);
  return fruit;
}

void Remove(std::vector<FruitUI*>& list, FruitUI* fruit) {
  auto it = std::find(list.begin(), list.end(), fruit);
  if (it != list.end()) {
    list.erase(it);
  }
}

// The ripening period in whole milliseconds, shortened by fast time; 0 when nothing ripens (a
// speed-up that truncates to 0 would otherwise divide by zero).
int64_t CycleMs(const protocol::PlantingTree& tree) {
  // Throws std::out_of_range for a level without configuration, which CheckRipe catches. The
  // speed-up loses its fraction before dividing: 60000 ms at 7.9 becomes 60000 / 7 = 8571.
  int64_t cycle = GlobalData::MatureTimeMsWithType(tree.type(), tree.level(), false);
  if (GlobalData::IsFastTimeNow()) {
    auto config = backend::Config::GetInstance();
    const int64_t speedUp = config ? backend::TruncToInt64(config->fasttimeSpeedUp) : 0;
    cycle = speedUp > 0 ? cycle / speedUp : 0;
  }
  return cycle;
}

const platform::Color kPriceColor = platform::Color::Rgba8(252, 211, 77);

}  // namespace

int32_t TreeUI::Type() const {
  return treeData != nullptr ? treeData->type() : 1;
}

// The order matters: the crown is placed, the fruits are hung unripe, and CheckRipe then ripens as
// many as are due. Its offlineing argument is true here, so building a tree harvests nothing, even
// with automatic harvest on. The record is kept as a pointer, not copied.
void TreeUI::BuildTreeUI(protocol::PlantingTree* data, bool animate) {
  treeData = data;
  if (treeData == nullptr) {
    return;
  }
  ripePerUI->node()->SetActive(false);
  BuildTreeUI(treeData->level());
  BuildFruitWithLevel(treeData->level());
  CheckRipe(animate, false, true);
}

// The native sizes must be set before FitCrown, which measures both pictures. isRatate keeps a
// rebuild from starting a second chain of sway tweens on the same nodes.
void TreeUI::BuildTreeUI(int32_t level) {
  treeTop->SetSprite(TreeTopSpriteWithLevel(level, 0));
  treeTop->SetNativeSize();
  treeBottom->SetSprite(TreeBottomSpriteWithLevel(level, 0));
  treeBottom->SetNativeSize();
  const float scale = ScaleWithLevel(level);
  treeTopRoot->SetScale(scale);
  treeBottomRoot->SetScale(scale);
  maskImage->node()->SetScale(ScaleMaskWithLevel(level));
  FitCrown(level);
  if (!isRatate) {
    isRatate = true;
    TestRotate();
  }
}

void TreeUI::FitCrown(int32_t level) {
  // The crown's lower quarter overlaps the trunk's top, whatever the stage's picture sizes.
  const float scale = ScaleWithLevel(level);
  // With a trunk 180 high, a crown 250 high and scale 1, y is 180 + 62.5 = 242.5.
  const float y = (treeBottom->node()->size().y + treeTop->node()->size().y * 0.25f) * scale;
  treeTopRoot->SetAnchoredPosition({0, y});
  fruitParent->SetAnchoredPosition({0, y});
}

void TreeUI::BuildFruitWithLevel(int32_t level) {
  // Every fruit starts unripe; the ring's fruit stays what it was.
  fruitNoneList = HangFruits(fruitList, fruitTemplate, fruitParent, Type(), level);
}

// Ripe fruits have no list of their own; they are what fruitNoneList leaves over, so level 5 with
// 3 unripe means 2 ripe. This holds only while as many fruits hang as the record's level says, so
// CheckRipe has to stand still during an upgrade.
int32_t TreeUI::RipeCountNow() const {
  if (treeData == nullptr) {
    return 0;
  }
  return treeData->level() - static_cast<int32_t>(fruitNoneList.size());
}

// Brings the hung fruits in line with the server clock: due counts the whole cycles passed, ripe
// the fruits that show it. If ripe is behind, the difference ripens; otherwise fruits may be taken
// off. Then the next fruit is chosen and the ring drawn over it. At level 5, with a cycle of 60000
// ms and 150000 ms elapsed, 2 fruits are due and the ring stands at 30000 / 60000 = 0.5.
void TreeUI::CheckRipe(bool animate, bool isFast, bool offlineing) {
  if (isUpgradeIng || treeData == nullptr) {
    ripePerUI->node()->SetActive(false);
    return;
  }
  const int64_t now = backend::ServerTime::GetServerTime();
  const bool autoPick = treeData->can_auto_harvest() && now - treeData->auto_harvest_start_at() <=
                                                            GlobalData::AutoPickMsDuration(false);
  int64_t cycle = 0;
  try {
    cycle = CycleMs(*treeData);
  } catch (const std::out_of_range&) {
    // A level without its configuration row: the tree shows no fruit ripening.
    if (!reportedBrokenLevel_) {
      // This step runs once per frame, so the flag keeps the log to a single entry.
      reportedBrokenLevel_ = true;
      platform::EngineLog::Error("树的等级没有配置：" + std::to_string(treeData->type()) + " 等级" +
                                 std::to_string(treeData->level()));
    }
    ripePerUI->node()->SetActive(false);
    return;
  }
  const int64_t level = treeData->level();
  const int64_t elapsed = now - treeData->last_fruit_mature_time();
  const int64_t dueRaw = cycle != 0 ? elapsed / cycle : 0;
  // Caps the fruits at the level: 400000 ms at 60000 a cycle gives 6, but level 5 allows 5. dueRaw
  // stays uncapped because the ring needs the remainder of the running cycle.
  const int64_t due = std::min(dueRaw, level);
  const int64_t ripe = RipeCountNow();
  const bool picksAll = (autoPick || isFast) && !offlineing;
  if (ripe < due) {
    const int64_t count = std::min<int64_t>(due - ripe, static_cast<int64_t>(fruitNoneList.size()));
    for (int64_t i = 0; i < count; ++i) {
      // The fruit under the ring ripens first, so the one seen filling up is the one that turns
      // ripe; further ones are drawn at random. Clearing fruitRiping lets a new one be chosen
      // below.
      FruitUI* fruit = fruitRiping;
      if (fruit != nullptr) {
        fruitRiping = nullptr;
        Remove(fruitNoneList, fruit);
      } else {
        fruit = TakeRandom(fruitNoneList);
      }
      fruit->DoRipe(animate);
    }
    if (picksAll) {
      CheckPick({0, 0}, true, false);
    }
  } else if (picksAll) {
    for (FruitUI* fruit : std::vector<FruitUI*>(fruitList)) {
      DoPick(fruit);
    }
  } else {
    // Fruits the record no longer counts (a harvest moved the ripening start) leave the tree.
    int64_t surplus = ripe - due;
    for (size_t i = 0; i < fruitList.size() && surplus > 0; ++i) {
      if (DoPick(fruitList[i])) {
        --surplus;
      }
    }
  }
  if (fruitRiping == nullptr && !fruitNoneList.empty()) {
    const int index = sdk::ZylMath::RandomRange(0, static_cast<int>(fruitNoneList.size()));
    fruitRiping = fruitNoneList[static_cast<size_t>(index)];
  }
  const bool ring = fruitRiping != nullptr && !isUpgradeIng && !isFast;
  ripePerUI->node()->SetActive(ring);
  if (ring) {
    ripePerUI->node()->SetAnchoredPosition(fruitRiping->node()->anchoredPosition());
    const double fill =
        cycle != 0 ? static_cast<double>(elapsed - dueRaw * cycle) / static_cast<double>(cycle)
                   : 0.0;
    ripePerUI->UpdateRipePercentUI(static_cast<float>(fill));
  }
}

// A tap reaches 1.5 radii along each axis, a square rather than a circle, and each fruit picked
// inside it sends its own request for 1. pickAll ignores p and sends one request with count 0
// after the loop, even if no fruit came off. PlantTreeBeforePick gets the same count before the
// request goes out.
void TreeUI::CheckPick(Vec2 p, bool pickAll, bool /*isfast*/) {
  if (treeData == nullptr) {
    return;
  }
  const int32_t type = treeData->type();
  constexpr float reach = 1.5f * fruitRadius;
  for (size_t i = 0; i < fruitList.size(); ++i) {
    FruitUI* fruit = fruitList[i];
    if (!pickAll) {
      const Vec2 at = sdk::ZylStatic::positionBase(fruit->node());
      if (std::fabs(p.x - at.x) > reach || std::fabs(p.y - at.y) > reach) {
        continue;
      }
    }
    if (DoPick(fruit) && !pickAll) {
      GlobalData::PlantTreeBeforePick(*treeData, 1);
      game::GlobalRequest::RequestPickFruit(
          type, 1, WhileAlive(node(), [this](bool success, const protocol::HarvestFruitsResp&) {
            OnPickReply(success, true);
          }));
    }
  }
  if (pickAll) {
    GlobalData::PlantTreeBeforePick(*treeData, 0);
    game::GlobalRequest::RequestPickFruit(
        type, 0, WhileAlive(node(), [this](bool success, const protocol::HarvestFruitsResp&) {
          OnPickReply(success, false);
        }));
  }
}

void TreeUI::OnPickReply(bool success, bool single) {
  if (!success || treeData == nullptr) {
    return;
  }
  // Points treeData at the record GlobalData holds now; the type has to come from the old one
  // first.
  treeData = GlobalData::PlantTreeWithType(treeData->type());
  // Only a tapped fruit moves the tutorial on; a harvest of everything stops here.
  if (!single) {
    return;
  }
  using game::GameGuide;
  if (GameGuide::IsGuide(GuideType::GuidePickFruit)) {
    GameGuide::FinishGuideAction(GuideType::GuidePickFruit);
    GameGuide::DoGuideProgress(GuideType::GuideUpgradeTree);
  }
  if (GameGuide::IsGuide(GuideType::GuideSlidePick)) {
    GameGuide::FinishGuideAction(GuideType::GuideSlidePick);
    GameGuide::DoGuideProgress(GuideType::GuideTimeFast);
  }
}

// Takes one fruit off on screen and sends nothing to the server; CheckPick does that. If the fruit
// refuses, nothing changes. Without a home screen the effects are skipped, but the fruit still
// joins the unripe list, which lowers RipeCountNow by 1.
bool TreeUI::DoPick(FruitUI* f) {
  if (!f->DoPick()) {
    return false;
  }
  const int32_t type = Type();
  if (MainUI* main = GlobalUI::mainUI()) {
    main->DoPickAutio(type);
    const Vec2 p = sdk::ZylStatic::positionBase(f->node()) - main->parentAll->anchoredPosition();
    main->CreateJumpFruit(type, p.x, p.y);
    int32_t price = 0;
    try {
      price =
          GlobalData::FruitPriceWithType(type, treeData != nullptr ? treeData->level() : 1, false);
    } catch (const std::out_of_range&) {
      price = 0;  // reported by the ripening step
    }
    main->AnimationCountText(p.x, p.y + 2 * fruitRadius, "+" + std::to_string(price), kPriceColor,
                             false, 1.5f, 2 * fruitRadius);
  }
  fruitNoneList.push_back(f);
  return true;
}

// treeData takes the new record even while an earlier upgrade runs; that run ends by building from
// treeData and so shows the latest level. The old sizes come from level - 1, one step below the
// new level.
void TreeUI::UpgradeTree(protocol::PlantingTree* data) {
  if (data == nullptr) {
    platform::EngineLog::Error("升级的树不存在");
    return;
  }
  treeData = data;
  if (isUpgradeIng) {
    return;
  }
  isUpgradeIng = true;
  const int32_t level = data->level();
  UpgradePart(treeBottomRoot, ScaleWithLevel(level - 1), ScaleWithLevel(level), 1.1f, true, level);
  UpgradePart(treeTopRoot, ScaleWithLevel(level - 1), ScaleWithLevel(level), 1.3f, false, level);
  Node* mask = maskImage->node();
  const float oldMask = ScaleMaskWithLevel(level - 1);
  const float newMask = ScaleMaskWithLevel(level);
  mask->SetScale(oldMask);
  // The shadow has no picture to swap, so it just swells by a tenth and settles, in the same two
  // quarter seconds as trunk and crown.
  Tweens::Scale(mask, oldMask * 1.1f, 0.25f)->SetEase(Ease::OutFlash).OnComplete([mask, newMask] {
    Tweens::Scale(mask, newMask, 0.25f)->SetEase(Ease::InBack);
  });
}

// Trunk or crown: a squash outwards at the old size, then the new picture springs back in from
// the same squash; the trunk's end finishes the upgrade with the tree built anew.
void TreeUI::UpgradePart(Node* part, float old, float next, float widen, bool trunk,
                         int32_t level) {
  part->SetLocalScale({old, old, old});
  // From size 1 the trunk stretches to 1.1 by 1.2 and the crown to 1.3 by 1.2; the picture is
  // swapped at this peak.
  Tweens::Scale(part, platform::Vec3{old * widen, old * 1.2f, old}, 0.25f)
      ->SetEase(Ease::OutFlash)
      .OnComplete([this, part, next, widen, trunk, level] {
        if (trunk) {
          treeBottom->SetSprite(TreeBottomSpriteWithLevel(level, 0));
          treeBottom->SetNativeSize();
        } else {
          treeTop->SetSprite(TreeTopSpriteWithLevel(level, 0));
          treeTop->SetNativeSize();
          FitCrown(level);
        }
        part->SetLocalScale({next * widen, next * 1.2f, next});
        auto settle = Tweens::Scale(part, platform::Vec3{next, next, next}, 0.25f);
        settle->SetEase(Ease::InBack);
        if (trunk) {
          settle->OnComplete([this] {
            // Must be cleared before the rebuild: BuildTreeUI ends in CheckRipe, which returns
            // early while the flag is set and would leave the due fruits unripe.
            isUpgradeIng = false;
            BuildTreeUI(treeData, true);
          });
        }
      });
}

std::shared_ptr<platform::Sprite> TreeUI::TreeTopSpriteWithLevel(int32_t level, int32_t ft) {
  return TreePartSprite("_top", "树冠素材缺失：", level, ft);
}

std::shared_ptr<platform::Sprite> TreeUI::TreeBottomSpriteWithLevel(int32_t level, int32_t ft) {
  return TreePartSprite("_bottom", "树根素材缺失：", level, ft);
}

// With ft 0 the tree's own type is used and type 1 steps in for a missing picture; a given ft gets
// no substitute. The retry passes 1, so it recurses once at most and then returns null.
std::shared_ptr<platform::Sprite> TreeUI::TreePartSprite(const char* part, const char* missing,
                                                         int32_t level, int32_t ft) {
  const int32_t type = ft == 0 ? Type() : ft;
  if (auto sprite = CachedSprite(TreePartPath(type, part, level))) {
    return sprite;
  }
  platform::EngineLog::Error(missing + std::to_string(type));
  return ft == 0 ? TreePartSprite(part, missing, level, 1) : nullptr;
}

// Level 4 shows the picture of level 3 at treeUpgradeScale times its size; level 5 returns to
// treeBaseScale with the next picture.
float TreeUI::ScaleWithLevel(int32_t level) {
  return level % 2 == 0 ? treeBaseScale * treeUpgradeScale : treeBaseScale;
}

float TreeUI::ScaleMaskWithLevel(int32_t level) {
  return treeBaseScale * std::pow(treeUpgradeScale, static_cast<float>(level - 1));
}

// Runs one quarter of the sway and calls itself when it ends, so a round takes 4 s, or 0.4 s in
// fast time. The duration is chosen per step, so fast time takes hold from the next one. The
// crown's tween alone carries the chain on; the fruits get the same angle and time to stay in
// step.
void TreeUI::TestRotate() {
  static constexpr float kAngles[] = {0.5f, 0, -0.5f, 0};
  static constexpr Ease kEases[] = {Ease::OutFlash, Ease::InFlash, Ease::OutFlash, Ease::InFlash};
  const int step = rotateIndex % 4;
  const float duration = GlobalData::IsFastTimeNow() ? 0.1f : 1.0f;
  Tweens::Rotate(treeTopRoot, kAngles[step], duration)->SetEase(kEases[step]).OnComplete([this] {
    TestRotate();
  });
  Tweens::Rotate(fruitParent, kAngles[step], duration)->SetEase(kEases[step]);
  ++rotateIndex;
}

// Gives the zero point while no fruit hangs.
Vec2 TreeUI::GuideFruitPos() const {
  return fruitList.empty() ? Vec2{} : sdk::ZylStatic::positionBase(fruitList.front()->node());
}

// The ring sits under fruitParent, so CheckRipe can give it a fruit's anchored position unchanged,
// and it sways with the fruits. The heights of 240 last only until FitCrown sets them.
TreeUI* AddTreeUI(Node* parent, const char* name) {
  Node* root = AddNode(parent, name, {0, 0});
  auto* tree = root->AddComponent<TreeUI>();
  tree->maskImage = AddImage(root, "maskImage", home_art::kTreeShadow, {240, 64});
  tree->treeBottomRoot = AddNode(root, "treeBottomRoot", {0, 0});
  tree->treeBottom = AddImage(tree->treeBottomRoot, "treeBottom", "", {60, 180});
  tree->treeBottom->node()->SetPivot({0.5f, 0});
  tree->treeTopRoot = AddNode(root, "treeTopRoot", {0, 0}, {0, 240});
  tree->treeTop = AddImage(tree->treeTopRoot, "treeTop", "", {290, 250});
  tree->fruitParent = AddNode(root, "fruitParent", {0, 0}, {0, 240});
  RegisterFruitTemplate();
  tree->fruitTemplate = kFruitUITemplate;
  tree->ripePerUI = AddRipePercentUI(tree->fruitParent, "ripePerUI");
  tree->ripePerUI->node()->SetActive(false);
  return tree;
}

}  // namespace ui
