/*
 * Guards for calls that act for an account. Authenticate checks a request's headers and
 * LinkedGuest the guest fields of a body, both through the store's CheckToken. On failure each has
 * already written the reply, so the caller just returns. LoginData builds the data of a login
 * reply and issues a new token at each call.
 */
#include "standin/servers/services_auth.h"

#include "standin/servers/http_router.h"

#include <charconv>

namespace standin {

std::optional<uint32_t> Authenticate(const HttpRequest& req, HttpResponse& res,
                                     ServicesStore& store) {
  const std::string token = req.Header("Authorization");
  const std::string uid = req.Header("Uid");
  uint32_t userId = 0;
  const auto [end, error] = std::from_chars(uid.data(), uid.data() + uid.size(), userId);
  // from_chars may stop early: "12ab" gives 12 with end short of the text, so the whole header
  // must be consumed.
  if (error != std::errc() || end != uid.data() + uid.size() || !store.CheckToken(userId, token)) {
    Reply(res, kAuthFail);
    return std::nullopt;
  }
  return userId;
}

std::optional<Account> LinkedGuest(const Json& body, HttpResponse& res, ServicesStore& store) {
  auto guestId = IntField(body, "guestID");
  auto token = TextField(body, "token");
  if (!guestId || !token || *guestId <= 0 || *guestId > UINT32_MAX ||
      !store.CheckToken(static_cast<uint32_t>(*guestId), *token)) {
    Reply(res, kAuthFail);
    return std::nullopt;
  }
  auto account = store.FindAccount(static_cast<uint32_t>(*guestId));
  if (!account || !account->isGuest) {
    Reply(res, kNotGuest);
    return std::nullopt;
  }
  return account;
}

Json LoginData(ServicesStore& store, const Account& account) {
  Json data = Json::object();
  data["user_id"] = account.userId;
  data["player_id"] = account.playerId;
  data["token"] = store.IssueToken(account.userId);
  return data;
}

}  // namespace standin
