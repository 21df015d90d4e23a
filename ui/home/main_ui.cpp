// The home screen's behaviour. Sections:
//   1. set-up, resume and the start checks
//   2. the entry buttons
//   3. the per-frame update and the once-a-second check
//   4. the strip of plots and its touch handling
//   5. the effects of a pick
//   6. the background requests
//   7. the tutorial highlights
// The template (layout and art) is in main_ui_template.cpp.
#include "ui/home/main_ui.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backend/api/config.h"
#include "backend/api/number_cast.h"
#include "backend/api/server_time.h"
#include "game/guide/game_guide.h"
#include "game/request/global_request.h"
#include "game/resources/global_audio.h"
#include "game/state/global_data.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/stage.h"
#include "platform/screen/text.h"
#include "platform/screen/tween.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_math.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_sdk_http.h"
#include "sdk/zyl_static.h"
#include "sdk/zyl_string.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/global_ui.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/home/cloud_ui.h"
#include "ui/home/home_entries.h"
#include "ui/home/home_sprites.h"
#include "ui/home/plantation_ui.h"
#include "ui/home/tree_ui.h"
#include "ui/widgets/event_trigger_listener.h"
#include "ui/widgets/text_bt.h"
#include "ui/widgets/view_builder.h"
#include "ui/widgets/zyl_effect_throw.h"

FARM_GLOBAL_UI_PANEL(mainUI, MainUI, ui::BuildMainUITemplate)

namespace ui {
namespace {

using game::GameGuide;
using game::GlobalData;
using game::GuideType;
using platform::Node;
using platform::Vec2;

constexpr float kSwipePage = 50;    // a release farther than this to the side turns the page
constexpr float kSnapSpeed = 3000;  // units per second of the page snap
constexpr float kHeartbeat = 10;    // seconds between offline-income requests
const int32_t kStoreCommon = protocol::StoreCommon;
const int32_t kMissionDaily = protocol::MissionDailyTask;

// A panel without a view counts as not shown. The test reads the view's own switch, not those of
// its parents.
bool PanelShown(GlobalUI::Panel panel) {
  Node* view = GlobalUI::PanelView(panel);
  return view != nullptr && view->activeSelf();
}

void HidePanel(GlobalUI::Panel panel) {
  if (Node* view = GlobalUI::PanelView(panel)) {
    if (auto* base = view->GetComponent<BaseUI>()) {
      base->HideUI();
    }
  }
}

// A refresh reply reaches the panel that shows its data, when that panel exists.
void RefreshPanel(GlobalUI::Panel panel, int type) {
  if (Node* view = GlobalUI::PanelView(panel)) {
    if (auto* base = view->GetComponent<BaseUI>()) {
      base->UpdateWithRefrashTime(type);
    }
  }
}

// A refresh time (seconds, -1 while its request is out) is due once it lies before nowMs.
bool RefreshDue(int64_t seconds, int64_t nowMs) {
  // The limits are checked before the multiplication because seconds * 1000 could overflow, which
  // is undefined for signed numbers. A time beyond them counts as not due, while 0 is due at once.
  if (seconds == -1 || seconds > std::numeric_limits<int64_t>::max() / 1000 ||
      seconds < std::numeric_limits<int64_t>::min() / 1000) {
    return false;
  }
  return seconds * 1000 < nowMs;
}

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, not a negative number.
int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SetLabel(TextBT* bt, const char* key) {
  if (bt != nullptr && bt->text != nullptr) {
    bt->text->SetText(sdk::ZylString::Translate(key));
  }
}

void OnClick(TextBT* bt, std::function<void()> action) {
  if (bt != nullptr && bt->button != nullptr) {
    bt->button->AddListener(std::move(action));
  }
}

void MoveDown(Node* node, float by) {
  if (node != nullptr) {
    const Vec2 at = node->anchoredPosition();
    node->SetAnchoredPosition({at.x, at.y - by});
  }
}

}  // namespace

// ---- 1. set-up, resume and the start checks

// Tells the home screen when the application comes back from the background.
class MainUI::ResumeListener : public platform::Behaviour {
 public:
  // Takes a node reference besides the raw pointer, since the pointer alone cannot tell whether
  // the screen still exists; main_ is used after view_ has been found alive.
  explicit ResumeListener(MainUI* main) : view_(main->node()->ref()), main_(main) {}
  void OnApplicationPause(bool paused) override {
    if (!paused && ViewAlive(view_)) {
      main_->OnResume();
    }
  }

