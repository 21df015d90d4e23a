// The request catalogue through the senders, the gateway, a real store and the rule scripts:
// for each kind of fold one success and one refusal, with the busy overlay shown while the
// request waits and hidden by its reply, and the failure toast where the catalogue shows one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/data/email_state.h"
#include "game/request/global_request.h"
#include "game/state/email_info.h"
#include "game/state/global_data.h"
#include "platform/screen/text.h"
#include "protocol/system.pb.h"
#include "sdk/zyl_string.h"
#include "tests/gamestate/player_builders.h"
#include "tests/play/play_fixture.h"
#include "tests/ui/ui_stage.h"
#include "ui/framework/global_loading.h"
#include "ui/framework/global_tips.h"

namespace game {
namespace {

using game_test::Plant;
using game_test::Stock;
using protocol::Player;
using ui::GlobalLoading;
using ui::GlobalTips;

constexpr int64_t kNow = 1'800'000'000'000;
constexpr int64_t kDay = kNow / 1000 - kNow / 1000 % 86'400;

class CatalogueTest : public play_test::PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    holder_ = std::make_unique<ui_test::StageHolder>(*app_);
  }
  void TearDown() override {
    GlobalData::emailList().clear();
    holder_.reset();
    PlayFixture::TearDown();
  }

 public:
  // A callback that records the outcome and a copy of the response.
  template <class Resp>
  GlobalRequest::Callback<Resp> Keep() {
    ok_.reset();
    return [this](bool ok, const Resp& resp) {
      ok_ = ok;
      auto copy = std::make_shared<Resp>(resp);
      resp_ = copy;
    };
  }
  GlobalRequest::MailCallback KeepMail() {
    ok_.reset();
    return [this](bool ok) { ok_ = ok; };
  }
  template <class Resp>
  const Resp& Last() {
    static const Resp none;
    auto* resp = dynamic_cast<const Resp*>(resp_.get());
    return resp != nullptr ? *resp : none;
  }
  // Fetches the common store as the shop does before it sells.
  void FetchStore() {
    GlobalRequest::RequestStoreRefreshTime(protocol::StoreCommon,
                                           Keep<protocol::GetStoreDataResp>());
    ASSERT_TRUE(Answered());
    ASSERT_TRUE(*ok_);
  }
  // Runs frames until the last request has answered.
  bool Answered() {
    return RunUntil([this] { return ok_.has_value(); });
  }
  static std::string Toast() {
    return GlobalTips::tipLiteAnimate() ? GlobalTips::tips()->tipLiteText->text() : "";
  }

  std::optional<bool> ok_;
  std::shared_ptr<google::protobuf::Message> resp_;
  std::unique_ptr<ui_test::StageHolder> holder_;
};

