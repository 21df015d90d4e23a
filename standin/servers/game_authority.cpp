/*
 * Screens a batch of operations before the rules run them. Check only reads state and gives a
 * refusal or nullopt; Accept, meant for an operation that went through, moves the earliest allowed
 * time on and records claims and deletions. The store is only queried here and the changes pile up
 * in memory, so the two claimed sets are what stops a second claim of the same thing within the
 * batch.
 */
#include "standin/servers/game_authority.h"

#include "protocol/gs.pb.h"
#include "protocol/system.pb.h"
#include "standin/servers/game_mail.h"

namespace standin {
namespace {

constexpr uint32_t kClaimMail = 0;      // GetObjectEmail
constexpr uint32_t kClaimAdReward = 6;  // the notice type that announced the reward

// Compares position by position, so the same objects in another order do not match, and an empty
// claim matches only a mail without attachments.
bool SameObjects(const protocol::GetObjectReq& claim, const std::vector<MailObject>& objects) {
  if (claim.items_size() != static_cast<int>(objects.size())) {
    return false;
  }
  for (int i = 0; i < claim.items_size(); ++i) {
    const protocol::GetObjectItem& item = claim.items(i);
    // The values are positional and must follow MailObject's member order.
    const MailObject claimed{item.type(), item.subtype(), item.quality(), item.level(), item.num()};
    if (!(claimed == objects[static_cast<size_t>(i)])) {
      return false;
    }
  }
  return true;
}

}  // namespace

OperationAuthority::OperationAuthority(GameStore& store, uint32_t pid, int64_t lastTimestamp,
                                       int64_t nowMs, int64_t allowanceMs)
    : store_(store),
      pid_(pid),
      lastTimestamp_(lastTimestamp),
      latestAllowed_(nowMs + allowanceMs) {}

// Both ends of the time range are allowed. With a last time of 1000, a clock of 5000 and an
// allowance of 300, times 1000 to 5300 pass, while 999 and 5301 are refused.
std::optional<OperationAuthority::Refusal> OperationAuthority::Check(
    const protocol::OpLogItem& item) {
  const std::string seq = std::to_string(item.seq_id());
  if (item.timestamp() < lastTimestamp_) {
    return Refusal{kTimestampRefused, "operation " + seq + " is dated before the previous one"};
  }
  if (item.timestamp() > latestAllowed_) {
    return Refusal{kTimestampRefused, "operation " + seq + " is dated ahead of the server"};
  }
  if (item.msg_id() == protocol::GetObject) {
    return CheckClaim(item.data());
  }
  return std::nullopt;
}

std::optional<OperationAuthority::Refusal> OperationAuthority::CheckClaim(const std::string& data) {
  protocol::GetObjectReq claim;
  if (!claim.ParseFromString(data)) {
    return std::nullopt;  // the rules refuse what does not decode
  }
  const std::string id = std::to_string(claim.id());
  if (claim.type() == kClaimAdReward) {
    const auto task = static_cast<uint64_t>(claim.id());
    if (claimedAdRewards_.count(task) != 0 || !store_.AdRewardOpen(pid_, task)) {
      return Refusal{kUnknownMail, "no open ad reward " + id};
    }
    return std::nullopt;
  }
  if (claim.type() != kClaimMail) {
    return std::nullopt;  // the rules know no other claim
  }
  std::optional<SentMail> mail = store_.Mail(pid_, claim.id());
  if (!mail || mail->claimed || mail->deleted || claimedMails_.count(claim.id()) != 0) {
    return Refusal{kUnknownMail, "no open mail " + id};
  }
  // The attachments to compare with come from the stored content, so content that cannot be read
  // also ends as kBadItems.
  std::optional<std::vector<MailObject>> objects = MailObjects(mail->content);
  if (!objects || !SameObjects(claim, *objects)) {
    return Refusal{kBadItems, "mail " + id + " has other attachments"};
  }
  return std::nullopt;
}

// Call it in batch order and only after Check let the operation through: the time is taken over as
// it is and could otherwise move backwards.
void OperationAuthority::Accept(const protocol::OpLogItem& item) {
  lastTimestamp_ = item.timestamp();
  if (item.msg_id() == protocol::GetObject) {
    protocol::GetObjectReq claim;
    if (!claim.ParseFromString(item.data())) {
      return;
    }
    if (claim.type() == kClaimMail) {
      claimedMails_.insert(claim.id());
      changes_.claimedMails.push_back(claim.id());
    } else if (claim.type() == kClaimAdReward) {
      claimedAdRewards_.insert(static_cast<uint64_t>(claim.id()));
      changes_.claimedAdRewards.push_back(static_cast<uint64_t>(claim.id()));
    }
  } else if (item.msg_id() == protocol::DeleteEmail) {
    protocol::DeleteEmailReq deletion;
    if (deletion.ParseFromString(item.data())) {
      changes_.deletedMails.insert(changes_.deletedMails.end(), deletion.email_ids().begin(),
                                   deletion.email_ids().end());
    }
  }
}

}  // namespace standin
