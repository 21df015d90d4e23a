#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "standin/servers/game_store.h"

namespace protocol {
class OpLogItem;
}

namespace standin {

// The game server's own checks of a player's operations before the rules run them, over one
// batch: a claim names a mail the server sent to that player, with that mail's attachments, or
// an ad reward it announced; and an operation is dated no earlier than the player's previous
// one and at most the allowance ahead of the server's clock.
class OperationAuthority {
 public:
  struct Refusal {
    int32_t code = 0;
    std::string msg;
  };

  // The result codes of a refusal: the rules' own codes for an unknown mail and for items that
  // cannot be granted (so the client shows the same text), and the protocol's refused time stamp.
  static constexpr int32_t kUnknownMail = 2019;
  static constexpr int32_t kBadItems = 2020;
  static constexpr int32_t kTimestampRefused = 10002;

  OperationAuthority(GameStore& store, uint32_t pid, int64_t lastTimestamp, int64_t nowMs,
                     int64_t allowanceMs);

  // nullopt when the rules may run the operation.
  std::optional<Refusal> Check(const protocol::OpLogItem& item);
  // The operation was accepted: its time and what it did to the player's mail are kept.
  void Accept(const protocol::OpLogItem& item);

  int64_t LastTimestamp() const { return lastTimestamp_; }
  const MailChanges& Changes() const { return changes_; }

 private:
  std::optional<Refusal> CheckClaim(const std::string& data);

  GameStore& store_;
  uint32_t pid_;
  int64_t lastTimestamp_;
  int64_t latestAllowed_;
  MailChanges changes_;
  std::set<int64_t> claimedMails_;
  std::set<uint64_t> claimedAdRewards_;
};

}  // namespace standin