struct Case {
  const char* name;
  std::function<void(Player&)> setUp;
  std::function<void(CatalogueTest&)> send;   // may run prerequisites first, then sends one
  const char* overlay;                        // the label shown while it waits; none: no overlay
  int32_t code;                               // the result: 0, or the rules' refusal
  bool toast;                                 // a refusal shows "Error" + code
  std::function<void(CatalogueTest&)> check;  // what the fold left in the player state
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

EmailInfo MailWithGold(int64_t id, int32_t gold) {
  protocol::Email email;
  email.set_id(id);
  email.set_send_timestamp(kNow / 1000);
  EmailInfo mail(email);
  if (gold > 0) {
    mail.data.objects.push_back({1, 1, 0, 0, gold});
  }
  return mail;
}

const Case kCases[] = {
    // Trees and items.
    {"pick fruit",
     [](Player& p) {
       p.set_gold(10);
       Plant(p, 1, 3, kNow - 50'000);
     },
     [](CatalogueTest& t) {
       GlobalData::PlantTreeBeforePick(*GlobalData::PlantTreeWithType(1), 0);
       GlobalRequest::RequestPickFruit(1, 0, t.Keep<protocol::HarvestFruitsResp>());
     },
     nullptr, 0, false,
     [](CatalogueTest& t) {
       EXPECT_GT(GlobalData::userData().gold(), 10);
       EXPECT_EQ(GlobalData::PlantTreeWithType(1)->last_fruit_mature_time(),
                 t.Last<protocol::HarvestFruitsResp>().tree(0).last_fruit_mature_time());
     }},
    {"pick fruit refused: no tree", [](Player& p) { p.set_gold(10); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestPickFruit(2, 1, t.Keep<protocol::HarvestFruitsResp>());
     },
     nullptr, 1004, false, [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().gold(), 10); }},
    {"offline income",
     [](Player& p) {
       auto* apple = Plant(p, 1, 2, kNow - 95'000);
       apple->set_can_auto_harvest(true);
       apple->set_auto_harvest_start_at(kNow - 95'000);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestOffline(t.Keep<protocol::GetOfflineIncomeResp>());
     },
     nullptr, 0, false,
     [](CatalogueTest& t) {
       EXPECT_EQ(t.Last<protocol::GetOfflineIncomeResp>().fruits_num().at(1), 5);
       EXPECT_GT(GlobalData::userData().gold(), 0);
     }},
    // The refresh blocks.
    {"refresh time",
     [](Player& p) {
       p.set_fast_time_times(2);
       (*p.mutable_last_op_at())["refresh"] = kDay - 86'400;
     },
     [](CatalogueTest& t) {
       GlobalData::nextRefreshTime() = -1;
       GlobalRequest::RequestRefreshTime(t.Keep<protocol::GetRefreshAtAndSyncDataResp>());
     },
     nullptr, 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::nextRefreshTime(), kDay + 86'400);
       EXPECT_EQ(GlobalData::userData().fast_time_times(), 0);
     }},
    {"store refresh", [](Player& p) { Plant(p, 1, 1, kNow); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestStoreRefreshTime(protocol::StoreCommon,
                                              t.Keep<protocol::GetStoreDataResp>());
     },
     nullptr, 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::storeRefreshTime()[protocol::StoreCommon], kDay + 86'400);
       EXPECT_GT(GlobalData::userData().stores().at(protocol::StoreCommon).items_size(), 0);
     }},
    {"store refresh refused: no such store", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestStoreRefreshTime(7, t.Keep<protocol::GetStoreDataResp>());
     },
     nullptr, 2012, true,
     [](CatalogueTest&) { EXPECT_FALSE(GlobalData::storeRefreshTime().contains(7)); }},
    {"missions",
     [](Player& p) {
       auto& daily = (*p.mutable_missions())[1];
       (*daily.mutable_progress())[1] = 4;
       daily.set_last_reset_at(kDay);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestMissionsList(1, t.Keep<protocol::GetMissionProgressResp>());
     },
     nullptr, 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::userData().missions().at(1).progress().at(1), 4);
       EXPECT_FALSE(GlobalData::missionModel().allMissionsData[1].empty());
       EXPECT_EQ(GlobalData::missionModel().missionRefreshTime[1], kDay + 86'400);
     }},
    {"missions refused: no such type", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestMissionsList(9, t.Keep<protocol::GetMissionProgressResp>());
     },
     nullptr, 2015, true,
     [](CatalogueTest&) { EXPECT_FALSE(GlobalData::userData().missions().contains(9)); }},
    {"fast time",
     [](Player& p) {
       Plant(p, 1, 2, kNow - 50'000);
       (*p.mutable_last_op_at())["refresh"] = kDay;
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestFastTime(false, false, t.Keep<protocol::FastTimeResp>());
     },
     "时间加速", 0, false,
     [](CatalogueTest&) {
       EXPECT_TRUE(GlobalData::IsFastTimeNow());
       EXPECT_EQ(GlobalData::PlantTreeWithType(1)->last_fruit_mature_time(),
                 GlobalData::userData().fast_time_at());
     }},
    {"fast time refused: already running",
     [](Player& p) {
       p.set_fast_time_at(kNow - 1000);
       (*p.mutable_last_op_at())["refresh"] = kDay;
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestFastTime(false, false, t.Keep<protocol::FastTimeResp>());
     },
     "时间加速", 2011, true,
     [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().fast_time_at(), kNow - 1000); }},
    // Plots.
    {"plant", [](Player& p) { Stock(p, 1, 2); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestPlantTree(1, t.Keep<protocol::PlantTreeResp>());
     },
     "种植树苗", 0, false,
     [](CatalogueTest&) {
       EXPECT_TRUE(GlobalData::HasPlantTree(1));
       EXPECT_EQ(GlobalData::TreeCount(1), 1);
     }},
    {"plant refused: no sapling", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestPlantTree(1, t.Keep<protocol::PlantTreeResp>());
     },
     "种植树苗", 1002, true, [](CatalogueTest&) { EXPECT_FALSE(GlobalData::HasPlantTree(1)); }},
    {"upgrade tree",
     [](Player& p) {
       p.set_gold(1000);
       Plant(p, 1, 1, kNow - 5000);
       Stock(p, 1, 3);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestUpgradePlantTree(1, t.Keep<protocol::UpgradePlantingTreeResp>());
     },
     "升级树苗", 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::StarNow(), 2);
       EXPECT_LT(GlobalData::userData().gold(), 1000);
     }},
    {"upgrade tree refused: no gold",
     [](Player& p) {
       Plant(p, 1, 1, kNow - 5000);
       Stock(p, 1, 3);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestUpgradePlantTree(1, t.Keep<protocol::UpgradePlantingTreeResp>());
     },
     "升级树苗", 2001, true, [](CatalogueTest&) { EXPECT_EQ(GlobalData::StarNow(), 1); }},
    {"upgrade effect", [](Player& p) { p.set_gold(1000); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestUpgradeEffect(1, t.Keep<protocol::UpgradeItemResp>());
     },
     "升级能力", 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::EffectLevelWithType(1), 1);
       EXPECT_LT(GlobalData::userData().gold(), 1000);
     }},
    {"upgrade effect refused: unknown", [](Player& p) { p.set_gold(1000); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestUpgradeEffect(42, t.Keep<protocol::UpgradeItemResp>());
     },
     "升级能力", 2023, true,
     [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().gold(), 1000); }},
    {"tutorial ripening",
     [](Player& p) {
       Plant(p, 1, 1, kNow);
       Plant(p, 2, 2, kNow);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestGuideFruitRipe(t.Keep<protocol::FastMatureResp>());
     },
     "教程快速成熟", 0, false,
     [](CatalogueTest&) {
       EXPECT_LT(GlobalData::PlantTreeWithType(2)->last_fruit_mature_time(), kNow);
     }},
    {"tutorial ripening refused: tutorial over",
     [](Player& p) {
       Plant(p, 2, 2, kNow);
       (*p.mutable_client_setting())["GuideSlideMove"] = 1;
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestGuideFruitRipe(t.Keep<protocol::FastMatureResp>());
     },
     "教程快速成熟", 2022, true,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::PlantTreeWithType(2)->last_fruit_mature_time(), kNow);
     }},
    {"unlock auto harvest",
     [](Player& p) {
       p.set_diamond(100);
       Plant(p, 1, 3, kNow);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestUnlockAutoPick(1, t.Keep<protocol::BuyAutoHarvestResp>());
     },
     "解锁自动收获", 0, false,
     [](CatalogueTest&) {
       EXPECT_TRUE(GlobalData::PlantTreeWithType(1)->can_auto_harvest());
       EXPECT_LT(GlobalData::userData().diamond(), 100);
     }},
    {"unlock auto harvest refused: level too low",
     [](Player& p) {
       p.set_diamond(100);
       Plant(p, 1, 1, kNow);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestUnlockAutoPick(1, t.Keep<protocol::BuyAutoHarvestResp>());
     },
     "解锁自动收获", 2007, true,
     [](CatalogueTest&) { EXPECT_FALSE(GlobalData::PlantTreeWithType(1)->can_auto_harvest()); }},
    {"start auto harvest", [](Player& p) { Plant(p, 2, 1, kNow)->set_can_auto_harvest(true); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestDoAutoPick(2, t.Keep<protocol::EnableAutoHarvestResp>());
     },
     "开始自动收获", 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::PlantTreeWithType(2)->auto_harvest_start_at(), kNow);
     }},
    {"start auto harvest refused: locked", [](Player& p) { Plant(p, 2, 1, kNow); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestDoAutoPick(2, t.Keep<protocol::EnableAutoHarvestResp>());
     },
     "开始自动收获", 2009, true,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::PlantTreeWithType(2)->auto_harvest_start_at(), 0);
     }},
    // Settings and the tutorial's completions.
    {"setting", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestGuideFinish("GuidePlantTree",
                                         t.Keep<protocol::SetClientSettingResp>());
     },
     "设置", 0, false,
     [](CatalogueTest&) { EXPECT_TRUE(GlobalData::IsGuideProgressFinish("GuidePlantTree")); }},
    {"setting refused: empty key", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestSetSetting("", 1, t.Keep<protocol::SetClientSettingResp>());
     },
     "设置", 2023, true,
     [](CatalogueTest&) { EXPECT_TRUE(GlobalData::userData().client_setting().empty()); }},
    // The shop.
    {"buy", [](Player& p) { p.set_diamond(25); },
     [](CatalogueTest& t) {
       t.FetchStore();
       const protocol::StoreItem goods = GlobalData::userData().stores().at(1).items(1);
       GlobalRequest::RequestBuyItem(protocol::StoreCommon, 1, 2, goods,
                                     t.Keep<protocol::BuyFromStoreResp>());
     },
     "购买商品", 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::userData().diamond(), 35);
       EXPECT_EQ(GlobalData::userData().stores().at(1).items(1).bought_times(), 1);
     }},
    {"buy refused: no such offer", [](Player& p) { p.set_diamond(25); },
     [](CatalogueTest& t) {
       t.FetchStore();
       GlobalRequest::RequestBuyItem(protocol::StoreCommon, 1, 99, protocol::StoreItem(),
                                     t.Keep<protocol::BuyFromStoreResp>());
     },
     "购买商品", 2013, true,
     [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().diamond(), 25); }},
    // Missions.
    {"mission reward",
     [](Player& p) {
       auto& daily = (*p.mutable_missions())[1];
       (*daily.mutable_progress())[1] = 4;
       daily.set_last_reset_at(kDay);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestMissionsList(1, t.Keep<protocol::GetMissionProgressResp>());
       ASSERT_TRUE(t.Answered());
       GlobalRequest::RequestMissionReward(1, 1, t.Keep<protocol::GetMissionRewardResp>());
     },
     "任务领奖", 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::userData().diamond(), 10);
       EXPECT_EQ(GlobalData::missionModel().allMissionsData[1][0].state, MissionState::MsReceived);
     }},
    {"mission reward refused: incomplete", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestMissionReward(1, 1, t.Keep<protocol::GetMissionRewardResp>());
     },
     "任务领奖", 2017, true,
     [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().diamond(), 0); }},
    {"rate reward", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestRateReward(t.Keep<protocol::GetVoteRewardResp>());
     },
     "评价", 0, false,
     [](CatalogueTest&) {
       EXPECT_TRUE(GlobalData::userData().voted());
       EXPECT_GT(GlobalData::userData().diamond(), 0);
     }},
    {"rate reward refused: already claimed", [](Player& p) { p.set_voted(true); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestRateReward(t.Keep<protocol::GetVoteRewardResp>());
     },
     "评价", 2021, true, [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().diamond(), 0); }},
    // The puzzle.
    {"start puzzle", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestStartPuzzle(0, 0, 0, t.Keep<protocol::StartSowResp>());
     },
     "开始育苗", 0, false,
     [](CatalogueTest& t) {
       EXPECT_EQ(GlobalData::EnergyNow(), GlobalData::EnergyMax() - 1);
       EXPECT_EQ(t.Last<protocol::StartSowResp>().rand_seq_size(), 32);
     }},
    {"start activity puzzle for diamonds", [](Player& p) { p.set_diamond(25); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestStartPuzzle(0, 1001, protocol::CurrencyDiamond,
                                         t.Keep<protocol::StartSowResp>());
     },
     "开始育苗", 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::ActivityTimesWithType(1001).diamond(), 1);
       EXPECT_EQ(GlobalData::ActivityTimesWithType(1001).free(), 0);
       EXPECT_LT(GlobalData::userData().diamond(), 25);
     }},
    {"start puzzle refused: no energy", [](Player& p) { p.set_energy_ts(kNow / 1000 + 3600); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestStartPuzzle(0, 0, 0, t.Keep<protocol::StartSowResp>());
     },
     "开始育苗", 2004, true,
     [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().energy_ts(), kNow / 1000 + 3600); }},
    {"more steps",
     [](Player& p) {
       p.set_diamond(15);
       p.add_rand_seq_for_sow(5);
     },
     [](CatalogueTest& t) {
       GlobalRequest::RequestAddPuzzleStep(false, t.Keep<protocol::AddStepResp>());
     },
     "增加步数", 0, false, [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().diamond(), 5); }},
    {"more steps refused: no puzzle", [](Player& p) { p.set_diamond(15); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestAddPuzzleStep(false, t.Keep<protocol::AddStepResp>());
     },
     "增加步数", 2026, true,
     [](CatalogueTest&) { EXPECT_EQ(GlobalData::userData().diamond(), 15); }},
    {"finish puzzle", [](Player&) {},
     [](CatalogueTest& t) {
       const auto chains = t.StartWinnable(protocol::StartSowReq()).second;
       ASSERT_FALSE(chains.empty());
       GlobalRequest::RequestFinishPuzzle(chains, t.Keep<protocol::FinishSowResp>());
     },
     "育苗成功", 0, false, [](CatalogueTest&) { EXPECT_EQ(GlobalData::TreeCount(1), 1); }},
    {"finish puzzle refused: no puzzle", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalRequest::RequestFinishPuzzle({{{0, 0}, {1, 0}, {2, 0}}},
                                          t.Keep<protocol::FinishSowResp>());
     },
     "育苗成功", 2026, true, [](CatalogueTest&) { EXPECT_EQ(GlobalData::TreeCount(1), 0); }},
    // Mail.
    {"claim mail", [](Player& p) { p.set_gold(5); },
     [](CatalogueTest& t) {
       GlobalData::emailList().push_back(MailWithGold(70, 50));
       GlobalRequest::RequestGetEmailAttach(GlobalData::emailList().back(),
                                            t.Keep<protocol::GetObjectResp>());
     },
     "领取邮件附件", 0, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::userData().gold(), 55);
       EXPECT_TRUE(GlobalData::emailList().empty());
       EXPECT_TRUE(backend::EmailState::IsEmailDrawn(70));
       EXPECT_TRUE(backend::EmailState::IsEmailRead(70));
     }},
    {"claim mail refused: nothing valid", [](Player& p) { p.set_gold(5); },
     [](CatalogueTest& t) {
       GlobalData::emailList().push_back(MailWithGold(71, 50));
       GlobalData::emailList().back().data.objects[0].type = 9;
       GlobalRequest::RequestGetEmailAttach(GlobalData::emailList().back(),
                                            t.Keep<protocol::GetObjectResp>());
     },
     "领取邮件附件", 2020, false,
     [](CatalogueTest&) {
       EXPECT_EQ(GlobalData::userData().gold(), 5);
       EXPECT_EQ(GlobalData::emailList().size(), 1u);
       EXPECT_FALSE(backend::EmailState::IsEmailDrawn(71));
     }},
    {"delete mail", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalData::emailList().push_back(MailWithGold(72, 0));
       GlobalRequest::RequestDeleteEmail(GlobalData::emailList().back(), t.KeepMail());
     },
     "请求删除邮件", 0, false,
     [](CatalogueTest&) {
       EXPECT_TRUE(GlobalData::emailList().empty());
       EXPECT_TRUE(backend::EmailState::IsEmailDeleted(72));
     }},
    {"delete mail refused: deleted before",
     [](Player& p) { (*p.mutable_client_setting())["unused"] = 0; },
     [](CatalogueTest& t) {
       GlobalData::emailList().push_back(MailWithGold(73, 0));
       GlobalRequest::RequestDeleteEmail(GlobalData::emailList().back(), t.KeepMail());
       ASSERT_TRUE(t.Answered());
       GlobalData::emailList().push_back(MailWithGold(73, 0));
       GlobalRequest::RequestDeleteEmail(GlobalData::emailList().back(), t.KeepMail());
     },
     "请求删除邮件", 2019, false,
     [](CatalogueTest&) { EXPECT_EQ(GlobalData::emailList().size(), 1u); }},
    {"mark mail read", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalData::emailList().push_back(MailWithGold(74, 0));
       GlobalRequest::RequestMarkEmailRead(GlobalData::emailList().back(), t.KeepMail());
     },
     "请求标记邮件为已读", 0, false,
     [](CatalogueTest&) {
       EXPECT_TRUE(GlobalData::emailList().back().read);
       EXPECT_TRUE(backend::EmailState::IsEmailRead(74));
     }},
    {"delete every read mail", [](Player&) {},
     [](CatalogueTest& t) {
       GlobalData::emailList().push_back(MailWithGold(75, 0));
       GlobalData::emailList().push_back(MailWithGold(76, 10));
       GlobalData::emailList().push_back(MailWithGold(77, 0));
       GlobalData::emailList()[0].read = true;
       GlobalData::emailList()[1].read = true;  // its gold is still to claim
       GlobalRequest::RequestDeleteAllEmail(t.KeepMail());
     },
     "请求删除所有邮件", 0, false,
     [](CatalogueTest&) {
       ASSERT_EQ(GlobalData::emailList().size(), 2u);
       EXPECT_EQ(GlobalData::emailList()[0].id, 76);
       EXPECT_TRUE(backend::EmailState::IsEmailDeleted(75));
       EXPECT_FALSE(backend::EmailState::IsEmailDeleted(77));
     }},
    // The rules refuse saplings on request: the game never asks for them.
    {"add saplings (test operation)", [](Player& p) { Stock(p, 2, 1); },
     [](CatalogueTest& t) {
       GlobalRequest::RequestAddTreeTest(2, 3, t.Keep<protocol::AddTreeResp>());
     },
     "获取树苗", 2030, true, [](CatalogueTest&) { EXPECT_EQ(GlobalData::TreeCount(2), 1); }},
    {"echo (test operation)", [](Player&) {},
     [](CatalogueTest& t) { GlobalRequest::RequestTest(t.Keep<protocol::EchoResp>()); }, nullptr, 0,
     false, [](CatalogueTest& t) { EXPECT_EQ(t.Last<protocol::EchoResp>().msg(), "123"); }},
};