 private:
  platform::NodeRef view_;
  MainUI* main_;
};

float& MainUI::checkDuration() {
  // Starts at 0, so the first Update runs the check at once instead of a second later.
  static float duration = 0;
  return duration;
}

void MainUI::BuildMainUI() {
  ShowUI(UIOrderType::UIOrderBottom);
}

void MainUI::Start() {
  BaseUI::Start();
  const float widthTrue = sdk::ZylScreen::widthTrue();
  const float heightTrue = sdk::ZylScreen::heightTrue();
  const float heightUI = sdk::ZylScreen::heightUI();
  plantationParent->cellSize = {widthTrue, heightTrue};
  // Shifts the cells one page to the left. The left edge plot (type 0), created first, then lies
  // before the origin and the first real page lies at it, which is why ParentAimX(0) is 0.
  plantationParent->padding = {-std::trunc(widthTrue), 0, 0, 0};
  // The tree base line: high enough on short screens, low enough on tall ones.
  offsetTree = -260;
  // This branch applies while heightUI is below 1080; a height of 1000 gives 280 - 500 = -220.
  const float a = 280 - heightUI / 2;
  if (a > -260) {
    offsetTree = a;
  } else {
    // With widthTrue at 750, b takes over once heightUI / 2 + offsetBg exceeds 1010.
    const float b = widthTrue - heightUI / 2 - static_cast<float>(offsetBg);
    if (b < -260) {
      offsetTree = b;
    }
  }
  // Both offsets must be set before UpdatePlantationUIs below, which has the clouds placed in the
  // band they define.
  cloudParent->offsetTree = offsetTree;
  cloudParent->offsetCloudBottom = static_cast<float>(offsetCloudBottom);
  const float safe = sdk::ZylScreen::SafeAreaHeight();
  MoveDown(settingBT != nullptr ? settingBT->node() : nullptr, safe);
  for (TextBT* bt : {shopBT, activityBT, emailBT, tipBT}) {
    MoveDown(bt != nullptr ? bt->node() : nullptr, safe);
  }
  WireButtons();
  UpdatePlantationUIs();
  EventTriggerListener* listener = EventTriggerListener::Get(node());
  listener->onDown = [this](Node*, const platform::PointerEvent& e) { OnDown(e); };
  listener->onDrag = [this](Node*, const platform::PointerEvent& e) { OnDrag(e); };
  listener->onUp = [this](Node*, const platform::PointerEvent& e) { OnUp(e); };
  resume_ = std::make_shared<ResumeListener>(this);
  platform::Application::Current().AddPersistent(resume_);
  StartChecks();
  // StartChecks has just sent an offline request, so the first heartbeat comes a full interval
  // later.
  heartDuration = 0;
}

void MainUI::OnDestroy() {
  // The application may already be gone when the screen is torn down, so Exists is asked before
  // Current.
  if (resume_ && platform::Application::Exists()) {
    platform::Application::Current().RemovePersistent(resume_.get());
  }
}

void MainUI::OnResume() {
  StartChecks();
}

void MainUI::StartChecks() {
  RequestOfflineReward(true);
  RequestGiftStatus();
  RequestActivity();
  OpenEntry(HomeEntries::Get().checkAllNewsUnread, "NewsManager");
}

// ---- 2. the entry buttons

void MainUI::WireButtons() {
  // The table is a static that outlives the buttons, so the handlers can hold a reference to it.
  // They read the entry at the click, so one installed after this point is found.
  HomeEntries& entries = HomeEntries::Get();
  SetLabel(puzzleBT, "UIPlant");
  OnClick(puzzleBT, [&entries] {
    // Without energy the player gets a tip and the shop in place of the map.
    if (GlobalData::EnergyNow() > 0) {
      OpenEntry(entries.openMap, "MapUI");
      return;
    }
    GlobalTips::addTipLite(sdk::ZylString::Translate("Error2004"));
    OpenEntry(entries.openShops, "ShopsUI");
  });
  SetLabel(fastBT, "kQuicken");
  OnClick(fastBT, WhileAlive(node(), [this, &entries] {
            // Three cases in order: fast time already running gives a tip, the tutorial step
            // starts it directly without the panel, and otherwise the panel opens.
            if (GlobalData::IsFastTimeNow()) {
              GlobalTips::addTipLite(sdk::ZylString::Translate("kTimeFastIng"));
              return;
            }
            if (GameGuide::IsGuide(GuideType::GuideTimeFast)) {
              // The step is finished before the request goes out, so this does not wait for the
              // reply or depend on its success.
              GameGuide::FinishGuideAction(GuideType::GuideTimeFast);
              game::GlobalRequest::RequestFastTime(
                  true, false,
                  WhileAlive(node(), [this](bool success, const protocol::FastTimeResp&) {
                    if (success) {
                      game::GlobalAudio::PlaySound(game::AudioType::AudioSoundQuicken, 1);
                      TintFastTime();
                    }
                  }));
              return;
            }
            // The panel receives what to do once fast time has started: the sound, closing the
            // panel and the tint, the same sound and tint as in the tutorial case.
            OpenEntry(entries.openFast, "FastUI", WhileAlive(node(), [this] {
                        game::GlobalAudio::PlaySound(game::AudioType::AudioSoundQuicken, 1);
                        HidePanel(GlobalUI::Panel::fastUI);
                        TintFastTime();
                      }));
          }));
  SetLabel(overviewBT, "UIAll");
  OnClick(overviewBT, [&entries] { OpenEntry(entries.openTreeList, "TreeListUI"); });
  SetLabel(missionBT, "UIMission");
  OnClick(missionBT, [&entries] { OpenEntry(entries.openMissions, "MissionsUI"); });
  SetLabel(upgradeBT, "kCellUpgrade");
  OnClick(upgradeBT, [&entries] { OpenEntry(entries.openUpgradeList, "UpgradeListUI"); });
  if (settingBT != nullptr) {
    settingBT->AddListener([&entries] { OpenEntry(entries.openSettings, "SettingsUI"); });
  }
  SetLabel(shopBT, "UIShop");
  OnClick(shopBT, [&entries] { OpenEntry(entries.openShops, "ShopsUI"); });
  OnClick(activityBT, WhileAlive(node(), [this, &entries] {
            // The once-a-second check empties activityNow when the activity ends, and reading an
            // empty optional is undefined.
            if (activityNow) {
              OpenEntry(entries.openActivity, "ActivityUI", *activityNow);
            }
          }));
  SetLabel(tipBT, "UINew");
  OnClick(tipBT, [&entries] { OpenEntry(entries.openNews, "NewsUI"); });
  SetLabel(emailBT, "UIEmail");
  OnClick(emailBT, [&entries] { OpenEntry(entries.openEmails, "EmailsUI"); });
}

// Fades the overlay to black at alpha 60 of 255, about a quarter opaque, over one second;
// UpdateFastTime fades it out again when fast time ends.
void MainUI::TintFastTime() {
  platform::Tweens::ColorTo(fastImage, platform::Color::Rgba8(0, 0, 0, 60), 1)
      ->SetEase(platform::Ease::OutFlash);
}

// ---- 3. the per-frame update and the once-a-second check

void MainUI::Update(const platform::FrameTime& time) {
  if (GlobalUI::Instance() == nullptr) {
    return;
  }
  const float dt = static_cast<float>(time.deltaTime);
  CheckOnceASecond(dt);
  GameGuide::CheckGuide();
  heartDuration += dt;
  if (heartDuration >= kHeartbeat) {
    // Subtracting keeps the remainder, so 10.02 s leaves 0.02 and the rhythm does not drift. After
    // a frame of 25 s, 15 remain and the next frame sends another request.
    heartDuration -= kHeartbeat;
    RequestOfflineReward(false);
  }
  // Allows one pick sound per frame: DoPickAutio clears the flag, so it must be raised before the
  // picking and the plot updates below.
  isPickAudio = true;
  pickAudioDuration += dt;
  if (pickAudioDuration >= 1) {
    // A second without a pick sound ends the run, and the next pick starts again from the first
    // sound.
    pickAudioIndex = 0;
  }
  UpdateEnergy();
  // Swipe picking: the touch held down picks on the page shown.
  platform::Stage* stage = platform::Stage::Current();
  if (isTrail && stage != nullptr && stage->touches().touchCount() > 0) {
    const Vec2 p = GlobalUI::PositionUI(stage->touches().GetTouch(0).position);
    trail->SetAnchoredPosition(p);
    if (PlantationUI* page = CurrentPage()) {
      page->treeUI->CheckPick(p, false);
    }
  }
  // The snap moves the strip before the plots in sight are chosen, so the choice fits this frame's
  // position.
  SnapPage(dt);
  ShowPlotsInSight();
  UpdateFastTime();
  const bool fast = GlobalData::IsFastTimeNow();
  for (PlantationUI* page : plantationActiveList) {
    page->UpdatePlantation(fast, isOfflineing);
  }
  // The clouds stand still while the puzzle panel is up. During fast time they drift faster by the
  // configured factor, or at normal speed when there is no configuration.
  if (!PanelShown(GlobalUI::Panel::puzzle)) {
    float speedUp = 1;
    if (fast) {
      auto config = backend::Config::GetInstance();
      speedUp = config ? static_cast<float>(config->fasttimeSpeedUp) : 1;
    }
    cloudParent->UpdateClouds(speedUp);
  }
}

void MainUI::CheckOnceASecond(float deltaTime) {
  // A reference, so the subtraction and the reset below change the shared static itself.
  float& countdown = checkDuration();
  countdown -= deltaTime;
  if (countdown > 0) {
    return;
  }
  // Set, not added: after a long frame the missed checks are not made up for.
  countdown = 1;
  const int64_t now = backend::ServerTime::GetServerTime();
  const int64_t nowSeconds = now / 1000;
  if (!activityNow) {
    activityBT->node()->SetActive(false);
  } else if (activityNow->end < nowSeconds) {
    // The end second still belongs to the activity: with end 100 it shows 0 seconds left at 100
    // and goes at 101. The panel is closed together with the button, since its activity is over.
    activityNow.reset();
    HidePanel(GlobalUI::Panel::activityUI);
    activityBT->node()->SetActive(false);
  } else {
    activityBT->node()->SetActive(true);
    activityBT->text->SetText(
        sdk::ZylMath::TimestampToStringS(ClampToInt(activityNow->end - nowSeconds), 2));
  }
  emailBT->node()->SetActive(!GlobalData::emailList().empty());
  const auto& unread = HomeEntries::Get().isUnreadNews;
  // The entry may not be installed yet, and calling an empty std::function throws; the button
  // stays hidden until then.
  tipBT->node()->SetActive(unread && unread());
  RefreshTimes(now);
}

// Each due refresh time is marked in flight (-1) and requested; its reply stores the next time,
// a failure 0, which is due again at the next check.
void MainUI::RefreshTimes(int64_t nowMs) {
  int64_t& sync = GlobalData::nextRefreshTime();
  if (RefreshDue(sync, nowMs)) {
    // Marked before the request is made, so a reply handled during the call is not overwritten by
    // -1, and later checks do not send a second request.
    sync = -1;
    // The callback captures nothing from the screen, so it can handle the reply after the screen
    // is gone.
    game::GlobalRequest::RequestRefreshTime(
        [](bool success, const protocol::GetRefreshAtAndSyncDataResp&) {
          if (success) {
            RefreshPanel(GlobalUI::Panel::fastUI, 0);
          } else {
            GlobalData::nextRefreshTime() = 0;
          }
        });
  }
  int64_t& store = GlobalData::storeRefreshTime()[kStoreCommon];
  if (RefreshDue(store, nowMs)) {
    store = -1;
    game::GlobalRequest::RequestStoreRefreshTime(
        kStoreCommon, [](bool success, const protocol::GetStoreDataResp&) {
          if (success) {
            RefreshPanel(GlobalUI::Panel::shopsUI, kStoreCommon);
          } else {
            // The entry is looked up again by key, not through the reference above, which would
            // have to stay valid until the reply.
            GlobalData::storeRefreshTime()[kStoreCommon] = 0;
          }
        });
  }
  int64_t& mission = GlobalData::missionModel().missionRefreshTime[kMissionDaily];
  if (RefreshDue(mission, nowMs)) {
    mission = -1;
    game::GlobalRequest::RequestMissionsList(
        kMissionDaily, [](bool success, const protocol::GetMissionProgressResp&) {
          if (success) {
            RefreshPanel(GlobalUI::Panel::missionsUI, kMissionDaily);
          } else {
            GlobalData::missionModel().missionRefreshTime[kMissionDaily] = 0;
          }
        });
  }
}

void MainUI::UpdateEnergy() {
  const int32_t energy = GlobalData::EnergyNow();
  // With energy left the label shows the amount, such as "3/5"; at zero it turns into a countdown
  // to the next point.
  if (energy >= 1) {
    energyText->SetText(std::to_string(energy) + "/" + std::to_string(GlobalData::EnergyMax()));
    return;
  }
  // The time to the next point, in 64 bits: the record's stamp and the clock are seconds that
  // no longer fit 32 bits after 2038.
  auto config = backend::Config::GetInstance();
  const int64_t duration = config ? backend::TruncToInt64(config->energyRecoverDuration) : 0;
  const int64_t nowSeconds = backend::ServerTime::GetServerTime() / 1000;
  // A stamp of 1000, a recovery time of 600 and a clock at 1300 leave 300 seconds.
  const int64_t left = GlobalData::userData().energy_ts() + duration - nowSeconds;
  energyText->SetText(sdk::ZylMath::TimestampToStringNumberS(ClampToInt(left)));
}

void MainUI::SnapPage(float deltaTime) {
  if (!isSlide) {
    return;
  }
  const float aim = ParentAimX(indexCurrent);
  const float step = kSnapSpeed * deltaTime;
  Vec2 at = parentAll->anchoredPosition();
  // The last step lands exactly on the page instead of swinging around it. At 60 frames a second a
  // step is 50 units, so a strip 120 away moves 50, 50 and then 20. isSlide stays set on arrival,
  // which holds the strip there until a touch or MoveToPlantTree clears it.
  if (std::fabs(at.x - aim) <= step) {
    at.x = aim;
  } else {
    at.x += at.x < aim ? step : -step;
  }
  parentAll->SetAnchoredPosition(at);
}

// Only the plots on the screen are drawn: the others keep ripening and picking unseen.
void MainUI::ShowPlotsInSight() {
  const float width = sdk::ZylScreen::widthTrue();
  const float strip = parentAll->anchoredPosition().x;
  for (const auto& [ft, plot] : plantationDic) {
    // With a width of 750 and the strip at -1500, the plot at 1500 is at distance 0 and shown,
    // while the one at 2250 is at 750 and hidden; halfway through a swipe two are in sight. The
    // plot's inner view is switched, not its node, whose active state decides in
    // UpdatePlantationUIs whether the plot is a page.
    plot->view->SetActive(std::fabs(strip + plot->node()->localPosition().x) < width);
  }
}

void MainUI::UpdateFastTime() {
  if (GlobalData::IsFastTimeNow()) {
    isFastLast = true;
    game::GlobalAudio::BGMSpeed(2);
    return;
  }
  // isFastLast remembers that fast time was running, so the music and the tint are set back once,
  // in the first frame after it ends.
  if (isFastLast) {
    isFastLast = false;
    game::GlobalAudio::BGMSpeed(1);
    // Keeps the overlay's current colour and changes its alpha alone, so the tint fades without
    // shifting its hue.
    platform::Color clear = fastImage->color();
    clear.a = 0;
    platform::Tweens::ColorTo(fastImage, clear, 1)->SetEase(platform::Ease::InFlash);
  }
}

// ---- 4. the strip of plots and its touch handling

PlantationUI* MainUI::PlotFor(int32_t ft, bool listed) {
  // A plot is made once per type and reused. The edge plots 0 and -1 pass listed as false and stay
  // out of plantationList, though plantationDic holds them.
  if (auto it = plantationDic.find(ft); it != plantationDic.end()) {
    return it->second;
  }
  Node* view = sdk::ZylStatic::InstantiateToParent(plantationTemplate, plantationParent->node());
  PlantationUI* plot = view != nullptr ? view->GetComponent<PlantationUI>() : nullptr;
  // Nothing is stored for a failed plot, so the next call tries to make it again.
  if (plot == nullptr) {
    platform::EngineLog::Error("地块模板无效：" + plantationTemplate);
    return nullptr;
  }
  plantationDic[ft] = plot;
  if (listed) {
    plantationList.push_back(plot);
  }
  return plot;
}

void MainUI::UpdatePlantationUIs() {
  plantationActiveList.clear();
  // New plots join the strip in the order they are made, so the left edge comes first, then the
  // fruit types, then the right edge.
  if (PlantationUI* left = PlotFor(0, false)) {
    left->BuildPlantationUI(0);
  }
  auto config = backend::Config::GetInstance();
  if (config) {
    // Two ranges of types are shown, and specialStart itself is excluded: limits of 20, 100 and
    // 103 give types 1 to 20 and 101 to 103.
    const int32_t commonMax = backend::TruncToInt32(config->fruitTypeCommonMax);
    const int32_t specialStart = backend::TruncToInt32(config->fruitTypeSpecialStart);
    const int32_t specialMax = backend::TruncToInt32(config->fruitTypeSpecialMax);
    auto add = [this](int32_t ft) {
      PlantationUI* plot = PlotFor(ft, true);
      if (plot == nullptr) {
        return;
      }
      plot->BuildPlantationUI(ft);
      // BuildPlantationUI must run before this test, as the plot's active state after building
      // decides whether it becomes a page.
      if (plot->node()->activeSelf()) {
        plantationActiveList.push_back(plot);
      }
    };
    for (int32_t ft = 1; ft <= commonMax; ++ft) {
      add(ft);
    }
    for (int32_t ft = specialStart + 1; ft <= specialMax; ++ft) {
      add(ft);
    }
  }
  if (PlantationUI* right = PlotFor(-1, false)) {
    right->BuildPlantationUI(-1);
  }
  indexMax = static_cast<int>(plantationActiveList.size()) - 1;
  // With no pages indexMax is -1; the inner max keeps the upper bound at 0, because std::clamp is
  // undefined when its bounds cross. A page number past a shortened list is pulled back to the
  // last page.
  indexCurrent = std::clamp(indexCurrent, 0, std::max(indexMax, 0));
  cloudParent->BuildCloudUIs(static_cast<int32_t>(plantationActiveList.size()));
  for (PlantationUI* page : plantationActiveList) {
    // Jumps to the first page that has a tree in stock but none planted; the break leaves later
    // ones for another call.
    if (!GlobalData::HasPlantTree(page->fruitType) && GlobalData::TreeCount(page->fruitType) > 0) {
      MoveToPlantTree(page->fruitType);
      GameGuide::DoGuideProgress(GuideType::GuidePlantTree);
      break;
    }
  }
}

// Jumps straight to the page without the snap animation. A type with no plot, or whose plot is not
// among the active pages, leaves the strip where it is.
void MainUI::MoveToPlantTree(int32_t ft) {
  auto it = plantationDic.find(ft);
  if (it == plantationDic.end()) {
    return;
  }
  auto page = std::find(plantationActiveList.begin(), plantationActiveList.end(), it->second);
  if (page == plantationActiveList.end()) {
    return;
  }
  isSlide = false;
  indexCurrent = static_cast<int>(page - plantationActiveList.begin());
  parentAll->SetAnchoredPosition({ParentAimX(indexCurrent), parentAll->anchoredPosition().y});
}

int32_t MainUI::RipeCountWithType(int32_t ft) const {
  auto it = plantationDic.find(ft);
  return it != plantationDic.end() ? it->second->treeUI->RipeCountNow() : 0;
}

// The strip moves left to show pages further right: at a width of 750, page 2 needs -1500.
float MainUI::ParentAimX(int index) const {
  return -sdk::ZylScreen::widthTrue() * static_cast<float>(index);
}

PlantationUI* MainUI::CurrentPage() const {
  // With no active pages index 0 is out of range too, so callers must expect null.
  if (indexCurrent < 0 || indexCurrent >= static_cast<int>(plantationActiveList.size())) {
    return nullptr;
  }
  return plantationActiveList[static_cast<size_t>(indexCurrent)];
}

void MainUI::OnDown(const platform::PointerEvent& e) {
  const Vec2 p = GlobalUI::PositionUI(e.screenPosition);
  trail->SetActive(false);
  touchPosition = p;
  isDrag = false;
  // Stops a running snap, which would otherwise pull the strip against the finger.
  isSlide = false;
  // The height of the touch fixes its meaning until release: above the tree line it picks fruit,
  // at or below it the strip scrolls. Scrolling also needs the strip's position at this moment,
  // kept in fishTankPosition.
  if (p.y > offsetTree) {
    isTrail = true;
    isScroll = false;
    trail->SetAnchoredPosition(p);
  } else {
    isTrail = false;
    isScroll = true;
    fishTankPosition = parentAll->anchoredPosition();
  }
}

void MainUI::OnDrag(const platform::PointerEvent& e) {
  const Vec2 p = GlobalUI::PositionUI(e.screenPosition);
  // A drag event of whatever length marks the touch, so its release is not taken for a click as
  // well.
  isDrag = true;
  if (isTrail) {
    trail->SetActive(true);
  }
  if (!isScroll) {
    return;
  }
  // The strip follows the finger, held back softly past the first and the last page.
  float x = p.x + (fishTankPosition.x - touchPosition.x);
  // The square root damps the pull beyond the edge: 100 units past the first page moves the strip
  // 10. With a single page this test and the next both apply, one for each side.
  if (indexCurrent == 0) {
    const float aim = ParentAimX(0);
    if (x > aim) {
      x = aim + std::sqrt(x - aim);
    }
  }
  if (indexCurrent == indexMax) {
    const float aim = ParentAimX(indexMax);
    if (x < aim) {
      x = aim - std::sqrt(aim - x);
    }
  }
  parentAll->SetAnchoredPosition({x, parentAll->anchoredPosition().y});
}

void MainUI::OnUp(const platform::PointerEvent& e) {
  const Vec2 p = GlobalUI::PositionUI(e.screenPosition);
  if (isTrail) {
    isTrail = false;
    trail->SetActive(false);
  } else if (isScroll) {
    isScroll = false;
    // Set before the distance is judged, so a drag that is too short springs back to the same
    // page.
    isSlide = true;
    const float dx = p.x - touchPosition.x;
    if (std::fabs(dx) > kSwipePage) {
      // A finger moving right brings the previous page: from page 2, 60 units right leads to page
      // 1, while 30 units stay on 2. At the first or last page there is nothing to turn to, and
      // the strip snaps back.
      if (dx > 0 && indexCurrent > 0) {
        --indexCurrent;
        // The tutorial's slide step is met by a turn to the previous page; a turn the other way
        // does not finish it.
        if (GameGuide::IsGuide(GuideType::GuideSlideMove)) {
          GameGuide::FinishGuideAction(GuideType::GuideSlideMove);
          GameGuide::DoGuideProgress(GuideType::GuideSlidePick);
        }
        return;
      }
      if (dx < 0 && indexCurrent < indexMax) {
        ++indexCurrent;
        return;
      }
    }
  }
  // Reached by taps in either zone, and by swipes that turned no page, which isDrag rules out.
  if (!isDrag) {
    if (PlantationUI* page = CurrentPage()) {
      page->CheckClick(p.x, p.y);
    }
  }
}

// ---- 5. the effects of a pick

void MainUI::DoPickAutio(int32_t fType) {
  if (PanelShown(GlobalUI::Panel::mapUI) || PanelShown(GlobalUI::Panel::puzzle)) {
    return;
  }
  auto it = plantationDic.find(fType);
  // Plots off the screen go on picking, so just the current page may sound, and at most once a
  // frame.
  if (it == plantationDic.end() || it->second != CurrentPage() || !isPickAudio) {
    return;
  }
  isPickAudio = false;
  pickAudioDuration = 0;
  // Quick picks climb through the sounds 1 to 10 and then stay at 10.
  pickAudioIndex = std::min(pickAudioIndex + 1, 10);
  game::GlobalAudio::PlaySound("AudioSoundPick" + std::to_string(pickAudioIndex), 0.5f);
}

void MainUI::CreateJumpFruit(int32_t ft, float x, float y) {
  Node* view = sdk::ZylStatic::InstantiateToParent(fruitTemplate, fruitParent);
  if (view == nullptr) {
    return;
  }
  if (auto* image = view->GetComponent<platform::Image>()) {
    image->SetSprite(CachedSprite(FruitSpritePath(ft)));
  }
  const float side = 2 * TreeUI::fruitRadius;
  view->SetScale(0);
  view->SetSizeDelta({side, side});
  view->SetLocalPosition({x, y});
  // The landing point lies up to 100 to either side and up to 100 below the start: random values
  // of 0.75 and 0.5 turn (200, 300) into (250, 250).
  const float u = -100 + 200 * sdk::ZylMath::RandomValue();
  const float v = -100 * sdk::ZylMath::RandomValue();
  auto* thrown = view->AddComponent<ZylEffectThrow>();
  // The view could be destroyed during the flight, for instance with its parent, so the callback
  // holds a reference that can turn out empty, not the pointer.
  thrown->InitZylEffectThrow({x + u, y + v}, 0.7f, 0, [ref = view->ref()] {
    if (Node* landed = ref.Get()) {
      landed->Destroy();
    }
  });
  // Growing takes 0.3 s of the 0.7 s flight, while the turn lasts as long as the flight.
  platform::Tweens::Scale(view, 1, 0.3f)->SetEase(platform::Ease::OutFlash);
  const float angle = static_cast<float>(sdk::ZylMath::RandomRange(-60, 60));
  platform::Tweens::Rotate(view, angle, 0.7f)->SetEase(platform::Ease::InOutSine);
}

void MainUI::AnimationCountText(float x, float y, const std::string& text, platform::Color colour,
                                bool isDouble, float duration, float moveY) {
  Node* view = sdk::ZylStatic::InstantiateToParent(textTemplate, textParent);
  auto* label = view != nullptr ? view->GetComponent<platform::Text>() : nullptr;
  if (label == nullptr) {
    return;
  }
  view->SetScale(1);
  label->SetText(text);
  label->SetColor(colour);
  view->SetAnchoredPosition({x, y});
  platform::Color faded = colour;
  faded.a = 0;
  // The fade and the rise share one duration, so the text is fully clear when the end of the rise
  // destroys it.
  platform::Tweens::ColorTo(label, faded, duration)->SetEase(platform::Ease::InFlash);
  platform::Tweens::AnchorPos(view, {x, y + moveY}, duration)->OnComplete([ref = view->ref()] {
    if (Node* risen = ref.Get()) {
      risen->Destroy();
    }
  });
  if (isDouble) {
    view->SetScale(0);
    auto grow = platform::Tweens::Scale(view, 0.3f, 0.15f);
    grow->SetEase(platform::Ease::OutFlash);
    auto settle = platform::Tweens::Scale(view, 0.15f, 0.15f);
    settle->SetEase(platform::Ease::OutBack);
    platform::Sequence::Create()->Append(grow).Append(settle).SetTarget(view);
  }
}

// ---- 6. the background requests

void MainUI::RequestOfflineReward(bool offlineing) {
  // Raised at the start and on resume; a heartbeat leaves the flag as it is. UpdatePlantation
  // receives it in each frame until a reply arrives.
  if (offlineing) {
    isOfflineing = true;
  }
  game::GlobalRequest::RequestOffline(
      WhileAlive(node(), [this](bool success, const protocol::GetOfflineIncomeResp& resp) {
        // Cleared before success is looked at, so a failed request does not leave the plots in the
        // offline state.
        isOfflineing = false;
        if (!success) {
          return;
        }
        int64_t sum = 0;
        std::map<int32_t, int64_t> fruits;
        for (const auto& [type, count] : resp.fruits_num()) {
          sum += count;
          fruits[type] = count;
        }
        // The total decides whether the list opens: 5 of type 1 and 3 of type 2 make 8 and open
        // it, while a reply without fruits shows nothing.
        if (sum > 0) {
          platform::EngineLog::Error("有离线收益!!");
          OpenEntry(HomeEntries::Get().openOfflineList, "OfflineListUI", fruits);
        }
      }));
}

void MainUI::RequestGiftStatus() {
  sdk::ZylSDKHttp::GetGiftStatus([](sdk::ZylSDKHttp::HttpCode, const sdk::Json&) {});
}

void MainUI::RequestActivity() {
  sdk::ZylSDKHttp::Get(
      sdk::ZylSDKHttp::ActivitiesURL(), 10,
      WhileAlive(node(), [this](sdk::ZylSDKHttp::HttpCode code, const sdk::Json& reply) {
        // The clock is read when the reply arrives, so the time the request took counts.
        const int64_t nowSeconds = backend::ServerTime::GetServerTime() / 1000;
        if (auto running = RunningActivity(code, reply, nowSeconds)) {
          // A failed reply, or one with no running activity, leaves an earlier activity in place;
          // the once-a-second check ends it. That check also brings up the button, so it can
          // appear up to a second later.
          activityNow = running;
          if (activityImage != nullptr) {
            activityImage->SetSprite(CachedSprite(FruitSpritePath(running->type)));
          }
        }
      }));
}

// ---- 7. the tutorial highlights

void MainUI::CheckGuideMaskUI(int guide) {
  // While the screen or a parent is hidden, its buttons are no valid targets for a highlight.
  if (!node()->activeInHierarchy()) {
    return;
  }
  GuideMaskUI* mask = GlobalUI::guideMaskUI();
  if (mask == nullptr) {
    return;
  }
  const float widthTrue = sdk::ZylScreen::widthTrue();
  const float heightTrue = sdk::ZylScreen::heightTrue();
  // A square the button's width wide over a button whose pivot is its bottom edge.
  auto onButton = [mask](TextBT* bt) {
    Node* view = bt->node();
    const float w = view->sizeDelta().x;
    const Vec2 at = sdk::ZylStatic::positionBase(view);
    // The position is the bottom edge, so half the width is added to reach the square's centre: a
    // button 120 wide at -500 gives -440.
    mask->BuildGuideMaskUI({at.x, at.y + w / 2}, w);
  };
  // The picking and upgrading steps point at the first page; without pages they leave the mask
  // unchanged.
  PlantationUI* first = plantationActiveList.empty() ? nullptr : plantationActiveList.front();
  switch (static_cast<GuideType>(guide)) {
    case GuideType::GuidePuzzleFirst:
    case GuideType::GuidePuzzleSecond:
    case GuideType::GuidePuzzleThird:
      onButton(puzzleBT);
      return;
    case GuideType::GuidePlantTree:
      mask->HideGuideMaskUI();
      return;
    case GuideType::GuidePickFruit:
      if (first != nullptr) {
        mask->BuildGuideMaskUI(first->treeUI->GuideFruitPos(), 200);
      }
      return;
    case GuideType::GuideUpgradeTree:
      if (first != nullptr) {
        const Vec2 size = first->editBT->sizeDelta();
        mask->BuildGuideMaskUI(sdk::ZylStatic::positionBase(first->editBT), size.x, size.y);
      }
      return;
    case GuideType::GuideSlideMove: {
      // Covers the zone below the tree line, where OnDown starts a scroll: with heightTrue 1334
      // and offsetTree -260 the height is 407 and the centre -463.5, which spans -667 to -260.
      const float height = heightTrue / 2 + offsetTree;
      const float y1 = offsetTree - height / 2;
      mask->BuildGuideMaskUI({-widthTrue / 3, y1}, {widthTrue / 3, y1}, {0, y1}, widthTrue, height);
      return;
    }
    case GuideType::GuideSlidePick: {
      // The counterpart above the tree line, where a touch picks: the same numbers give a height
      // of 927 around 203.5, from -260 up to 667.
      const float height = heightTrue / 2 - offsetTree;
      const float y = offsetTree + height / 2;
      mask->BuildGuideMaskUI({-widthTrue / 3, offsetTree + 180}, {widthTrue / 3, offsetTree + 180},
                             {0, y}, widthTrue, height);
      return;
    }
    case GuideType::GuideTimeFast:
      onButton(fastBT);
      return;
    default:
      // Steps that do not belong to this screen go to the base class.
      BaseUI::CheckGuideMaskUI(guide);
      return;
  }
}

}  // namespace ui
