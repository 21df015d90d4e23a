// The home screen's per-frame loop and its parts over the real back end and rule scripts: the
// strip of plots in fruit-type order, page swipes and the snap, the once-a-second refreshes, the
// offline-income heartbeat, the energy counter, the pick sounds, fast time, the activity button,
// the entry buttons, planting by a tap, the tree panel's actions and the tutorial's highlights.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "backend/api/logic_initor.h"
#include "backend/api/server_time.h"
#include "game/resources/global_audio.h"
#include "platform/core/application.h"
#include "platform/screen/audio.h"
#include "platform/screen/grid_layout.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "sdk/zyl_button.h"
#include "sdk/zyl_screen.h"
#include "sdk/zyl_string.h"
#include "tests/ui/home_fixture.h"
#include "ui/framework/dialog_ui.h"
#include "ui/framework/global_tips.h"
#include "ui/framework/guide_mask_ui.h"
#include "ui/framework/hand_ui.h"
#include "ui/home/cloud_ui.h"
#include "ui/home/plant_tree_ui.h"
#include "ui/widgets/text_bt.h"

namespace home_test {
namespace {

using game::GameGuide;
using game::GlobalData;
using game::GuideType;
using game_test::Plant;
using game_test::Stock;
using platform::Vec2;
using protocol::Player;

// The case tables below are built at namespace scope, before any fixture exists, so they need the
// clock's start value under a plain name.
constexpr int64_t kNow = HomeFixture::kNow;

// Adds what the tests here share: a count of logged operations, the text of the current toast,
// ready-made farms and a page swipe. Start, clock and teardown stay with HomeFixture.
class MainTest : public HomeFixture {
 protected:
  // The operations of a kind in the local operation log.
  int Logged(protocol::BizMsgType type) {
    // The log holds each operation sent for this player, so callers usually run Replied() first
    // and then compare the count, which includes whatever the opening of the screen sent.
    int count = 0;
    for (const auto& entry : backend::DataService::DB().GetAllOpLog(pid_)) {
      count += entry.MsgId == type ? 1 : 0;
    }
    return count;
  }
  static std::string Toast() {
    // The text counts only while the tip is animating; otherwise the result is empty, so a stale
    // toast can't satisfy a comparison. Call it soon after the action under test.
    return ui::GlobalTips::tipLiteAnimate() ? ui::GlobalTips::tips()->tipLiteText->text() : "";
  }
  // A farm of `pages` planted apple-to-lemon plots.
  static Player Pages(int pages) {
    // Fruit types 1 to `pages` are all planted, at level 1 and stamped with the start of the
    // clock. With no gaps between them, the page index is the fruit type minus one.
    Player player;
    for (int ft = 1; ft <= pages; ++ft) {
      Plant(player, ft, 1, kNow);
    }
    return player;
  }
  // A swipe of the strip below the tree base line, dx to the side.
  void Swipe(float dx) {
    // No frame runs between the press and the release, so whatever a test reads straight after a
    // swipe was decided by the pointer events alone. The snap needs a later Step.
    const Vec2 from{0, -400};
    Down(from);
    Move(from + Vec2{dx / 2, 0});
    Move(from + Vec2{dx, 0});
    Up(from + Vec2{dx, 0});
  }
};

// ---- the strip

TEST_F(MainTest, TheStripHoldsOnePagePerShownPlotInFruitTypeOrder) {
  Player player;
  Plant(player, 1001, 1, kNow);
  Plant(player, 3, 2, kNow);
  Stock(player, 5, 1);
  ASSERT_NE(Open(player), nullptr);
  std::vector<int32_t> pages;
  for (const ui::PlantationUI* page : main_->plantationActiveList) {
    pages.push_back(page->fruitType);
  }
  // The trees were added with 1001 before 3, so the result shows sorting and not insertion. Types
  // 3 and 1001 have pages for their trees and 5 for its sapling; type 1 has one although the
  // player holds neither for it.
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 3, 5, 1001}));
  EXPECT_EQ(main_->indexMax, 3);
  // The grid reads: the left edge plot, every fruit type in order, the right edge plot.
  platform::Node* grid = main_->plantationParent->node();
  std::vector<int32_t> children;
  for (int i = 0; i < grid->childCount(); ++i) {
    children.push_back(grid->child(i)->GetComponent<ui::PlantationUI>()->fruitType);
  }
  EXPECT_EQ(children, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 1001, -1}));
  // It turned by itself to the first page whose sapling waits, and asked for the tutorial's
  // planting step.
  EXPECT_EQ(main_->indexCurrent, 2);
  // The strip moves left to show later pages, so page index 2 stands at minus two page widths.
  EXPECT_FLOAT_EQ(main_->parentAll->anchoredPosition().x, -2 * sdk::ZylScreen::widthTrue());
  const auto& queue = GameGuide::guideDialogList();
  EXPECT_NE(std::find(queue.begin(), queue.end(), GuideType::GuidePlantTree), queue.end());
  // Page i lies i page widths to the right of the strip's origin.
  stage().ui().Layout();
  // The index here is the one in the active list, not the one among the grid's children: fruit
  // type 3 is child 3 of the grid but page 1, so it must lie one width from the origin. Plots
  // without a page take up no room.
  for (size_t i = 0; i < main_->plantationActiveList.size(); ++i) {
    EXPECT_FLOAT_EQ(main_->plantationActiveList[i]->node()->localPosition().x,
                    static_cast<float>(i) * sdk::ZylScreen::widthTrue())
        << i;
  }
  // Type 2 has a plot in the grid but no tree, and 77 has no plot at all; both have to count as
  // zero ripe fruits.
  EXPECT_EQ(main_->RipeCountWithType(2), 0);
  EXPECT_EQ(main_->RipeCountWithType(77), 0);
}

