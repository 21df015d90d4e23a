#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "game/state/global_data.h"
#include "protocol/gs.pb.h"
#include "tests/road/road_fixture.h"

namespace play_test {

using protocol::Player;

// What of the record the client keeps in its working copy; the missions of the given type only
// once the client fetched them (progress reaches the client as posts until then).
Player ClientPart(const Player& player, std::optional<int32_t> missionType = std::nullopt);

// One accepted chain of a sowing board: (column, row) in drawing order.
using Chain = std::vector<std::pair<int32_t, int32_t>>;

// Plays the board of a puzzle start greedily on the client's own board model: each step the
// longest chain (up to five pieces) of a type whose goal is still open, else of any type.
// Empty when the board could not be won.
std::vector<Chain> SolveSow(const std::vector<uint64_t>& randSeq, int32_t fruitType);

protocol::FinishSowReq FinishRequest(const std::vector<Chain>& chains);

// The back end over a real store in a temporary folder and the committed rule scripts, with
// the client's player state beside it; the stand-in servers on demand.
class PlayFixture : public road_test::RoadFixture {
 protected:
  void TearDown() override;

 public:
  // Sends one request through the local-first sender and runs frames until its answer.
  template <typename Req, typename Resp>
  backend::CommonResp<Resp> Send(void (*sender)(Req, protocol::Gs::Callback<Resp>),
                                 const Req& req) {
    std::optional<backend::CommonResp<Resp>> result;
    sender(req, [&result](backend::CommonResp<Resp> resp) { result = std::move(resp); });
    EXPECT_TRUE(RunUntil([&result] { return result.has_value(); }));
    return result.value_or(backend::CommonResp<Resp>{});
  }

  // Send that must succeed; the filled reply.
  template <typename Req, typename Resp>
  Resp Ok(void (*sender)(Req, protocol::Gs::Callback<Resp>), const Req& req) {
    backend::CommonResp<Resp> result = Send(sender, req);
    EXPECT_EQ(result.Error.Code, 0) << req.GetTypeName() << ": " << result.Error.Msg;
    return result.Resp ? *result.Resp : Resp();
  }

  // Starts the back end with the player in the store and in the client's working copy.
  void StartWith(const Player& player);
  // The stand-in servers hold the player; the client logs in and takes it from them.
  void StartFromServer(const Player& player);

  // The player record in the client's store.
  Player Stored();
  // The stored record and the client's working copy hold the same farm.
  void ExpectClientAgrees(const char* after, std::optional<int32_t> missionType = std::nullopt);

  // Starts puzzles, folding each reply, until the greedy player can win one (it loses a few
  // boards); that start's reply and its winning chains.
  std::pair<protocol::StartSowResp, std::vector<Chain>> StartWinnable(
      const protocol::StartSowReq& start);
  // Starts a puzzle, wins it on the client's board model and folds both replies.
  void SowAndWin(const protocol::StartSowReq& start);
};

}  // namespace play_test
