#include <google/protobuf/util/message_differencer.h>

#include "backend/http/http.h"
#include "game/puzzle/puzzle_manager.h"
#include "protocol/system.pb.h"
#include "tests/play/play_fixture.h"

namespace play_test {
namespace {

using backend::OpLogManager;
using game::GlobalData;
using game::PuzzleManager;
using protocol::Gs;
using road_test::DataService;

class SessionTest : public PlayFixture {
 protected:
  // Waits until every stored entry went up and the game server took it.
  void ExpectAllUploaded() {
    ASSERT_TRUE(RunUntil([&] {
      return DataService::DB().GetAllOpLog(pid_).empty() && OpLogManager::GetQueueLen() == 0 &&
             servers_.Game().Store().Player(pid_)->seqId == backend::Consts::SeqId();
    }));
  }

  Player ServerRecord() {
    Player player;
    EXPECT_TRUE(player.ParseFromString(servers_.Game().Store().Player(pid_)->record));
    return player;
  }

  // Posts one batch as the client's transport does, with the player's valid token.
  protocol::SyncOpLogBatchResp Upload(const std::vector<protocol::OpLogItem>& items) {
    protocol::SyncOpLogBatchReq batch;
    for (const protocol::OpLogItem& item : items) {
      *batch.add_log_logs() = item;
    }
    protocol::SyncOpLogBatchResp answer;
    backend::Error error = backend::Http::ReadAnswer(
        backend::Http::Post(batch.SerializeAsString(), 10, nullptr), answer);
    EXPECT_EQ(error.Code, 0) << error.Msg;
    return answer;
  }

  // The next operation after the server's last, with no check sum (the server then compares
  // none and decides by its replay alone).
  protocol::OpLogItem Crafted(int32_t msgId, const google::protobuf::Message& req,
                              uint32_t after = 1) {
    protocol::OpLogItem item;
    item.set_timestamp(deviceMs_.load());
    item.set_seq_id(servers_.Game().Store().Player(pid_)->seqId + after);
    item.set_code_version(static_cast<uint32_t>(backend::Config::GetInstance()->version));
    item.set_msg_id(msgId);
    item.set_data(req.SerializeAsString());
    return item;
  }

