#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "standin/servers/sqlite_db.h"

namespace standin {

// One account of the services server.
struct Account {
  uint32_t userId = 0;
  uint32_t playerId = 0;
  bool isGuest = false;
  std::string deviceId;
  std::string mobile;
  std::string email;
  bool hasPassword = false;
  std::string wechatOpenid;
  std::string googleId;
  std::string googleName;
  std::string googleEmail;
  std::string facebookId;
  std::string facebookName;
  std::string module;
  std::string name;
};

// The state of the services server in its SQLite file ("services.db" in the data folder):
// accounts, the tokens it issued (kept as digests only), verification codes, gift codes,
// real-name records, referrals, short links, and the published news, activities, sensitive
// words and zones. Passwords are kept as salted PBKDF2 digests. Any thread; one call at a time.
class ServicesStore {
 public:
  static std::unique_ptr<ServicesStore> Open(const std::filesystem::path& dataDir,
                                             std::string* error);

  // ---- accounts and tokens
  std::optional<Account> FindAccount(uint32_t userId);
  // kind: "mobile", "email", "wechat_openid", "google_id" or "facebook_id".
  std::optional<Account> FindBy(const std::string& kind, const std::string& value);
  std::optional<Account> FindGuest(const std::string& deviceId);
  // nullopt when the value is already taken (a race with another registration).
  std::optional<Account> CreateGuest(const std::string& deviceId);
  std::optional<Account> CreateAccount(const std::string& kind, const std::string& value,
                                       const std::string& module);
  // false when another account holds the value.
  bool SetCredential(uint32_t userId, const std::string& kind, const std::string& value);
  void SetPassword(uint32_t userId, const std::string& password);
  bool CheckPassword(uint32_t userId, const std::string& password);
  void MarkFull(uint32_t userId);                          // no longer a guest
  bool SetName(uint32_t userId, const std::string& name);  // false when taken
  void DeleteAccount(uint32_t userId);

  // A fresh token for the account; the store keeps only its digest.
  std::string IssueToken(uint32_t userId);
  // Whether token was issued for userId and the account still exists.
  bool CheckToken(uint32_t userId, const std::string& token);

  // ---- verification codes: written to "outbox.txt" in the data folder, the stand-in's
  // delivery of text messages and e-mail; each code is good once, for 10 minutes.
  int32_t SendCode(const std::string& address, const std::string& usage);
  bool TakeCode(const std::string& address, const std::string& usage, int64_t code);

  // ---- features
  // 0 success, else the result code (136 invalid, 137 used).
  int32_t ExchangeCDKey(uint32_t userId, const std::string& cdkey);
  void AddCDKey(const std::string& cdkey);
  void SetRealName(uint32_t userId, const std::string& idNumber, const std::string& realName);
  std::optional<std::pair<std::string, std::string>> RealName(uint32_t userId);
  std::vector<std::string> SensitiveWords();
  std::vector<std::pair<std::string, bool>> Zones();
  struct Activity {
    int64_t start = 0;
    int64_t end = 0;
    int32_t type = 0;
  };
  std::vector<Activity> Activities();
  struct News {
    int64_t id = 0;
    int64_t createAt = 0;
    int64_t startAt = 0;
    int64_t endAt = 0;
    int32_t type = 0;
    std::string title;    // JSON text keyed by language names
    std::string content;  // JSON text keyed by language names
  };
  std::vector<News> AllNews();
  void AddNews(const News& news);

  // Referrals: 0 success, else the result code.
  int32_t BindPromoter(uint32_t invitee, uint32_t promoter);
  uint32_t Promoter(uint32_t invitee);
  std::vector<Account> Invitees(uint32_t promoter);
  int32_t RewardedCount(uint32_t promoter);
  void CountShareClick(uint32_t promoter);
  int32_t ShareClicks(uint32_t promoter);

  // Short links: the code of url (the same code for the same url).
  std::string Shorten(const std::string& url);
  std::optional<std::string> Expand(const std::string& code);

  // ---- records of one account (services_store_records.cpp)
  // The zones the account may play in: its own list when it has one, else the published zones.
  std::vector<std::pair<std::string, bool>> AccountZones(uint32_t userId);
  void SetAccountZones(uint32_t userId, const std::vector<std::pair<std::string, bool>>& zones);
  // The account's real-name record, made once: false when the account already has one.
  bool AddRealName(uint32_t userId, const std::string& idNumber, const std::string& realName);

 private:
  bool CreateRecordSchema(std::string* error);
  ServicesStore(std::unique_ptr<SqliteDb> db, std::filesystem::path dataDir);
  bool CreateSchema(std::string* error);
  std::optional<Account> ReadAccount(const std::string& where, const std::vector<DbValue>& params);

  std::mutex mutex_;
  std::unique_ptr<SqliteDb> db_;
  std::filesystem::path dataDir_;
};

// Hex text of n random bytes.
std::string RandomHex(size_t bytes);
std::string Sha256Hex(const std::string& text);

}  // namespace standin