class CatalogueCaseTest : public CatalogueTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CatalogueCaseTest, SendsFoldsAndReports) {
  const Case& c = GetParam();
  Player player;
  c.setUp(player);
  StartWith(player);
  const Player before = GlobalData::userData();
  c.send(*this);
  ASSERT_FALSE(HasFatalFailure());
  if (c.overlay != nullptr) {
    EXPECT_TRUE(GlobalLoading::isLoading(c.overlay));
    EXPECT_TRUE(GlobalLoading::loading()->loadingObj->activeSelf());
  } else {
    EXPECT_FALSE(GlobalLoading::isLoading());
  }
  ASSERT_TRUE(Answered());
  EXPECT_EQ(*ok_, c.code == 0);
  EXPECT_FALSE(GlobalLoading::isLoading());
  EXPECT_FALSE(GlobalLoading::loading()->loadingObj->activeSelf());
  const std::string key = "Error" + std::to_string(c.code);
  EXPECT_EQ(Toast(), c.toast ? sdk::ZylString::Translate(key) : "");
  if (c.code != 0) {
    // The refusal's own text is logged; the toast is the translated one.
    bool logged = false;
    for (const auto& m : log_.Messages()) {
      logged = logged || m.text.find("失败") != std::string::npos;
    }
    EXPECT_TRUE(logged);
  }
  c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, CatalogueCaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != 0; ++p) {
                             if (std::isalnum(static_cast<unsigned char>(*p))) {
                               name += *p;
                             }
                           }
                           return name;
                         });

