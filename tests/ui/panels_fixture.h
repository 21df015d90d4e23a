#pragma once
// The feature panels on the headless stage over the real back end: a store in a temporary folder,
// the committed rule scripts and the client's player state, with the panel registry on the
// stage's canvas. Requests run through the request catalogue as the game sends them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/node.h"
#include "protocol/gs.pb.h"
#include "tests/play/play_fixture.h"
#include "tests/ui/ui_stage.h"

namespace ui_test {

class PanelsFixture : public play_test::PlayFixture {
 protected:
  static constexpr int64_t kNow = 1'800'000'000'000;  // the fixture's clock, in ms

  void SetUp() override;
  void TearDown() override;

 public:
  // Starts the back end with the player and puts the panel registry on the canvas.
  void StartPanels(const protocol::Player& player);

  platform::Stage& stage() { return holder_->stage(); }
  // A frame of the game, with the frame time of the given length.
  void Frames(int count, double seconds = 1.0 / 60);
  // A tap on the node as the player would give it.
  void TapOn(platform::Node* node);
  // Runs frames until no request waits for its reply.
  bool Idle();
  // The requests of a message id that the store logged, decoded, in the order sent.
  template <class Req>
  std::vector<Req> Sent(int32_t msgId) {
    std::vector<Req> list;
    for (const auto& entry : road_test::DataService::DB().GetAllOpLog(pid_)) {
      if (entry.MsgId == msgId) {
        Req req;
        EXPECT_TRUE(req.ParseFromString(entry.Data));
        list.push_back(req);
      }
    }
    return list;
  }
  // The toast's text while it shows, else "".
  static std::string Toast();
  // Whether the busy overlay holds the label.
  static bool Waiting(const std::string& label);
  // Whether the node and every parent are active.
  static bool Shown(const platform::Node* node);

 private:
  std::unique_ptr<StageHolder> holder_;
};

}  // namespace ui_test