// `from` and `to` are zero-based page indexes; `dx` is in UI units, negative to the left, which
// leads to the next page.
struct SwipeCase {
  const char* name;
  int pages;
  int from;
  float dx;
  int to;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// struct. Without it a failing case would be reported as raw bytes instead of its name.
void PrintTo(const SwipeCase& c, std::ostream* out) {
  *out << c.name;
}

// The pairs around 50 and 51 pin the threshold as strict: a swipe must be longer than 50 units to
// turn the page. The long swipes of 300 check that the index is held between 0 and the last page.
const SwipeCase kSwipes[] = {
    {"50 units to the left keep the page", 3, 1, -50, 1},
    {"51 units to the left turn to the next", 3, 1, -51, 2},
    {"51 units to the right turn to the previous", 3, 1, 51, 0},
    {"no page before the first", 3, 0, 300, 0},
    {"no page after the last", 3, 2, -300, 2},
    {"a single page holds", 1, 0, -300, 0},
};

// MainTest already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SwipeTest : public MainTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTest, TurnsThePageAndSnapsToIt) {
  const SwipeCase& c = GetParam();
  ASSERT_NE(Open(Pages(c.pages)), nullptr);
  // MoveToPlantTree takes a fruit type, not an index; on these farms page 0 is fruit type 1, hence
  // the plus one.
  main_->MoveToPlantTree(c.from + 1);
  Swipe(c.dx);
  EXPECT_EQ(main_->indexCurrent, c.to);
  // The slide is on in the cases that keep their page too, because the strip was dragged off its
  // place and still has to return.
  EXPECT_TRUE(main_->isSlide);
  // At 3000 units a second the strip reaches its page and holds it there.
  Step(1);
  EXPECT_FLOAT_EQ(main_->parentAll->anchoredPosition().x, main_->ParentAimX(c.to));
}

INSTANTIATE_TEST_SUITE_P(Strip, SwipeTest, ::testing::ValuesIn(kSwipes));

TEST_F(MainTest, APageOf750UnitsSnapsIn15FramesAt60PerSecond) {
  // The expected count comes from the snap speed: 3000 units a second at 60 frames a second is 50
  // units a frame, and 750 / 50 = 15 frames.
  ASSERT_NE(Open(Pages(2)), nullptr);
  Swipe(-11);               // no page change: the strip snaps back from 11 units off
  main_->indexCurrent = 1;  // as a page change leaves it, one page from where the strip stands
  main_->parentAll->SetAnchoredPosition({0, 0});
  int frames = 0;
  // The exact float comparison relies on the snap ending on the aim value itself rather than near
  // it. The cap of 100 makes a snap that never arrives fail the count instead of hanging the test.
  while (main_->parentAll->anchoredPosition().x != main_->ParentAimX(1) && frames < 100) {
    Step(1.0 / 60);
    ++frames;
  }
  EXPECT_EQ(frames, 15);
}

TEST_F(MainTest, ADragPastTheFirstPageIsHeldBackToItsSquareRoot) {
  ASSERT_NE(Open(Pages(2)), nullptr);
  Down({0, -400});
  // The drag comes in two moves to show that the root is taken of the whole distance: sqrt(100) =
  // 10, whereas a root of each 50-unit move would add up to about 14.1.
  Move({50, -400});
  Move({100, -400});
  EXPECT_FLOAT_EQ(main_->parentAll->anchoredPosition().x, 10);
  Up({100, -400});
}

// ---- the once-a-second check and the heartbeat

TEST_F(MainTest, TheFirstFrameAsksForAllThreeRefreshesOnceEach) {
  ASSERT_NE(Open(Pages(1)), nullptr);
  // In flight: marked, not asked again.
  EXPECT_EQ(GlobalData::nextRefreshTime(), -1);
  EXPECT_EQ(GlobalData::storeRefreshTime()[protocol::StoreCommon], -1);
  EXPECT_EQ(GlobalData::missionModel().missionRefreshTime[protocol::MissionDailyTask], -1);
  // Three seconds span several of the once-a-second checks. One log entry of each kind afterwards
  // shows that neither the -1 of a pending request nor the future time written by its reply makes
  // the check ask again.
  Step(3);
  Replied();
  EXPECT_EQ(Logged(protocol::GetRefreshAtAndSyncData), 1);
  EXPECT_EQ(Logged(protocol::GetStoreData), 1);
  EXPECT_EQ(Logged(protocol::GetMissionProgress), 1);
  // The refresh times are kept in seconds while the server clock counts milliseconds, hence the
  // division.
  const int64_t nowSeconds = backend::ServerTime::GetServerTime() / 1000;
  EXPECT_GT(GlobalData::nextRefreshTime(), nowSeconds);
  EXPECT_GT(GlobalData::storeRefreshTime()[protocol::StoreCommon], nowSeconds);
  EXPECT_GT(GlobalData::missionModel().missionRefreshTime[protocol::MissionDailyTask], nowSeconds);
}