TEST_F(CatalogueTest, AMailWithNothingToClaimSendsNothingAndNeverCallsBack) {
  StartWith(Player());
  EmailInfo plain = MailWithGold(80, 0);
  EmailInfo drawn = MailWithGold(81, 50);
  drawn.drawn = true;
  bool called = false;
  for (const EmailInfo* mail : {&plain, &drawn}) {
    GlobalRequest::RequestGetEmailAttach(
        *mail, [&called](bool, const protocol::GetObjectResp&) { called = true; });
    EXPECT_FALSE(GlobalLoading::isLoading());
  }
  GlobalRequest::RequestDeleteAllEmail([&called](bool) { called = true; });  // nothing read
  for (int i = 0; i < 20; ++i) {
    Frame();
  }
  EXPECT_FALSE(called);
  EXPECT_TRUE(QueuedSeqIds().empty());
}

// A refresh block's business error fails the operation although the back end succeeded, and
// the block's counters apply all the same.
TEST_F(CatalogueTest, ARefreshBlockErrorFailsTheOperationAfterTheBlockIsApplied) {
  struct GetErrorCase {
    const char* name;
    backend::Error error;
    bool withBlock;
    int32_t blockCode;
    int32_t expected;
    bool applied;
  };
  const GetErrorCase cases[] = {{"back end failure", {2011, "running"}, true, 5, 2011, false},
                                {"no block", {}, false, 0, 0, false},
                                {"block without error", {}, true, 0, 0, true},
                                {"block with error", {}, true, 5, 5, true}};
  for (const GetErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlobalData::userData().set_fast_time_times(3);
    protocol::GetRefreshAtAndSyncDataResp block;
    block.set_next_refresh_time(kDay + 86'400);
    block.mutable_fast_time()->set_used_times(1);
    if (c.blockCode != 0) {
      block.mutable_error()->set_code(c.blockCode);
      block.mutable_error()->set_msg("refused");
    }
    const backend::Error result = GlobalRequest::GetError(c.error, c.withBlock ? &block : nullptr,
                                                          RefreshSyncType::RefreshSyncFastTime);
    EXPECT_EQ(result.Code, c.expected);
    EXPECT_EQ(GlobalData::userData().fast_time_times(), c.applied ? 1 : 3);
  }
}

}  // namespace
}  // namespace game
