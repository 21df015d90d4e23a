#include "tests/play/play_fixture.h"

#include <google/protobuf/util/message_differencer.h>

#include <algorithm>
#include <functional>

#include "game/puzzle/puzzle_manager.h"

namespace play_test {

using game::GlobalData;
using game::PuzzleManager;
using game::RefreshSyncType;
using road_test::DataService;

Player ClientPart(const Player& player, std::optional<int32_t> missionType) {
  Player part;
  part.set_gold(player.gold());
  part.set_diamond(player.diamond());
  part.set_buy_energy(player.buy_energy());
  part.set_energy_ts(player.energy_ts());
  *part.mutable_planting_trees() = player.planting_trees();
  // An empty warehouse and none hold the same saplings, and an activity counter created empty
  // counts as much as a missing one: the client creates both on reading.
  if (player.warehouse().trees_size() > 0) {
    *part.mutable_warehouse() = player.warehouse();
  }
  *part.mutable_item_level() = player.item_level();
  part.set_fast_time_at(player.fast_time_at());
  part.set_fast_time_times(player.fast_time_times());
  part.set_fast_time_times_free(player.fast_time_times_free());
  *part.mutable_stores() = player.stores();
  for (const auto& [type, times] : player.activities_times()) {
    if (times.free() != 0 || times.ads() != 0 || times.diamond() != 0) {
      (*part.mutable_activities_times())[type] = times;
    }
  }
  *part.mutable_client_setting() = player.client_setting();
  part.set_voted(player.voted());
  if (missionType && player.missions().contains(*missionType)) {
    (*part.mutable_missions())[*missionType] = player.missions().at(*missionType);
  }
  return part;
}

namespace {

// The longest chain from `path`'s last piece, at most five pieces, into best.
void Extend(const PuzzleManager& board, Chain& path, Chain& best) {
  if (path.size() >= 3 && path.size() > best.size()) {
    best = path;
  }
  if (path.size() == 5) {
    return;
  }
  const auto [x, y] = path.back();
  const int32_t type = board.PuzzleInfoAt(x, y)->puzzleType;
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dy = -1; dy <= 1; ++dy) {
      const std::pair<int32_t, int32_t> next{x + dx, y + dy};
      auto piece = board.PuzzleInfoAt(next.first, next.second);
      if (!piece || piece->puzzleType != type ||
          std::find(path.begin(), path.end(), next) != path.end()) {
        continue;
      }
      path.push_back(next);
      Extend(board, path, best);
      path.pop_back();
    }
  }
}

}  // namespace

std::vector<Chain> SolveSow(const std::vector<uint64_t>& randSeq, int32_t fruitType) {
  const auto config = backend::Config::GetInstance();
  std::vector<double> goals;
  if (config && config->fruitGoalsDic.contains(fruitType)) {
    goals = config->fruitGoalsDic.at(fruitType).fruitGoalslist;
  }
  PuzzleManager::Start start =
      PuzzleManager::Create(6, 5, fruitType, randSeq, {goals, GlobalData::StepCount(), nullptr});
  if (!start.manager) {
    return {};
  }
  PuzzleManager& board = *start.manager;
  std::vector<Chain> chains;
  while (!board.isFinish() && board.stepCount() > 0) {
    Chain wanted;
    Chain any;
    for (int32_t x = 0; x < board.x(); ++x) {
      for (int32_t y = 0; y < board.y(); ++y) {
        const auto type = static_cast<size_t>(board.PuzzleInfoAt(x, y)->puzzleType);
        Chain path{{x, y}};
        Extend(board, path, board.puzzleGoalsList()[type] < board.goals()[type] ? wanted : any);
      }
    }
    const Chain& chain = wanted.empty() ? any : wanted;
    if (chain.empty()) {
      break;
    }
    PuzzleManager::PieceList pieces;
    for (const auto& [x, y] : chain) {
      pieces.push_back(board.PuzzleInfoAt(x, y));
    }
    if (!board.DoPuzzleInfoList(pieces)) {
      return {};
    }
    chains.push_back(chain);
  }
  return board.isFinish() ? chains : std::vector<Chain>{};
}

protocol::FinishSowReq FinishRequest(const std::vector<Chain>& chains) {
  protocol::FinishSowReq req;
  for (const Chain& chain : chains) {
    auto* operation = req.add_operations();
    for (const auto& [x, y] : chain) {
      auto* point = operation->add_points();
      point->set_x(x);
      point->set_y(y);
    }
  }
  return req;
}

void PlayFixture::TearDown() {
  GlobalData::InitFromServer(Player());
  RoadFixture::TearDown();
}

void PlayFixture::StartWith(const Player& player) {
  StartBackend();
  LoadLocal(player);
  GlobalData::InitFromServer(player);
}

void PlayFixture::StartFromServer(const Player& player) {
  StartServers();
  standin::GamePlayer seeded;
  seeded.record = player.SerializeAsString();
  seeded.seqId = player.seq_id();
  ASSERT_TRUE(servers_.Game().Store().Commit(pid_, seeded, {}));
  StartBackend();
  std::optional<backend::UserDataResp> loaded;
  app_->Tasks().Start(backend::UserData::UserDataReq(
      true, [&](const backend::UserDataResp& resp) { loaded = resp; },
      [](int32_t code, const std::string& msg) { FAIL() << code << " " << msg; }));
  ASSERT_TRUE(RunUntil([&] { return loaded.has_value(); }));
  GlobalData::InitFromServer(Stored());
  // The load's own entries go up first.
  ASSERT_TRUE(RunUntil([&] {
    return backend::OpLogManager::GetQueueLen() == 0 && DataService::DB().GetAllOpLog(pid_).empty();
  }));
}

Player PlayFixture::Stored() {
  Player player;
  auto row = DataService::DB().GetPlayer(pid_);
  EXPECT_TRUE(row.has_value());
  if (row) {
    EXPECT_TRUE(player.ParseFromString(row->Data));
  }
  return player;
}

void PlayFixture::ExpectClientAgrees(const char* after, std::optional<int32_t> missionType) {
  std::string difference;
  google::protobuf::util::MessageDifferencer differencer;
  differencer.ReportDifferencesToString(&difference);
  EXPECT_TRUE(differencer.Compare(ClientPart(Stored(), missionType),
                                  ClientPart(GlobalData::userData(), missionType)))
      << "after " << after << ": " << difference;
}

std::pair<protocol::StartSowResp, std::vector<Chain>> PlayFixture::StartWinnable(
    const protocol::StartSowReq& start) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    auto started = Ok(&protocol::Gs::StartSow, start);
    GlobalData::UpdateAnyItems(started.items());
    if (started.has_refresh_sync()) {
      GlobalData::UpdateRefreshSync(started.refresh_sync(), RefreshSyncType::RefreshSyncActivity);
    }
    std::vector<uint64_t> seq(started.rand_seq().begin(), started.rand_seq().end());
    std::vector<Chain> chains = SolveSow(seq, started.fruit_type());
    if (!chains.empty()) {
      return {started, chains};
    }
  }
  ADD_FAILURE() << "the greedy player lost every board";
  return {};
}

void PlayFixture::SowAndWin(const protocol::StartSowReq& start) {
  const std::vector<Chain> chains = StartWinnable(start).second;
  ASSERT_FALSE(chains.empty());
  auto finished = Ok(&protocol::Gs::FinishSow, FinishRequest(chains));
  ASSERT_FALSE(finished.items().empty());
  GlobalData::UpdateAnyItems(finished.items());
}

}  // namespace play_test
