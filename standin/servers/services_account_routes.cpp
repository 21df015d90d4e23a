// Accounts: guests, registration and login by phone or e-mail with verification codes, social
// logins, the link forms that bind a login to a guest, rebinding, lookup and deletion.
#include <memory>

#include "standin/servers/http_router.h"

#include "standin/servers/rate_limit.h"
#include "standin/servers/services_auth.h"
#include "standin/servers/services_routes.h"

namespace standin {
namespace {

constexpr size_t kMinPassword = 6;

struct AddressKind {
  const char* key;    // body and query key, and the store's column
  int32_t exists;     // result when the address is taken
  int32_t notExists;  // result when no account has it
};
constexpr AddressKind kMobile = {"mobile", kMobileExist, kMobileNotExist};
constexpr AddressKind kEmail = {"email", kEmailExist, kEmailNotExist};

// Registration, with or without a guest to bind it to.
void Register(ServicesStore& store, const AddressKind& kind, bool isLink, const HttpRequest& req,
              HttpResponse& res) {
  auto body = BodyObject(req, res);
  if (!body) {
    return;
  }
  auto address = TextField(*body, kind.key, 128);
  auto code = IntField(*body, "code");
  auto password = TextField(*body, "password", 128);
  auto module = TextField(*body, "module", 64);
  if (!address || address->empty() || !code || !password || !module) {
    return Reply(res, kParamError);
  }
  std::optional<Account> guest;
  if (isLink && !(guest = LinkedGuest(*body, res, store))) {
    return;
  }
  if (store.FindBy(kind.key, *address)) {
    return Reply(res, kind.exists);
  }
  if (password->size() < kMinPassword) {
    return Reply(res, kPasswordShort);
  }
  if (!store.TakeCode(*address, "register", *code)) {
    return Reply(res, kCodeError);
  }
  std::optional<Account> account;
  if (guest) {
    if (!store.SetCredential(guest->userId, kind.key, *address)) {
      return Reply(res, kind.exists);  // taken meanwhile
    }
    store.MarkFull(guest->userId);
    account = store.FindAccount(guest->userId);
  } else {
    account = store.CreateAccount(kind.key, *address, *module);
    if (!account) {
      return Reply(res, kind.exists);
    }
  }
  if (!account) {
    return Reply(res, kUserNotExist);  // deleted meanwhile
  }
  store.SetPassword(account->userId, *password);
  Reply(res, kOk, LoginData(store, *account));
}

void Login(ServicesStore& store, const AddressKind& kind, bool isLink, const HttpRequest& req,
           HttpResponse& res) {
  auto body = BodyObject(req, res);
  if (!body) {
    return;
  }
  auto address = TextField(*body, kind.key, 128);
  auto password = TextField(*body, "password", 128);
  if (!address || !password) {
    return Reply(res, kParamError);
  }
  if (isLink && !LinkedGuest(*body, res, store)) {
    return;
  }
  auto account = store.FindBy(kind.key, *address);
  if (!account) {
    return Reply(res, kind.notExists);
  }
  if (!store.CheckPassword(account->userId, *password)) {
    return Reply(res, kLoginFail);
  }
  Reply(res, kOk, LoginData(store, *account));
}

void Forget(ServicesStore& store, const AddressKind& kind, bool isLink, const HttpRequest& req,
            HttpResponse& res) {
  auto body = BodyObject(req, res);
  if (!body) {
    return;
  }
  auto address = TextField(*body, kind.key, 128);
  auto code = IntField(*body, "code");
  auto password = TextField(*body, "newPassword", 128);
  if (!address || !code || !password) {
    return Reply(res, kParamError);
  }
  if (isLink && !LinkedGuest(*body, res, store)) {
    return;
  }
  auto account = store.FindBy(kind.key, *address);
  if (!account) {
    return Reply(res, kind.notExists);
  }
  if (password->size() < kMinPassword) {
    return Reply(res, kPasswordShort);
  }
  if (!store.TakeCode(*address, "forgetPassword", *code)) {
    return Reply(res, kCodeError);
  }
  store.SetPassword(account->userId, *password);
  // Whoever held a session of the account before the reset holds none now.
  store.RevokeTokens(account->userId);
  Reply(res, kOk, LoginData(store, *account));
}

struct SocialKind {
  const char* bodyKey;
  const char* column;
  int32_t bound;
};
constexpr SocialKind kWechat = {"code", "wechat_openid", kWechatBound};
constexpr SocialKind kGoogle = {"idToken", "google_id", kGoogleBound};
constexpr SocialKind kFacebook = {"fbToken", "facebook_id", kFbBound};

// The stand-in sign-ins hand over a credential that names the social account itself.
void Social(ServicesStore& store, const SocialKind& kind, bool isLink, const HttpRequest& req,
            HttpResponse& res) {
  auto body = BodyObject(req, res);
  if (!body) {
    return;
  }
  auto credential = TextField(*body, kind.bodyKey, 512);
  if (!credential || credential->empty()) {
    return Reply(res, kind.column == std::string("facebook_id") ? kFbTokenInvalid : kParamError);
  }
  std::optional<Account> guest;
  if (isLink && !(guest = LinkedGuest(*body, res, store))) {
    return;
  }
  auto existing = store.FindBy(kind.column, *credential);
  if (guest) {
    if (existing) {
      return Reply(res, kind.bound);
    }
    if (!store.SetCredential(guest->userId, kind.column, *credential)) {
      return Reply(res, kind.bound);
    }
    store.MarkFull(guest->userId);
    auto updated = store.FindAccount(guest->userId);
    return updated ? Reply(res, kOk, LoginData(store, *updated)) : Reply(res, kUserNotExist);
  }
  auto account = existing ? existing : store.CreateAccount(kind.column, *credential, "");
  if (!account) {
    return Reply(res, kUnknown);
  }
  Reply(res, kOk, LoginData(store, *account));
}

void Rebind(ServicesStore& store, const std::string& type, const HttpRequest& req,
            HttpResponse& res) {
  auto body = BodyObject(req, res);
  if (!body) {
    return;
  }
  auto account = TextField(*body, "account", 512);
  auto userId = IntField(*body, "user_id");
  auto token = TextField(*body, "token");
  if (!account || account->empty() || !userId) {
    return Reply(res, kParamError);
  }
  if (!token || *userId <= 0 || *userId > UINT32_MAX ||
      !store.CheckToken(static_cast<uint32_t>(*userId), *token)) {
    return Reply(res, kAuthFail);
  }
  const auto uid = static_cast<uint32_t>(*userId);
  auto current = store.FindAccount(uid);
  if (!current) {
    return Reply(res, kUserNotExist);
  }
  if (current->isGuest) {
    return Reply(res, kIsGuest);
  }
  if (type == "mobile" || type == "email") {
    const AddressKind& kind = type == "mobile" ? kMobile : kEmail;
    auto code = IntField(*body, "verify_code");
    if (store.FindBy(kind.key, *account)) {
      return Reply(res, kind.exists);
    }
    auto password = TextField(*body, "password", 128);
    if (password && !password->empty() && password->size() < kMinPassword) {
      return Reply(res, kPasswordShort);
    }
    if (!code || !store.TakeCode(*account, "rebind", *code)) {
      return Reply(res, kCodeError);
    }
    if (!store.SetCredential(uid, kind.key, *account)) {
      return Reply(res, kind.exists);
    }
    if (password && !password->empty()) {
      store.SetPassword(uid, *password);
      store.RevokeTokens(uid, *token);  // the caller's session stays
    }
    return Reply(res, kOk);
  }
  const SocialKind& kind = type == "wechat" ? kWechat : type == "google" ? kGoogle : kFacebook;
  if (auto other = store.FindBy(kind.column, *account); other && other->userId != uid) {
    return Reply(res, kind.bound);
  }
  Reply(res, store.SetCredential(uid, kind.column, *account) ? kOk : kind.bound);
}

}  // namespace

void RegisterAccountRoutes(HttpRouter& server, ServicesStore& store, const std::string& api,
                           const ServicesOptions& options) {
  auto* s = &store;
  auto guests = std::make_shared<RateLimit>(options.guestsPerPeer, options.peerWindow);
  auto codes = std::make_shared<RateLimit>(options.codesPerPeer, options.peerWindow);
  server.Get(api + "/guest", [s, guests](const HttpRequest& req, HttpResponse& res) {
    const std::string device = req.Param("uuid");
    if (device.empty() || device.size() > 64) {
      return Reply(res, kParamError);
    }
    auto guest = s->FindGuest(device);
    if (!guest) {
      if (!guests->Allow(req.remoteAddress)) {
        return Reply(res, kGuestLimit);
      }
      guest = s->CreateGuest(device);
    }
    if (!guest) {
      return Reply(res, kUnknown);
    }
    Reply(res, kOk, LoginData(*s, *guest));
  });
  server.Delete(api + "/account", [s](const HttpRequest& req, HttpResponse& res) {
    if (auto uid = Authenticate(req, res, *s)) {
      s->DeleteAccount(*uid);
      Reply(res, kOk);
    }
  });
  server.Get(api + "/pid", [s](const HttpRequest& req, HttpResponse& res) {
    if (auto uid = Authenticate(req, res, *s)) {
      auto account = s->FindAccount(*uid);
      if (!account) {
        return Reply(res, kUserNotExist);
      }
      Reply(res, kOk, Json{{"player_id", account->playerId}});
    }
  });
  server.Get(api + "/account/byid", [s](const HttpRequest& req, HttpResponse& res) {
    auto uid = Authenticate(req, res, *s);
    if (!uid) {
      return;
    }
    if (req.Param("user_id") != std::to_string(*uid) || !s->CheckToken(*uid, req.Param("token"))) {
      return Reply(res, kAuthFail);
    }
    auto found = s->FindAccount(*uid);
    if (!found) {
      return Reply(res, kUserNotExist);
    }
    const Account& a = *found;
    Json data = Json::object();
    data["has_password"] = a.hasPassword;
    const std::pair<const char*, const std::string*> optional[] = {
        {"mobile", &a.mobile},
        {"email", &a.email},
        {"wechat_openid", &a.wechatOpenid},
        {"facebook_name", &a.facebookName},
        {"facebook_id", &a.facebookId},
        {"google_name", &a.googleName},
        {"google_email", &a.googleEmail},
        {"google_id", &a.googleId}};
    for (const auto& [key, value] : optional) {
      if (!value->empty()) {
        data[key] = *value;
      }
    }
    // A name key, empty or not, marks the sign-in as bound: the client reads the id behind it.
    if (!a.facebookId.empty() && !data.contains("facebook_name")) {
      data["facebook_name"] = "";
    }
    if (!a.googleId.empty() && !data.contains("google_name")) {
      data["google_name"] = "";
    }
    Reply(res, kOk, data);
  });
  for (const AddressKind* kind : {&kMobile, &kEmail}) {
    const std::string name = kind->key;
    server.Get(
        api + "/account/" + name + "/exist", [s, kind](const HttpRequest& req, HttpResponse& res) {
          auto account = s->FindBy(kind->key, req.Param(kind->key));
          Json data = Json::object();
          data["isExist"] = account.has_value();
          data["isModuleBound"] = account.has_value() && account->module == req.Param("module");
          Reply(res, kOk, data);
        });
    server.Post(api + (name == "mobile" ? "/getVerificationCode" : "/getVerificationCode/email"),
                [s, kind, codes](const HttpRequest& req, HttpResponse& res) {
                  auto body = BodyObject(req, res);
                  if (!body) {
                    return;
                  }
                  auto address = TextField(*body, kind->key, 128);
                  auto usage = TextField(*body, "usage", 32);
                  if (!address || address->empty() || !usage ||
                      (*usage != "register" && *usage != "rebind" && *usage != "forgetPassword")) {
                    return Reply(res, kParamError);
                  }
                  if (!codes->Allow(req.remoteAddress) || !s->SendCode(*address, *usage)) {
                    return Reply(res, kCodeSendError);
                  }
                  Reply(res, kOk);
                });
    auto route = [&server, &api, s, kind](const std::string& path, auto handler, bool isLink) {
      server.Post(api + path,
                  [s, kind, handler, isLink](const HttpRequest& req, HttpResponse& res) {
                    handler(*s, *kind, isLink, req, res);
                  });
    };
    route("/register/" + name, Register, false);
    route("/bind/" + name + "/new", Register, true);
    route("/login/" + name, Login, false);
    route("/bind/" + name + "/exist", Login, true);
    route("/forgetpsw/" + name, Forget, false);
    route("/bind/" + name + "/forgotten", Forget, true);
  }
  const std::pair<const char*, const SocialKind*> socials[] = {
      {"wechat", &kWechat}, {"google", &kGoogle}, {"fb", &kFacebook}};
  for (const auto& [name, kind] : socials) {
    for (bool isLink : {false, true}) {
      server.Post(api + (isLink ? "/bind/" : "/login/") + name,
                  [s, kind = kind, isLink](const HttpRequest& req, HttpResponse& res) {
                    Social(*s, *kind, isLink, req, res);
                  });
    }
  }
  for (const char* type : {"mobile", "wechat", "google", "fb", "email"}) {
    server.Post(api + "/rebind/" + type,
                [s, type = std::string(type)](const HttpRequest& req, HttpResponse& res) {
                  Rebind(*s, type, req, res);
                });
  }
}

}  // namespace standin
