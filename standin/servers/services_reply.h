#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace standin {

struct HttpRequest;
struct HttpResponse;

using Json = nlohmann::ordered_json;

// Result codes the stand-in answers with.
enum Code : int32_t {
  kOk = 0,
  kUnknown = 1,
  kParamError = 2,
  kAuthFail = 3,
  kMobileExist = 101,
  kCodeError = 102,
  kMobileNotExist = 103,
  kNotGuest = 105,
  kCodeSendError = 107,
  kPasswordShort = 108,
  kLoginFail = 111,
  kEmailExist = 131,
  kEmailNotExist = 133,
  kUserNotExist = 134,
  kRealNameFail = 135,
  kNameExist = 138,
  kIsGuest = 139,
  kWechatBound = 141,
  kFbBound = 143,
  kFbTokenInvalid = 144,
  kGuestLimit = 145,
  kGoogleBound = 149,
};

void Reply(HttpResponse& res, int32_t code, const Json& data = nullptr);

// The JSON object of a POST body, or nullopt (a kParamError reply is then sent).
std::optional<Json> BodyObject(const HttpRequest& req, HttpResponse& res);
// A string field of at most maxSize bytes, or nullopt.
std::optional<std::string> TextField(const Json& body, const char* key, size_t maxSize = 256);
std::optional<int64_t> IntField(const Json& body, const char* key);

}  // namespace standin