TEST_F(MainTest, AFailedRefreshIsDueAgainAtTheNextCheck) {
  ASSERT_NE(Open(Pages(1)), nullptr);
  // The opening's own requests must be answered before the back end goes, or a late reply could
  // write a refresh time over the 0 set below.
  Replied();
  backend::LogicInitor::Destroy();  // every request now fails at once
  GlobalData::nextRefreshTime() = 0;
  // The first step is long enough to reach the next once-a-second check; the extra frame lets the
  // failure be handled.
  Step(1.1);
  Step(1.0 / 60);
  EXPECT_EQ(GlobalData::nextRefreshTime(), 0) << "the failure wrote 0";
  // The 0 above equals the value the test set by hand, so this toast is what shows that a request
  // was made and failed. The fixture's TearDown waits for replies only while the back end is
  // inited, so destroying it here doesn't block the end of the test.
  EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error-8"));
}

TEST_F(MainTest, TheHeartbeatAsksForOfflineIncomeEveryTenSecondsKeepingTheSurplus) {
  ASSERT_NE(Open(Pages(1)), nullptr);
  Replied();
  EXPECT_EQ(Logged(protocol::GetOfflineIncome), 1) << "the start's";
  const float before = main_->heartDuration;
  // 34 frames of 0.3 s make 10.2 s. The heartbeat takes 10 off its counter when it fires, so 0.2
  // remains on top of the earlier value; a reset to zero would lose that part and let the beats
  // drift.
  Step(10.2, 0.3);
  EXPECT_NEAR(main_->heartDuration, before + 0.2f, 0.001);
  Replied();
  EXPECT_EQ(Logged(protocol::GetOfflineIncome), 2);
  EXPECT_FALSE(main_->isOfflineing) << "the heartbeat's request does not hold picking back";
}

TEST_F(MainTest, ComingBackFromTheBackgroundRunsTheStartChecksAgain) {
  ASSERT_NE(Open(Pages(1)), nullptr);
  Replied();
  // Pausing and resuming get a frame each, so that the pause can be checked alone before the
  // return starts its request. The count of 2 below is the opening's request plus this one.
  app_->SetPaused(true);
  Step(1.0 / 60);
  EXPECT_FALSE(main_->isOfflineing) << "going to the background asks for nothing";
  app_->SetPaused(false);
  Step(1.0 / 60);  // its reply may fold in within this frame already on a loaded machine
  Replied();
  EXPECT_EQ(Logged(protocol::GetOfflineIncome), 2) << "coming back asks again";
  EXPECT_FALSE(main_->isOfflineing);
}

// ---- the energy counter

struct EnergyCase {
  // Each case sets the clock and the player's energy stamp, and expects the counter's text right
  // after the opening, with no Step in between.
  const char* name;
  int64_t nowSeconds;
  int64_t energyTs;  // relative to nowSeconds
  int32_t buyEnergy;
  std::string text;
};

void PrintTo(const EnergyCase& c, std::ostream* out) {
  *out << c.name;
}