  void Plant(int32_t type) {
    protocol::PlantTreeReq req;
    req.set_type(type);
    auto planted = Ok(&Gs::PlantTree, req);
    GlobalData::UpdatePlantTree(planted.tree());
    GlobalData::UpdateAnyItem(planted.item());
  }
};

Player NewPlayer() {
  Player player;
  player.set_gold(150);
  auto& saplings = (*player.mutable_warehouse()->mutable_trees())[1];
  saplings.set_type(1);
  saplings.set_num(1);
  return player;
}

// A whole session driven through the senders as the screens would, each reply folded into the
// player state; then the sync thread uploads everything and the game server's replay of the
// same rules arrives at the same record.
TEST_F(SessionTest, PlantPickSowUpgradeBuyAndClaimReachTheServerWhichAgrees) {
  StartFromServer(NewPlayer());
  ASSERT_FALSE(HasFatalFailure());

  Plant(1);
  ExpectClientAgrees("planting");

  deviceMs_ += 60'000;  // a level-1 apple tree holds one ripe fruit
  protocol::PlantingTree* tree = GlobalData::PlantTreeWithType(1);
  GlobalData::PlantTreeBeforePick(*tree, 0);
  protocol::HarvestFruitsReq pick;
  pick.set_type(1);
  auto picked = Ok(&Gs::HarvestFruits, pick);
  for (const auto& planted : picked.tree()) {
    GlobalData::UpdatePlantTree(planted);
  }
  GlobalData::UpdateAnyItems(picked.items());
  EXPECT_GT(GlobalData::userData().gold(), 150);
  ExpectClientAgrees("picking");

  deviceMs_ += 1'000;
  SowAndWin(protocol::StartSowReq());
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(GlobalData::TreeCount(1), 1);
  ExpectClientAgrees("sowing");

  protocol::UpgradePlantingTreeReq upgrade;
  upgrade.set_type(1);
  auto upgraded = Ok(&Gs::UpgradePlantingTree, upgrade);
  GlobalData::UpdatePlantTree(upgraded.tree());
  GlobalData::UpdateAnyItems(upgraded.items());
  EXPECT_EQ(GlobalData::StarNow(), 2);
  ExpectClientAgrees("upgrading");

  protocol::GetStoreDataReq shop;
  shop.set_type(protocol::StoreCommon);
  GlobalData::UpdateStoreData(protocol::StoreCommon, Ok(&Gs::GetStoreData, shop));
  protocol::BuyFromStoreReq buy;
  buy.set_type(protocol::StoreCommon);
  buy.set_goods_id(2);
  buy.set_num(1);
  GlobalData::UpdateAnyItems(Ok(&Gs::BuyFromStore, buy).any_items());
  GlobalData::BuyProductSuccess(protocol::StoreCommon, 2, 1);
  EXPECT_EQ(GlobalData::userData().diamond(), 10);
  ExpectClientAgrees("buying");

  // The won puzzle completed the new player's sowing mission.
  protocol::GetMissionProgressReq missions;
  missions.set_type(game::MissionNewPlayer);
  auto progress = Ok(&Gs::GetMissionProgress, missions);
  EXPECT_EQ(progress.mission_progress().progress().at(game::MissionKeySow), 1);
  (*GlobalData::userData().mutable_missions())[game::MissionNewPlayer] =
      progress.mission_progress();
  protocol::GetMissionRewardReq claim;
  claim.set_type(game::MissionNewPlayer);
  claim.set_key(game::MissionKeySow);
  auto reward = Ok(&Gs::GetMissionReward, claim);
  ASSERT_EQ(reward.rewards_size(), 1);
  GlobalData::UpdateAnyItems(reward.rewards());
  ExpectClientAgrees("claiming");

  ExpectAllUploaded();
  ASSERT_FALSE(HasFatalFailure());
  std::vector<int32_t> ids;
  for (const standin::GameOp& op : servers_.Game().Store().Ops(pid_)) {
    // A board the greedy player would lose is started again: one start stands for them all.
    if (op.msgId != protocol::StartSow || ids.empty() || ids.back() != protocol::StartSow) {
      ids.push_back(op.msgId);
    }
  }
  const std::vector<int32_t> played{
      protocol::PlantTree,    protocol::HarvestFruits,       protocol::StartSow,
      protocol::FinishSow,    protocol::UpgradePlantingTree, protocol::GetStoreData,
      protocol::BuyFromStore, protocol::GetMissionProgress,  protocol::GetMissionReward};
  ASSERT_GE(ids.size(), played.size());
  EXPECT_EQ(std::vector<int32_t>(ids.end() - static_cast<std::ptrdiff_t>(played.size()), ids.end()),
            played);
  EXPECT_EQ(CountErrors(standin::GameServer::kCheckSumMismatch), 0);

  std::string difference;
  google::protobuf::util::MessageDifferencer differencer;
  differencer.ReportDifferencesToString(&difference);
  EXPECT_TRUE(differencer.Compare(ServerRecord(), Stored())) << difference;
}

// A chain the board refuses, sent straight to the game server after a puzzle started there.
TEST_F(SessionTest, TheGameServerRefusesAChainTheBoardRefuses) {
  StartFromServer(Player());
  ASSERT_FALSE(HasFatalFailure());
  const auto [started, winning] = StartWinnable(protocol::StartSowReq());
  ASSERT_FALSE(winning.empty());
  ExpectAllUploaded();
  ASSERT_FALSE(HasFatalFailure());
  const uint32_t before = servers_.Game().Store().Player(pid_)->seqId;

  // Three apart pieces: no board links them, whatever their types.
  const std::vector<Chain> tampered{{{0, 0}, {0, 1}, {5, 4}}};
  std::vector<uint64_t> seq(started.rand_seq().begin(), started.rand_seq().end());
  PuzzleManager::Start board = PuzzleManager::Create(6, 5, started.fruit_type(), seq,
                                                     {{}, GlobalData::StepCount(), nullptr});
  ASSERT_NE(board.manager, nullptr);
  EXPECT_FALSE(board.manager->DoPuzzleInfoList({board.manager->PuzzleInfoAt(0, 0),
                                                board.manager->PuzzleInfoAt(0, 1),
                                                board.manager->PuzzleInfoAt(5, 4)}));

  auto answer = Upload({Crafted(protocol::FinishSow, FinishRequest(tampered))});
  EXPECT_EQ(answer.code(), 2027) << answer.msg();
  EXPECT_EQ(answer.seq_id(), before);
  EXPECT_EQ(servers_.Game().Store().Player(pid_)->seqId, before);
  EXPECT_EQ(ServerRecord().warehouse().trees().count(1), 0u);

  // The same puzzle won with valid chains is still accepted.
  auto won = Upload({Crafted(protocol::FinishSow, FinishRequest(winning))});
  EXPECT_EQ(won.code(), 0) << won.msg();
  EXPECT_EQ(ServerRecord().warehouse().trees().at(1).num(), 1);
}

// Purchases the record cannot pay, sent straight to the game server: an upgrade priced in gold
// and a shop offer priced in diamonds; with the second in the same batch, the first refusal
// ends the batch and nothing of it is kept.
TEST_F(SessionTest, TheGameServerRefusesPurchasesWithoutTheirPrice) {
  Player poor;
  poor.set_gold(149);
  poor.set_diamond(19);
  StartFromServer(poor);
  ASSERT_FALSE(HasFatalFailure());
  const uint32_t before = servers_.Game().Store().Player(pid_)->seqId;

  protocol::UpgradeItemReq upgrade;  // the first price level costs 150 gold
  upgrade.set_type(1);
  protocol::BuyFromStoreReq buy;  // 20 diamonds
  buy.set_type(protocol::StoreCommon);
  buy.set_goods_id(4);
  buy.set_num(1);
  auto answer =
      Upload({Crafted(protocol::UpgradeItem, upgrade), Crafted(protocol::BuyFromStore, buy, 2)});
  EXPECT_EQ(answer.code(), 2001) << answer.msg();
  answer = Upload({Crafted(protocol::BuyFromStore, buy)});
  EXPECT_EQ(answer.code(), 2002) << answer.msg();

  EXPECT_EQ(servers_.Game().Store().Player(pid_)->seqId, before);
  const Player record = ServerRecord();
  EXPECT_EQ(record.gold(), 149);
  EXPECT_EQ(record.diamond(), 19);
  EXPECT_EQ(record.item_level().count(1), 0u);
}

}  // namespace
}  // namespace play_test
