// The services of a logged-in player: the gateway, activities, news, gift codes, sensitive
// words, referrals, ranks and names; and the short links.
#include "standin/servers/http_router.h"

#include "standin/servers/services_auth.h"
#include "standin/servers/services_routes.h"

namespace standin {
namespace {

// A list entry for one account. "id" is the player id as text and "userId" the account id as a
// number; picture, level and score are fixed at 0.
Json RankElement(const Account& account) {
  Json element = Json::object();
  element["name"] = account.name;
  element["headImage"] = 0;
  element["level"] = 0;
  element["id"] = std::to_string(account.playerId);
  element["score"] = 0;
  element["userId"] = account.userId;
  return element;
}

// Registers a GET that needs a logged-in account.
template <typename Handler>
void AuthedGet(HttpRouter& server, ServicesStore& store, const std::string& path, Handler handler) {
  // The registered lambda outlives this call, so it holds a pointer to the store and a copy of
  // handler. The store must live as long as the routes.
  auto* s = &store;
  server.Get(path, [s, handler](const HttpRequest& req, HttpResponse& res) {
    // On nullopt the code 3 reply is already written, so nothing more is sent here.
    if (auto uid = Authenticate(req, res, *s)) {
      handler(*uid, req, res);
    }
  });
}

// Registers a POST that needs a logged-in account and a JSON object as its body. The login is
// checked first, so a bad token answers code 3 even when the body is broken too.
template <typename Handler>
void AuthedPost(HttpRouter& server, ServicesStore& store, const std::string& path,
                Handler handler) {
  auto* s = &store;
  server.Post(path, [s, handler](const HttpRequest& req, HttpResponse& res) {
    auto uid = Authenticate(req, res, *s);
    if (!uid) {
      return;
    }
    // An empty result means BodyObject has already answered kParamError.
    if (auto body = BodyObject(req, res)) {
      handler(*uid, *body, res);
    }
  });
}

}  // namespace

// Handlers capture the store by pointer and options by value: options may go away after this call,
// the store may not. The API paths sit under api, the two short-link paths at the root.
void RegisterFeatureRoutes(HttpRouter& server, ServicesStore& store, const std::string& api,
                           const ServicesOptions& options) {
  auto* s = &store;
  // The bare API path answers without a login.
  server.Get(api, [](const HttpRequest&, HttpResponse& res) { Reply(res, kOk); });
  AuthedGet(
      server, store, api + "/serverinfo",
      [options](uint32_t, const HttpRequest& req, HttpResponse& res) {
        if (req.Param("server_type") != "gateway") {
          return Reply(res, kParamError);
        }
        Reply(res, kOk, Json{{"address", options.gatewayHost}, {"port", options.gatewayPort}});
      });
  AuthedGet(server, store, api + "/qqinfo",
            [options](uint32_t, const HttpRequest&, HttpResponse& res) {
              // webBase is joined directly to "documents/", so it must end with a slash.
              Reply(res, kOk,
                    Json{{"joinIosUrl", options.webBase + "documents/group.html?os=ios"},
                         {"joinAndroidUrl", options.webBase + "documents/group.html?os=android"}});
            });
  AuthedGet(server, store, api + "/reward/status",
            [](uint32_t, const HttpRequest&, HttpResponse& res) {
              Reply(res, kOk, Json{{"status", 0}});
            });
  AuthedGet(server, store, api + "/activities",
            [s](uint32_t, const HttpRequest&, HttpResponse& res) {
              Json list = Json::array();
              for (const auto& a : s->Activities()) {
                list.push_back(Json{{"start", a.start}, {"end", a.end}, {"type", a.type}});
              }
              Reply(res, kOk, Json{{"activities", list}});
            });
  AuthedGet(server, store, api + "/news", [s](uint32_t, const HttpRequest&, HttpResponse& res) {
    Json list = Json::array();
    for (const auto& n : s->AllNews()) {
      list.push_back(Json{{"id", n.id},
                          {"createAt", n.createAt},
                          {"startAt", n.startAt},
                          {"endAt", n.endAt},
                          {"type", n.type},
                          {"title", n.title},
                          {"content", n.content}});
    }
    Reply(res, kOk, Json{{"news", list}});
  });
  AuthedPost(server, store, api + "/cdkey/exchange",
             [s, options](uint32_t uid, const Json& body, HttpResponse& res) {
               // A missing key, one that is not a string and one over 64 bytes are all parameter
               // errors.
               auto cdkey = TextField(body, "cdkey", 64);
               if (!cdkey) {
                 return Reply(res, kParamError);
               }
               std::string gift;
               // The use is recorded before the gift is sent. A repeat by the same account then
               // gets 137, so the gift goes out at most once.
               const int32_t code = s->ExchangeCDKey(uid, *cdkey, &gift);
               // A refusal (136 or 137) is passed on as it is; a key without a gift ends here with
               // kOk.
               if (code != kOk || gift.empty()) {
                 return Reply(res, code);
               }
               auto account = s->FindAccount(uid);
               // sendGift takes the player id, not the account id: account 10001 is player
               // 1010001. A sendGift that is not set counts as not sent.
               const bool sent =
                   account && options.sendGift && options.sendGift(account->playerId, gift);
               Reply(res, sent ? kOk : kUnknown);
             });
  AuthedGet(server, store, api + "/sswords", [s](uint32_t, const HttpRequest&, HttpResponse& res) {
    Reply(res, kOk, Json(s->SensitiveWords()));
  });
  AuthedGet(server, store, api + "/promotion/promoter",
            [s](uint32_t uid, const HttpRequest&, HttpResponse& res) {
              Reply(res, kOk, Json{{"promoter", s->Promoter(uid)}});
            });
  AuthedPost(server, store, api + "/promotion/bind",
             [s](uint32_t uid, const Json& body, HttpResponse& res) {
               auto promoter = IntField(body, "promoter");
               // The range is checked while the value still has 64 bits: 4294967297 would become 1
               // in the cast below.
               if (!promoter || *promoter <= 0 || *promoter > UINT32_MAX) {
                 return Reply(res, kParamError);
               }
               // BindPromoter returns the reply code itself.
               Reply(res, s->BindPromoter(uid, static_cast<uint32_t>(*promoter)));
             });
  AuthedGet(server, store, api + "/promotions",
            [s](uint32_t uid, const HttpRequest&, HttpResponse& res) {
              Json list = Json::array();
              for (const auto& account : s->Invitees(uid)) {
                list.push_back(RankElement(account));
              }
              Reply(res, kOk, Json{{"passives", list}});
            });
  AuthedGet(server, store, api + "/promotion/share/count",
            [s](uint32_t uid, const HttpRequest&, HttpResponse& res) {
              Reply(res, kOk, Json{{"count", s->ShareClicks(uid)}});
            });
  AuthedGet(server, store, api + "/promotion/rewarded/count",
            [s](uint32_t uid, const HttpRequest&, HttpResponse& res) {
              Reply(res, kOk, Json{{"count", s->RewardedCount(uid)}});
            });
  AuthedGet(
      server, store, api + "/achievement",
      [](uint32_t, const HttpRequest&, HttpResponse& res) { Reply(res, kOk, Json::object()); });
  // A ranking of one: the caller is the sole item, has rank 1 and is its own neighbour on both
  // sides.
  AuthedGet(server, store, api + "/rank", [s](uint32_t uid, const HttpRequest&, HttpResponse& res) {
    auto account = s->FindAccount(uid);
    if (!account) {
      return Reply(res, kUserNotExist);
    }
    const Json me = RankElement(*account);
    Reply(res, kOk,
          Json{{"items", Json::array({me})}, {"myRank", 1}, {"before", me}, {"after", me}});
  });
  AuthedGet(server, store, api + "/rename",
            [s](uint32_t uid, const HttpRequest& req, HttpResponse& res) {
              const std::string name = req.Param("name");
              // size() counts bytes, so a name of three-byte UTF-8 characters can have at most 21
              // of them.
              if (name.empty() || name.size() > 64) {
                return Reply(res, kParamError);
              }
              // SetName fails on the UNIQUE name column when another account has the name.
              Reply(res, s->SetName(uid, name) ? kOk : kNameExist);
            });

  // Short links on the web host.
  server.Get("/d/action/shorten", [s](const HttpRequest& req, HttpResponse& res) {
    const std::string url = req.Param("url");
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web || url.size() > 2048) {
      return Reply(res, kParamError);
    }
    const std::string code = s->Shorten(url);
    if (code.empty()) {
      return Reply(res, kUnknown);
    }
    // This reply is bare JSON, without the "code", "msg" and "data" envelope.
    res.SetContent(Json{{"shortenUrl", code}}.dump(), "application/json");
  });
  // Eight lower-case hex digits, the form in which Shorten makes its codes.
  server.Get(R"(/d/([0-9a-f]{8}))", [s](const HttpRequest& req, HttpResponse& res) {
    auto url = s->Expand(req.matches[1]);
    if (!url) {
      res.status = 404;
      return;
    }
    res.Redirect(*url);
  });
}

}  // namespace standin