// One point takes 300 s. A stamp 3'000 s old gives 3'000 / 300 = 10 points; one 100'000 s old
// would give 333, is capped at 40, and the 7 bought ones come on top, so 47. At 100 s no point is
// complete and 300 - 100 = 200 s remain, shown as 3:20; at 200 s it is 1:40. A stamp 2^32 s ahead
// is held at INT_MAX before formatting.
const EnergyCase kEnergyCases[] = {
    {"energy to spend", kNow / 1000, -3'000, 0, "10/40"},
    {"bought energy on top of the maximum", kNow / 1000, -100'000, 7, "47/40"},
    {"the next point 200 s away", kNow / 1000, -100, 0, "3:20"},
    // The stamp and the clock no longer fit 32 bits: the countdown adds and subtracts in 64.
    {"the next point after 2038", (int64_t{1} << 31) + 50, -200, 0, "1:40"},
    {"a stamp beyond the countdown's range", kNow / 1000, int64_t{1} << 32, 0,
     sdk::ZylMath::TimestampToStringNumberS(INT_MAX)},
};

class EnergyTest : public MainTest, public ::testing::WithParamInterface<EnergyCase> {};

TEST_P(EnergyTest, ShowsEnergyOrTheTimeToTheNextPoint) {
  const EnergyCase& c = GetParam();
  // The clock has to be set before Open, since the text checked is the one the opening itself
  // produces. The stamp is then built from the same second, so its age is exact.
  deviceMs_.store(c.nowSeconds * 1000);
  Player player = Pages(1);
  player.set_energy_ts(c.nowSeconds + c.energyTs);
  player.set_buy_energy(c.buyEnergy);
  ASSERT_NE(Open(player), nullptr);
  EXPECT_EQ(main_->energyText->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Counter, EnergyTest, ::testing::ValuesIn(kEnergyCases));

// ---- the pick sounds and fast time

TEST_F(MainTest, APickAllPlaysOneSoundAFrameAndOnlyForThePageShown) {
  Player player;
  Plant(player, 1, 3, kNow - 100'000);
  Plant(player, 2, 3, kNow - 200'000);
  ASSERT_NE(Open(player), nullptr);
  ASSERT_EQ(main_->indexCurrent, 0);
  // The hidden page is picked first, while the index is still 0, so that a sound played for it
  // would show up here. The flag true picks the whole tree, whatever the position.
  Tree(2)->CheckPick({0, 0}, true);
  EXPECT_EQ(main_->pickAudioIndex, 0) << "the grape plot is not the page shown";
  Tree(1)->CheckPick({0, 0}, true);
  EXPECT_EQ(main_->pickAudioIndex, 1) << "three fruits in one frame, one sound";
  // Sounds less than a second apart climb; a second without one starts over.
  for (int k = 0; k < 3; ++k) {
    // The same fruit is made ripe again for each round, and the frame between lets another sound
    // play, since there is one at most per frame. Three rounds on top of the first sound give 4.
    Tree(1)->fruitList[0]->DoRipe(false);
    Step(1.0 / 60);
    EXPECT_TRUE(Tree(1)->DoPick(Tree(1)->fruitList[0]));
  }
  EXPECT_EQ(main_->pickAudioIndex, 4);
  Step(1.1);
  EXPECT_EQ(main_->pickAudioIndex, 0);
}

TEST_F(MainTest, FastTimeSpeedsTheMusicUpAndLiftsTheTintWhenItEnds) {
  // The back end must run before the duration can be asked for, and the duration is needed to
  // choose a start stamp that leaves exactly 500 ms of fast time after kNow.
  StartBackend();
  const int64_t duration = GlobalData::FastTimeMsDuration(false);
  Player player = Pages(1);
  player.set_fast_time_at(kNow - duration + 500);
  ASSERT_NE(Open(player), nullptr);
  game::GlobalAudio::PlayBGM("BGMTree", 1, 0, true);
  // The tint is put on by hand because fast time comes from the player's data here, not from the
  // panel whose action would apply it.
  main_->fastImage->SetColor(platform::Color::Rgba8(0, 0, 0, 60));
  // After 0.1 s some 400 ms of fast time are left and the music plays at double pitch; the next
  // 0.5 s cross the end, and the pitch must be back at 1.
  Step(0.1);
  ASSERT_EQ(game::GlobalAudio::audioBGMs().count(0), 1u);
  EXPECT_FLOAT_EQ(game::GlobalAudio::audioBGMs().at(0)->pitch(), 2);
  Step(0.5);
  EXPECT_FLOAT_EQ(game::GlobalAudio::audioBGMs().at(0)->pitch(), 1);
  EXPECT_FALSE(main_->isFastLast);
  Step(1.1);
  EXPECT_NEAR(main_->fastImage->color().a, 0, 0.001);
}

// ---- the buttons

struct EntryCase {
  // The button is given as a function because the home screen doesn't exist yet when the table is
  // built. `install` puts a counting callback into the one entry that the button should reach.
  const char* name;
  std::function<ui::TextBT*(ui::MainUI*)> button;
  std::function<void(ui::HomeEntries&, int&)> install;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
  *out << c.name;
}

// The installed callbacks keep a reference to the test's local counter and must not run once its
// body has ended; the fixture empties HomeEntries in SetUp and again in TearDown.
const EntryCase kEntries[] = {
    {"sow", [](ui::MainUI* m) { return m->puzzleBT; },
     [](ui::HomeEntries& e, int& n) { e.openMap = [&n] { ++n; }; }},
    {"all trees", [](ui::MainUI* m) { return m->overviewBT; },
     [](ui::HomeEntries& e, int& n) { e.openTreeList = [&n] { ++n; }; }},
    {"missions", [](ui::MainUI* m) { return m->missionBT; },
     [](ui::HomeEntries& e, int& n) { e.openMissions = [&n] { ++n; }; }},
    {"upgrades", [](ui::MainUI* m) { return m->upgradeBT; },
     [](ui::HomeEntries& e, int& n) { e.openUpgradeList = [&n] { ++n; }; }},
    {"shop", [](ui::MainUI* m) { return m->shopBT; },
     [](ui::HomeEntries& e, int& n) { e.openShops = [&n] { ++n; }; }},
    {"fast time", [](ui::MainUI* m) { return m->fastBT; },
     [](ui::HomeEntries& e, int& n) { e.openFast = [&n](std::function<void()>) { ++n; }; }},
};

class EntryTest : public MainTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(EntryTest, OpensItsPanel) {
  const EntryCase& c = GetParam();
  int opened = 0;
  c.install(ui::HomeEntries::Get(), opened);
  Player player = Pages(1);
  // The sow button opens the map only if there is energy; without it the tap would go to the shop
  // instead, as SowingWithoutEnergySaysSoAndOpensTheShop shows. The other cases don't depend on
  // it.
  player.set_buy_energy(5);
  ASSERT_NE(Open(player), nullptr);
  ui_test::Tap(*app_, stage(), c.button(main_)->node());
  EXPECT_EQ(opened, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, EntryTest, ::testing::ValuesIn(kEntries));

TEST_F(MainTest, TheOtherButtonsReachTheirEntries) {
  std::vector<std::string> opened;
  ui::HomeEntries& e = ui::HomeEntries::Get();
  e.openSettings = [&] { opened.push_back("settings"); };
  e.openEmails = [&] { opened.push_back("mail"); };
  e.openNews = [&] { opened.push_back("news"); };
  e.isUnreadNews = [] { return true; };
  e.openActivity = [&](const ui::ActivityData& a) { opened.push_back(std::to_string(a.type)); };
  // The mail, news and activity buttons are hidden unless they have something to show: a mail in
  // the list, unread news and a running activity. All three conditions are set up before the tap,
  // and the step of 1.1 s lets the once-a-second refresh show the buttons.
  protocol::Email mail;
  mail.set_id(9);
  GlobalData::AddEmail(mail);
  ASSERT_NE(Open(Pages(1)), nullptr);
  main_->activityNow = ui::ActivityData{kNow / 1000 - 10, kNow / 1000 + 90'000, 1001};
  Step(1.1);
  ASSERT_TRUE(main_->emailBT->node()->activeSelf());
  ASSERT_TRUE(main_->tipBT->node()->activeSelf());
  ASSERT_TRUE(main_->activityBT->node()->activeSelf());
  // The activity ends 90'000 s after kNow and a little over one second has passed, so 89'999 whole
  // seconds remain.
  EXPECT_EQ(main_->activityBT->text->text(), sdk::ZylMath::TimestampToStringS(90'000 - 1, 2));
  ui_test::Tap(*app_, stage(), main_->settingBT->node());
  ui_test::Tap(*app_, stage(), main_->emailBT->node());
  ui_test::Tap(*app_, stage(), main_->tipBT->node());
  ui_test::Tap(*app_, stage(), main_->activityBT->node());
  EXPECT_EQ(opened, (std::vector<std::string>{"settings", "mail", "news", "1001"}));
  // The mail list is reached through a static, not through the screen, so it is emptied here to
  // keep the mail out of later tests.
  GlobalData::emailList().clear();
}

TEST_F(MainTest, SowingWithoutEnergySaysSoAndOpensTheShop) {
  int map = 0;
  int shop = 0;
  ui::HomeEntries::Get().openMap = [&] { ++map; };
  ui::HomeEntries::Get().openShops = [&] { ++shop; };
  Player player = Pages(1);
  // A stamp equal to the present second means that no point has built up yet, and nothing was
  // bought, so the player has zero energy.
  player.set_energy_ts(kNow / 1000);
  ASSERT_NE(Open(player), nullptr);
  ui_test::Tap(*app_, stage(), main_->puzzleBT->node());
  EXPECT_EQ(map, 0);
  EXPECT_EQ(shop, 1);
  EXPECT_EQ(Toast(), sdk::ZylString::Translate("Error2004"));
}

TEST_F(MainTest, TheFastTimeButtonDuringFastTimeOnlySaysSo) {
  int fast = 0;
  ui::HomeEntries::Get().openFast = [&](std::function<void()>) { ++fast; };
  Player player = Pages(1);
  player.set_fast_time_at(kNow);
  ASSERT_NE(Open(player), nullptr);
  ui_test::Tap(*app_, stage(), main_->fastBT->node());
  EXPECT_EQ(fast, 0);
  EXPECT_EQ(Toast(), sdk::ZylString::Translate("kTimeFastIng"));
}

TEST_F(MainTest, TheFastTimePanelsActionTintsTheScreen) {
  std::function<void()> started;
  // The panel is handed the action to run once fast time has started. The test keeps it and calls
  // it itself, which checks the tint without starting fast time; the step leaves time for the fade
  // to alpha 60 of 255.
  ui::HomeEntries::Get().openFast = [&](std::function<void()> action) { started = action; };
  ASSERT_NE(Open(Pages(1)), nullptr);
  ui_test::Tap(*app_, stage(), main_->fastBT->node());
  ASSERT_TRUE(started);
  started();
  Step(1.1);
  EXPECT_NEAR(main_->fastImage->color().a, 60.0 / 255, 0.01);
}

TEST_F(MainTest, InTheTutorialsLastStepTheButtonStartsFastTimeItself) {
  int fast = 0;
  ui::HomeEntries::Get().openFast = [&](std::function<void()>) { ++fast; };
  Player player = Pages(1);
  (*player.mutable_client_setting())["GuideSlidePick"] = 1;
  ASSERT_NE(Open(player), nullptr);
  // Opening a step takes two calls: DoGuideProgress brings up its dialog, and FinishGuideDialog
  // closes that line and leaves the step waiting for the player's action. Only then does the
  // button behave differently.
  ASSERT_TRUE(GameGuide::DoGuideProgress(GuideType::GuideTimeFast));
  GameGuide::FinishGuideDialog(GuideType::GuideTimeFast, false);
  ASSERT_TRUE(GameGuide::IsGuide(GuideType::GuideTimeFast));
  ui_test::Tap(*app_, stage(), main_->fastBT->node());
  // Fast time begins with the back end's answer, so the state below can be read only after the
  // reply is folded in.
  Replied();
  EXPECT_EQ(fast, 0);
  EXPECT_TRUE(GlobalData::IsFastTimeNow());
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuideTimeFast"));
  EXPECT_FALSE(GameGuide::IsGuide(GuideType::GuideNone));
  Step(1.1);
  EXPECT_NEAR(main_->fastImage->color().a, 60.0 / 255, 0.01);
}

TEST_F(MainTest, AnEndedActivityLeavesWithinASecond) {
  ASSERT_NE(Open(Pages(1)), nullptr);
  // The end lies 2 s ahead. After 1.1 s the activity still runs; after 3.3 s it is over, and both
  // the stored activity and its button have to be gone.
  main_->activityNow = ui::ActivityData{kNow / 1000 - 100, kNow / 1000 + 2, 1001};
  Step(1.1);
  EXPECT_TRUE(main_->activityBT->node()->activeSelf());
  Step(2.2);
  EXPECT_FALSE(main_->activityNow.has_value());
  EXPECT_FALSE(main_->activityBT->node()->activeSelf());
}

// A reply of the activity service with the type of the activity that should be found running at
// kNowS.
struct ActivityReply {
  const char* name;
  sdk::ZylSDKHttp::HttpCode code;
  const char* body;
  int32_t type;  // of the running one; 0 for none
};

void PrintTo(const ActivityReply& c, std::ostream* out) {
  *out << c.name;
}

// The same moment as kNow, in seconds. The times inside the JSON texts are written out around this
// value, so changing it means changing them too.
constexpr int64_t kNowS = 1'800'000'000;
// In the first case type 1001 ended one second before now, while 1002 and 1003 both run; the
// earlier in the list wins. Both bounds count as running: start and end may equal now. Truncation
// turns 1799999999.9 into 1799999999 and 1001.7 into 1001. The refusal carries an entry that would
// be running, so only its code can rule it out.
const ActivityReply kActivityReplies[] = {
    {"the first running entry", sdk::ZylSDKHttp::HttpCode::OK,
     R"({"code":0,"data":{"activities":[{"start":1799990000,"end":1799999999,"type":1001},
        {"start":1799990000,"end":1800000100,"type":1002},
        {"start":1799990000,"end":1800000200,"type":1003}]}})",
     1002},
    {"an entry starting now runs", sdk::ZylSDKHttp::HttpCode::OK,
     R"({"code":0,"data":{"activities":[{"start":1800000000,"end":1800000000,"type":1001}]}})",
     1001},
    {"numbers are truncated", sdk::ZylSDKHttp::HttpCode::OK,
     R"({"code":0,"data":{"activities":[{"start":1799999999.9,"end":1800000000.5,"type":1001.7}]}})",
     1001},
    {"an entry with a text field is skipped", sdk::ZylSDKHttp::HttpCode::OK,
     R"({"code":0,"data":{"activities":[{"start":"0","end":1800000100,"type":5},
        {"start":0,"end":1800000100,"type":6}]}})",
     6},
    {"none runs", sdk::ZylSDKHttp::HttpCode::OK,
     R"({"code":0,"data":{"activities":[{"start":1800000001,"end":1800000100,"type":1001}]}})", 0},
    {"a refusal", sdk::ZylSDKHttp::HttpCode::OK,
     R"({"code":3,"data":{"activities":[{"start":0,"end":1900000000,"type":1001}]}})", 0},
    {"a failed exchange", sdk::ZylSDKHttp::HttpCode::TimeOut, "null", 0},
    {"not an object", sdk::ZylSDKHttp::HttpCode::OK, "[1,2]", 0},
};

// RunningActivity depends on nothing but its arguments, so these cases need no home screen or back
// end.
class ActivityReplyTest : public ::testing::TestWithParam<ActivityReply> {};

TEST_P(ActivityReplyTest, FindsTheRunningActivity) {
  const ActivityReply& c = GetParam();
  const auto running = ui::RunningActivity(c.code, sdk::Json::parse(c.body), kNowS);
  EXPECT_EQ(running ? running->type : 0, c.type);
}

INSTANTIATE_TEST_SUITE_P(Replies, ActivityReplyTest, ::testing::ValuesIn(kActivityReplies));

// ---- planting and the tree panel's actions

TEST_F(MainTest, ATapAnywhereOnAPlotWithSaplingsPlantsThere) {
  Player player;
  Stock(player, 2, 1);
  ASSERT_NE(Open(player), nullptr);
  // The tap below lands on whichever page is showing, so the test first makes sure that the strip
  // has turned to the plot with the sapling.
  ASSERT_EQ(main_->plantationActiveList[static_cast<size_t>(main_->indexCurrent)]->fruitType, 2);
  // The tutorial's line about planting comes first: after its second a tap closes it.
  ui::DialogUI* line = ui::GlobalUI::dialogUI();
  ASSERT_TRUE(line->node()->activeSelf());
  Step(1.1);
  line->HideUI();
  Step(0.1);
  // On the faded tree, above the tree base line.
  Down({-200, 100});
  Up({-200, 100});
  Replied();
  Replied();  // the ripening that the planting's reply asked for
  ui::PlantationUI* plot = Plot(2);
  EXPECT_TRUE(GlobalData::HasPlantTree(2));
  EXPECT_EQ(GlobalData::TreeCount(2), 0);
  EXPECT_TRUE(plot->treeUI->node()->activeSelf());
  EXPECT_FALSE(plot->plantTreeUI->node()->activeSelf());
  // The view must point at the very record that GlobalData holds for the planted tree, not at one
  // from before the planting.
  EXPECT_EQ(plot->treeUI->treeData, GlobalData::PlantTreeWithType(2));
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuidePlantTree"));
  // The grape's planting asks the tutorial's instant ripening while its swipe step is open.
  EXPECT_EQ(Logged(protocol::FastMature), 1);
  ExpectClientAgrees("planting");
}

TEST_F(MainTest, TheEditButtonOpensTheTreePanelWhoseActionsUpgradeAndAutoHarvest) {
  int32_t opened = 0;
  std::function<void()> upgrade;
  std::function<void()> autoPick;
  // Instead of opening a panel, the entry keeps the two actions it is given, so that the test can
  // run them later as the panel's buttons would.
  ui::HomeEntries::Get().openTreeInfo = [&](int32_t ft, std::function<void()> up,
                                            std::function<void()> pick) {
    opened = ft;
    upgrade = up;
    autoPick = pick;
  };
  Player player;
  player.set_gold(100'000);
  player.set_diamond(1'000);
  // A level 3 tree with its three fruits ripe, so that the upgrade has something to harvest first,
  // and already allowed to harvest by itself for the second action. Gold, diamonds and saplings
  // are there in plenty.
  protocol::PlantingTree* apple = Plant(player, 1, 3, kNow - 100'000);
  apple->set_can_auto_harvest(true);
  Stock(player, 1, 10);
  ASSERT_NE(Open(player), nullptr);
  ui::PlantationUI* plot = Plot(1);
  // A tap beside the edit button does nothing; on it the panel opens.
  const Vec2 edit = plot->editBT->anchoredPosition();
  Down(edit + Vec2{0, 80});
  Up(edit + Vec2{0, 80});
  EXPECT_EQ(opened, 0);
  Down(edit + Vec2{50, -50});
  Up(edit + Vec2{50, -50});
  ASSERT_EQ(opened, 1);
  Replied();
  // Counted only after all earlier requests are answered, so that the one harvest added below can
  // come from nothing but the upgrade.
  const size_t harvests = Harvests().size();
  upgrade();
  Replied();
  EXPECT_EQ(Harvests().size(), harvests + 1) << "the ripe fruits go first";
  EXPECT_EQ(Harvests().back().num(), 0);
  EXPECT_EQ(GlobalData::PlantTreeWithType(1)->level(), 4);
  EXPECT_TRUE(plot->treeUI->isUpgradeIng);
  // The level is already 4 when the reply is in, but the view is still animating. After 0.7 s that
  // has ended, and the tree has a fruit more and the scale of its new level.
  Step(0.7);
  EXPECT_FALSE(plot->treeUI->isUpgradeIng);
  EXPECT_EQ(plot->treeUI->fruitList.size(), 4u);
  EXPECT_FLOAT_EQ(plot->treeUI->treeTopRoot->localScale().x, ui::TreeUI::ScaleWithLevel(4));
  autoPick();
  Replied();
  EXPECT_EQ(Toast(), sdk::ZylString::Translate("kAutoPickTip"));
  ExpectClientAgrees("the tree panel's actions");
}

// ---- the tutorial's highlights

TEST_F(MainTest, TheTutorialsHighlightsSitOnTheirControls) {
  Player player = Pages(2);
  ASSERT_NE(Open(player), nullptr);
  // Positions and sizes are read from the nodes below to build the expected values, so the layout
  // has to be up to date first.
  stage().ui().Layout();
  ui::GuideMaskUI* mask = ui::GlobalUI::guideMaskUI();
  const float w = sdk::ZylScreen::widthTrue();
  const float h = sdk::ZylScreen::heightTrue();
  const float base = main_->offsetTree;
  struct Highlight {
    GuideType step;
    bool shown;
    Vec2 at;
    Vec2 size;
  };
  const Vec2 puzzle = sdk::ZylStatic::positionBase(main_->puzzleBT->node());
  const float side = main_->puzzleBT->node()->sizeDelta().x;
  const Vec2 fast = sdk::ZylStatic::positionBase(main_->fastBT->node());
  const float fastSide = main_->fastBT->node()->sizeDelta().x;
  // A button's highlight is a square centred half a side above the button's position. The two
  // swipe bands meet at the tree base line and together fill the screen: with h = 1600 and base =
  // -200 the lower one is 600 high around y = -500, from -800 to -200, and the upper one 1000 high
  // around y = 300, from -200 to 800.
  const Highlight highlights[] = {
      {GuideType::GuidePuzzleFirst, true, puzzle + Vec2{0, side / 2}, {side, side}},
      {GuideType::GuidePuzzleThird, true, puzzle + Vec2{0, side / 2}, {side, side}},
      {GuideType::GuidePlantTree, false, {}, {}},
      {GuideType::GuidePickFruit, true, Tree(1)->GuideFruitPos(), {200, 200}},
      {GuideType::GuideUpgradeTree, true, sdk::ZylStatic::positionBase(Plot(1)->editBT),
       Plot(1)->editBT->sizeDelta()},
      {GuideType::GuideSlideMove, true, {0, base - (h / 2 + base) / 2}, {w, h / 2 + base}},
      {GuideType::GuideSlidePick, true, {0, base + (h / 2 - base) / 2}, {w, h / 2 - base}},
      {GuideType::GuideTimeFast, true, fast + Vec2{0, fastSide / 2}, {fastSide, fastSide}},
  };
  for (const Highlight& hl : highlights) {
    // The mask is hidden before each step; otherwise the one left by the step before would still
    // be showing for GuidePlantTree, which must place none.
    mask->HideGuideMaskUI();
    main_->CheckGuideMaskUI(static_cast<int>(hl.step));
    EXPECT_EQ(mask->node()->activeSelf(), hl.shown) << game::GuideTypeName(hl.step);
    if (hl.shown) {
      EXPECT_EQ(mask->maskRect->anchoredPosition(), hl.at) << game::GuideTypeName(hl.step);
      EXPECT_EQ(mask->maskRect->sizeDelta(), hl.size) << game::GuideTypeName(hl.step);
    }
  }
  // The swipe steps move the hand across the band instead of pulsing it.
  main_->CheckGuideMaskUI(static_cast<int>(GuideType::GuideSlidePick));
  EXPECT_FALSE(mask->handUI->isScale);
  // The hand crosses from a third of the width left of the centre to a third right of it, at a
  // constant 180 units above the tree base line, which is inside the upper band.
  EXPECT_EQ(mask->handUI->pos1, (Vec2{-w / 3, base + 180}));
  EXPECT_EQ(mask->handUI->pos2, (Vec2{w / 3, base + 180}));
}

TEST_F(MainTest, TheTutorialCheckPlacesTheMaskForTheAwaitedAction) {
  Player player = Pages(1);
  (*player.mutable_client_setting())["GuidePuzzleSecond"] = 1;
  ASSERT_NE(Open(player), nullptr);
  ui::GuideMaskUI* mask = ui::GlobalUI::guideMaskUI();
  Step(1.0 / 60);
  EXPECT_FALSE(mask->node()->activeSelf()) << "no action awaited";
  // As long as no step is open the frame leaves the mask hidden. These two calls open the picking
  // step and close its line, after which the next frame places the mask over the fruit.
  ASSERT_TRUE(GameGuide::DoGuideProgress(GuideType::GuidePickFruit));
  GameGuide::FinishGuideDialog(GuideType::GuidePickFruit, false);
  Step(1.0 / 60);
  EXPECT_TRUE(mask->node()->activeSelf());
  EXPECT_EQ(mask->maskRect->anchoredPosition(), Tree(1)->GuideFruitPos());
  // A harvest reply of a single pick completes the step and offers the next.
  Tree(1)->fruitList[0]->DoRipe(false);
  Tree(1)->fruitNoneList.clear();
  // With false the pick applies to the fruits at the given position and not to the whole tree;
  // this is the single pick that the step waits for.
  Tree(1)->CheckPick(Tree(1)->GuideFruitPos(), false);
  Replied();
  EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuidePickFruit"));
  const auto& queue = GameGuide::guideDialogList();
  EXPECT_NE(std::find(queue.begin(), queue.end(), GuideType::GuideUpgradeTree), queue.end());
  Step(1.0 / 60);
  // The upgrade step is so far only queued with its line, and no action of it is awaited yet, so
  // the mask has to go.
  EXPECT_FALSE(mask->node()->activeSelf());
}

// ---- the clouds

TEST_F(MainTest, CloudsFillTheSkyOverEveryPageAndReenterFromTheLeft) {
  ASSERT_NE(Open(Pages(2)), nullptr);
  ui::CloudUIs* clouds = main_->cloudParent;
  EXPECT_EQ(clouds->plantCount, 2);
  // The sky band from 250 units over the tree base line to the top holds three rows.
  EXPECT_EQ(clouds->cloudList.size(), 6u);
  ui::CloudUI* cloud = clouds->cloudList.front();
  // With two pages the right limit is (2 + 0.5) * 750 = 1875 plus half the cloud's width. The
  // cloud is put 0.01 short of it, so that a single frame at speed 10 carries it over.
  cloud->UpdateCloudPos(2.5f * 750 + cloud->size.x / 2 - 0.01f, 500);
  cloud->moveSpeed = 10;
  Step(1.0 / 60);
  // Re-entry is at half a page left of the origin, -375, less half the cloud's width, so the cloud
  // starts just out of view. Its height stays as it was.
  EXPECT_FLOAT_EQ(cloud->node()->anchoredPosition().x, -375 - cloud->size.x / 2);
  EXPECT_FLOAT_EQ(cloud->node()->anchoredPosition().y, 500);
  // A rebuild for fewer pages keeps the clouds where they are.
  main_->UpdatePlantationUIs();
  EXPECT_EQ(clouds->cloudList.size(), 6u);
}

}  // namespace
}  // namespace home_test
