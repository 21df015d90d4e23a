#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// What the services server allows of passwords, verification codes and tokens.
struct ServicesLimits {
  int passwordRounds = 10000;         // PBKDF2 rounds of a new password
  int64_t codeLifetimeSeconds = 600;  // a verification code is good this long
  int codesPerAddress = 10;           // codes sent to one phone or e-mail address
  int64_t codeWindowSeconds = 3600;   // ... within this time
  int codeTries = 5;                  // wrong tries that end a code
  int64_t tokenLifetimeSeconds = 30 * 86400;
  int tokensPerAccount = 20;       // the newest; older ones are dropped
  std::function<int64_t()> clock;  // seconds since 1970; the system clock when empty
};

// The state of the services server in its SQLite file ("services.db" in the data folder):
// accounts, the tokens it issued (kept as digests only), verification codes, gift codes,
// real-name records, referrals, short links, and the published news, activities, sensitive
// words and zones. Passwords are kept as salted PBKDF2 digests, computed outside the store's
// lock. Any thread.
class ServicesStore {
 public:
  static std::unique_ptr<ServicesStore> Open(const std::filesystem::path& dataDir,
                                             std::string* error, ServicesLimits limits = {});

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
  // The account with everything it holds of a person: its tokens, codes, real-name record,
  // referral, share count and gift-code uses.
  void DeleteAccount(uint32_t userId);

  // A fresh token for the account; the store keeps only its digest. Expired tokens, and the
  // account's beyond the newest ServicesLimits::tokensPerAccount, are dropped.
  std::string IssueToken(uint32_t userId);
  // Whether token was issued for userId, has not expired, and the account still exists.
  bool CheckToken(uint32_t userId, const std::string& token);
  // Ends every token of the account but keep (empty: all of them).
  void RevokeTokens(uint32_t userId, const std::string& keep = "");

  // ---- verification codes: written to "outbox.txt" in the data folder, the stand-in's
  // delivery of text messages and e-mail, and kept in the table codes (address, usage, code,
  // expires) where tests read them. Each code is good once, until its lifetime ends or it has
  // been guessed wrong ServicesLimits::codeTries times. nullopt when the address had its
  // ServicesLimits::codesPerAddress codes within the window already.
  std::optional<int32_t> SendCode(const std::string& address, const std::string& usage);
  bool TakeCode(const std::string& address, const std::string& usage, int64_t code);
  // The code the address holds for the usage, if any (for tests; never in a reply).
  std::optional<int64_t> PendingCode(const std::string& address, const std::string& usage);

  // ---- features
  // 0 success, else the result code (136 invalid, 137 used). On success *giftMail is the
  // content of the mail that brings the gift (empty when the code brings none).
  int32_t ExchangeCDKey(uint32_t userId, const std::string& cdkey, std::string* giftMail);
  // A gift code, each account may exchange it once; giftMail is the content text of the mail
  // the game server then sends (the game's mail format), or empty. Replaces the code's mail.
  void AddCDKey(const std::string& cdkey, const std::string& giftMail = "");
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
  ServicesStore(std::unique_ptr<SqliteDb> db, std::filesystem::path dataDir, ServicesLimits limits);
  bool CreateSchema(std::string* error);
  std::optional<Account> ReadAccount(const std::string& where, const std::vector<DbValue>& params);
  int64_t Now() const;

  std::mutex mutex_;
  std::unique_ptr<SqliteDb> db_;
  std::filesystem::path dataDir_;
  ServicesLimits limits_;
};

// Hex text of n random bytes.
std::string RandomHex(size_t bytes);
std::string Sha256Hex(const std::string& text);

}  // namespace standin
