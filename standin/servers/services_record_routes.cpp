// The records of one account, each read and written only with that account's token: its zones
// and its real-name record. Also the share page of the web host, which counts its visits for
// the promoter it names.
#include <charconv>
#include <ctime>

#include "standin/servers/http_router.h"
#include "standin/servers/services_auth.h"
#include "standin/servers/services_routes.h"

namespace standin {
namespace {

bool ValidDate(int year, int month, int day) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1900 || month < 1 || month > 12 || day < 1) {
    return false;
  }
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

int Digits(const std::string& s, size_t at, size_t count) {
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

// A resident identity number as the record keeps it: 18 characters, 17 digits whose birth date
// (characters 7 to 14) has come, and the check character.
bool ValidIdNumber(const std::string& id) {
  static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static constexpr const char* kCheck = "10X98765432";
  if (id.size() != 18) {
    return false;
  }
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) {
    if (id[i] < '0' || id[i] > '9') {
      return false;
    }
    sum += (id[i] - '0') * kWeights[i];
  }
  if (std::toupper(static_cast<unsigned char>(id[17])) != kCheck[sum % 11]) {
    return false;
  }
  const int year = Digits(id, 6, 4);
  const int month = Digits(id, 10, 2);
  const int day = Digits(id, 12, 2);
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  const int born = year * 10000 + month * 100 + day;
  const int date = (today.tm_year + 1900) * 10000 + (today.tm_mon + 1) * 100 + today.tm_mday + 1;
  return ValidDate(year, month, day) && born <= date;  // a day of slack for time zones
}

}  // namespace

void RegisterRecordRoutes(HttpRouter& server, ServicesStore& store, const std::string& api) {
  auto* s = &store;
  server.Get(api + "/zonesinfo", [s](const HttpRequest& req, HttpResponse& res) {
    auto uid = Authenticate(req, res, *s);
    if (!uid) {
      return;
    }
    Json info = Json::object();
    for (const auto& [name, open] : s->AccountZones(*uid)) {
      info[name] = open;
    }
    Reply(res, kOk, Json{{"info", info}});
  });

  // A record is made once: a minor's number stays the account's number.
  server.Post(api + "/rna", [s](const HttpRequest& req, HttpResponse& res) {
    auto uid = Authenticate(req, res, *s);
    if (!uid) {
      return;
    }
    auto body = BodyObject(req, res);
    if (!body) {
      return;
    }
    auto id = TextField(*body, "ID", 32);
    auto name = TextField(*body, "realName", 64);
    if (!id || !name || name->empty() || !ValidIdNumber(*id)) {
      return Reply(res, kRealNameFail);
    }
    Reply(res, s->AddRealName(*uid, *id, *name) ? kOk : kRealNameFail);
  });
  server.Get(api + "/rna", [s](const HttpRequest& req, HttpResponse& res) {
    auto uid = Authenticate(req, res, *s);
    if (!uid) {
      return;
    }
    auto record = s->RealName(*uid).value_or(std::make_pair(std::string(), std::string()));
    Reply(res, kOk, Json{{"ID", record.first}, {"realName", record.second}});
  });

  // The share page: each visit counts once for the promoter of its "id".
  server.Get(R"(/documents/promotion/([A-Za-z]+)/([A-Za-z0-9_.\-]+)/index\.html)",
             [s](const HttpRequest& req, HttpResponse& res) {
               const std::string id = req.Param("id");
               uint32_t promoter = 0;
               const auto [end, error] =
                   std::from_chars(id.data(), id.data() + id.size(), promoter);
               if (error == std::errc() && end == id.data() + id.size() && promoter != 0 &&
                   s->FindAccount(promoter)) {
                 s->CountShareClick(promoter);
               }
               res.SetContent(
                   "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Invitation</title>"
                   "</head><body><p>Join me on the farm!</p></body></html>",
                   "text/html; charset=utf-8");
             });
}

}  // namespace standin
