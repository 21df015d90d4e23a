/*
 * Builds and reads the JSON that route handlers exchange with clients. Reply wraps a result code
 * and optional data in one envelope, while BodyObject, TextField and IntField turn input into
 * optionals that handlers test before use.
 */
#include "standin/servers/services_reply.h"

#include "standin/servers/http_router.h"

namespace standin {

void Reply(HttpResponse& res, int32_t code, const Json& data) {
  Json body = Json::object();
  body["code"] = code;
  body["msg"] = code == kOk ? "ok" : "error";
  if (!data.is_null()) {
    body["data"] = data;
  }
  // Failures too go out with status 200; "code" tells them apart.
  res.status = 200;
  // Text kept before input was checked at the door may not be UTF-8: it is shown replaced.
  res.SetContent(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

std::optional<Json> BodyObject(const HttpRequest& req, HttpResponse& res) {
  Json body = Json::parse(req.body, nullptr, false);
  // Broken JSON parses to a discarded value, which is not an object either.
  if (!body.is_object()) {
    Reply(res, kParamError);
    return std::nullopt;
  }
  return body;
}

std::optional<std::string> TextField(const Json& body, const char* key, size_t maxSize) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) {
    return std::nullopt;
  }
  auto text = it->get<std::string>();
  if (text.size() > maxSize) {
    return std::nullopt;
  }
  return text;
}

std::optional<int64_t> IntField(const Json& body, const char* key) {
  auto it = body.find(key);
  // 1.0 parses as a float and "1" as a string: both give nullopt.
  if (it == body.end() || !it->is_number_integer()) {
    return std::nullopt;
  }
  return it->get<int64_t>();
}

}  // namespace standin
