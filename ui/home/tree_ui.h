#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/component.h"
#include "platform/screen/geometry.h"

namespace platform {
class Image;
class Node;
class Sprite;
}  // namespace platform

namespace protocol {
class PlantingTree;
}

namespace ui {

class FruitUI;
class RipePercentUI;

// The planted tree of a plot: crown and trunk by the tree's stage, a shadow that grows with the
// level, one fruit per level at the fruit-position table's points, and the ring over the next
// fruit to ripen. Each frame it ripens against the server clock (CheckRipe); the player's swipe
// and the automatic harvest pick (CheckPick). Every pick advances the tree's record in the
// player state at once and sends its harvest request; the view keeps drawing from that same
// record (GlobalData.PlantTreeWithType), so it never waits for the reply. Replies reach the view
// only while it lives. Main thread only.
class TreeUI : public platform::Component {
 public:
  // Half the side of a fruit; a touch within 1.5 of it on both axes picks the fruit.
  static constexpr float fruitRadius = 50;
  static constexpr float treeBaseScale = 1;
  static constexpr float treeUpgradeScale = 1.1f;

  platform::Image* maskImage = nullptr;  // the ground shadow
  platform::Node* treeTopRoot = nullptr;
  platform::Image* treeTop = nullptr;
  platform::Node* treeBottomRoot = nullptr;
  platform::Image* treeBottom = nullptr;
  std::string fruitTemplate;
  platform::Node* fruitParent = nullptr;  // sways with the crown
  RipePercentUI* ripePerUI = nullptr;
  std::vector<FruitUI*> fruitList;             // every fruit made so far, reused
  std::vector<FruitUI*> fruitNoneList;         // the fruits that are not ripe
  FruitUI* fruitRiping = nullptr;              // the ring's fruit: the next to ripen
  protocol::PlantingTree* treeData = nullptr;  // the player state's own record
  bool isUpgradeIng = false;
  int rotateIndex = 0;
  bool isRatate = false;

  // Takes the record and builds tree and fruits; the fruits already due appear at once (popping
  // when animate), and nothing is picked automatically while building.
  void BuildTreeUI(protocol::PlantingTree* data, bool animate);
  // Crown, trunk and shadow of a level; the sway starts the first time.
  void BuildTreeUI(int32_t level);
  // level fruits, all unripe, at the table's points of that level.
  void BuildFruitWithLevel(int32_t level);
  // The ripening step of one frame: fruits due ripen; with automatic harvest or isFast, and
  // unless offlineing, they are picked too.
  void CheckRipe(bool animate, bool isFast, bool offlineing);
  // The ripe fruits shown: the level less the unripe ones; 0 without a record.
  int32_t RipeCountNow() const;
  // Picks the ripe fruits within reach of the touch p (canvas-centred UI units), each with a
  // harvest request of one fruit; or, with pickAll, every ripe fruit and one request for all.
  void CheckPick(platform::Vec2 p, bool pickAll, bool isfast = false);
  // One visual pick with its sound, jumping fruit and price text; false for a fruit that is not
  // ripe or still popping.
  bool DoPick(FruitUI* f);
  // The upgrade animation to the record's level; a null record is refused with an error log.
  void UpgradeTree(protocol::PlantingTree* data);

  // The crown and trunk pictures of a level; ft 0 is the tree's own type, which falls back to
  // fruit type 1's picture of the same stage when its own is missing.
  std::shared_ptr<platform::Sprite> TreeTopSpriteWithLevel(int32_t level, int32_t ft);
  std::shared_ptr<platform::Sprite> TreeBottomSpriteWithLevel(int32_t level, int32_t ft);
  static float ScaleWithLevel(int32_t level);
  static float ScaleMaskWithLevel(int32_t level);
  // One step of the sway; each step starts the next.
  void TestRotate();
  // Where the first fruit hangs (summed position), for the tutorial.
  platform::Vec2 GuideFruitPos() const;

 private:
  int32_t Type() const;
  std::shared_ptr<platform::Sprite> TreePartSprite(const char* part, const char* missing,
                                                   int32_t level, int32_t ft);
  // Puts the crown (and the fruits) on top of the trunk of the level's stage.
  void FitCrown(int32_t level);
  void OnPickReply(bool success, bool single);
  void UpgradePart(platform::Node* part, float old, float next, float widen, bool trunk,
                   int32_t level);
  bool reportedBrokenLevel_ = false;
};

// The tree's parts under parent (named name), as the plot template holds them.
TreeUI* AddTreeUI(platform::Node* parent, const char* name);

}  // namespace ui
