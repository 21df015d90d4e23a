#pragma once

#include <cstdint>
#include <optional>

#include "standin/servers/services_reply.h"
#include "standin/servers/services_store.h"

namespace standin {

// The account a call acts for: the "Uid" header with the token in "Authorization", both as
// this server issued them. nullopt after answering code 3.
std::optional<uint32_t> Authenticate(const HttpRequest& req, HttpResponse& res,
                                     ServicesStore& store);

// The guest account of a link form ("guestID" and "token" in the body). nullopt after answering
// code 3 (bad token) or 105 (not a guest).
std::optional<Account> LinkedGuest(const Json& body, HttpResponse& res, ServicesStore& store);

// "user_id", "player_id" and a fresh "token" of the account.
Json LoginData(ServicesStore& store, const Account& account);

}  // namespace standin
