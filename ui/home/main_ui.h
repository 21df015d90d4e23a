#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/geometry.h"
#include "ui/framework/base_ui.h"
#include "ui/home/activity_data.h"

namespace platform {
class GridLayout;
class Image;
class Node;
class Text;
struct PointerEvent;
}  // namespace platform

namespace ui {

class CloudUIs;
class PlantationUI;
class TextBT;

// The home screen: the bottom panel of the game, open under every other panel until a restart,
// and the game's heartbeat. Its per-frame update polls the three refresh times once a second,
// drives the tutorial check, asks for offline income every 10 s, plays the rising pick sounds,
// shows the energy counter, turns swipes into fruit picks, snaps the strip of plots to its page,
// speeds the music up in fast time, ripens every page's tree and drifts the clouds. It owns the
// strip (one page per shown plot, in fruit-type order, padded by an empty plot at each end), the
// ten entry buttons (their panels are reached through HomeEntries), the touch handling of the
// strip and the effects of a pick. Replies reach it only while it lives. Main thread only.
class MainUI : public BaseUI {
 public:
  // The layout distances of the screen (UI units); offsetTree, the y of the plots' tree base
  // line, is replaced by the screen's own layout in the set-up.
  static constexpr int kOffsetBg = 230;
  static constexpr int kOffsetEdit = -60;
  static constexpr int kOffsetCloudBottom = 250;
  static constexpr float kOffsetTree = -320;

  platform::Node* parentAll = nullptr;  // the strip; its x is -widthTrue x the page shown
  CloudUIs* cloudParent = nullptr;
  platform::GridLayout* plantationParent = nullptr;
  std::string plantationTemplate;
  platform::Image* fastImage = nullptr;  // the tint of fast time
  sdk::ZylButton* settingBT = nullptr;
  TextBT* overviewBT = nullptr;
  TextBT* puzzleBT = nullptr;
  TextBT* fastBT = nullptr;
  TextBT* missionBT = nullptr;
  TextBT* upgradeBT = nullptr;
  TextBT* shopBT = nullptr;
  TextBT* activityBT = nullptr;
  TextBT* tipBT = nullptr;
  TextBT* emailBT = nullptr;
  platform::Image* activityImage = nullptr;  // the running activity's fruit
  platform::Text* energyText = nullptr;
  platform::Node* trail = nullptr;
  std::string fruitTemplate;  // the jumping fruit of a pick
  platform::Node* fruitParent = nullptr;
  std::string textTemplate;  // the rising price text of a pick
  platform::Node* textParent = nullptr;

  std::vector<PlantationUI*> plantationList;        // every fruit type's plot
  std::map<int32_t, PlantationUI*> plantationDic;   // with the edge plots 0 and -1
  std::vector<PlantationUI*> plantationActiveList;  // the pages
  std::map<int32_t, platform::Node*> fishTankDic;   // never filled
  bool isFastLast = false;
  float heartDuration = 0;
  std::optional<ActivityData> activityNow;
  bool isOfflineing = false;  // the start's or resume's offline income waits for its reply
  int offsetBg = kOffsetBg;
  int offsetEdit = kOffsetEdit;
  int offsetCloudBottom = kOffsetCloudBottom;
  float offsetTree = kOffsetTree;
  int indexCurrent = 0;
  int indexMax = 0;
  bool isScroll = false;  // the touch drags the strip
  bool isSlide = false;   // the strip moves to (and holds) its page
  bool isDrag = false;    // the touch has moved
  bool isTrail = false;   // the touch picks fruits
  platform::Vec2 touchPosition;
  platform::Vec2 fishTankPosition;
  bool isPickAudio = false;
  int pickAudioIndex = 0;
  float pickAudioDuration = 0;

  // Countdown of the once-a-second check; 0 when the program starts, kept across restarts.
  static float& checkDuration();

  // Shows the home screen on the bottom layer.
  void BuildMainUI();
  // The set-up when first shown: layout, buttons, strip, touch handling, the start checks.
  void Start() override;
  void Update(const platform::FrameTime& time) override;
  void OnDestroy() override;

  // Rebuilds the strip of plots and turns to the first plot waiting for its sapling.
  void UpdatePlantationUIs();
  // Turns to the page of fruit type ft at once, when it is a page.
  void MoveToPlantTree(int32_t ft);
  // The ripe fruits of the type's plot; 0 without one.
  int32_t RipeCountWithType(int32_t ft) const;
  float ParentAimX(int index) const;
  // The three effects of one pick: the rising pick sound (at most one a frame, only for the
  // page shown), the jumping fruit and the rising text, at strip coordinates.
  void DoPickAutio(int32_t fType);
  void CreateJumpFruit(int32_t ft, float x, float y);
  void AnimationCountText(float x, float y, const std::string& text, platform::Color colour,
                          bool isDouble, float duration, float moveY);
  void CheckGuideMaskUI(int guide) override;
  // Offline income; with offlineing (start and resume) the automatic picking waits for it.
  void RequestOfflineReward(bool offlineing);
  void RequestGiftStatus();
  void RequestActivity();
  void UpdateEnergyText() {}
  int FishTypeCurrent() const { return indexCurrent + 1; }
  // The application came back from the background: the start checks run again.
  void OnResume();

 private:
  class ResumeListener;

  void StartChecks();
  void WireButtons();
  void CheckOnceASecond(float deltaTime);
  void RefreshTimes(int64_t nowMs);
  void UpdateEnergy();
  void SnapPage(float deltaTime);
  void ShowPlotsInSight();
  void UpdateFastTime();
  void TintFastTime();
  void OnDown(const platform::PointerEvent& e);
  void OnDrag(const platform::PointerEvent& e);
  void OnUp(const platform::PointerEvent& e);
  PlantationUI* PlotFor(int32_t ft, bool listed);
  PlantationUI* CurrentPage() const;

  std::shared_ptr<ResumeListener> resume_;
};

platform::Node* BuildMainUITemplate(platform::Node* parent);

}  // namespace ui
