/*
 * Keeps accounts, tokens, codes, referrals, short links and published lists in one SQLite
 * database. Open prepares the file and its tables before it hands out a store; after that, methods
 * hold mutex_ while they use db_, and ReadAccount relies on its caller for that lock. Passwords
 * are stored as salted PBKDF2 digests and tokens as SHA-256 digests. Several rules rest on UNIQUE
 * and PRIMARY KEY columns: there a failed insert or update is itself the answer that a value is
 * taken or a key already used.
 */
#include "standin/servers/services_store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <fstream>

namespace standin {
namespace {

// A player id is the user id plus this: account 10001 is player 1010001.
constexpr uint32_t kPlayerIdOffset = 1000000;
// The rounds of a password stored before its rounds were kept with it.
constexpr int64_t kFormerPasswordRounds = 10000;
// How many accounts may be bound to one promoter.
constexpr int kPromotionLimit = 50;

// Two lower-case digits for each byte, high half first: the byte 0x2F gives "2f".
std::string Hex(const unsigned char* data, size_t size) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

// PBKDF2 with HMAC-SHA-256, 32 bytes out, so 64 hex digits. The salt goes in as its hex text, not
// decoded. A stored digest can be matched only with the same salt text and the same rounds.
std::string PasswordDigest(const std::string& password, const std::string& salt, int64_t rounds) {
  unsigned char out[32];
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                    reinterpret_cast<const unsigned char*>(salt.data()),
                    static_cast<int>(salt.size()), static_cast<int>(rounds), EVP_sha256(),
                    sizeof out, out);
  return Hex(out, sizeof out);
}

// SQL cannot bind a column name as a parameter, so callers join kind into the statement text. This
// fixed list keeps any other text out. A new login column must be added here as well as to the
// schema.
bool IsCredentialColumn(const std::string& kind) {
  return kind == "mobile" || kind == "email" || kind == "wechat_openid" || kind == "google_id" ||
         kind == "facebook_id";
}

// ReadAccount reads these by position, r[0] to r[13]: a change of order here needs the same change
// there.
const char* kAccountColumns =
    "user_id, is_guest, device_id, mobile, email, password_hash, wechat_openid, google_id, "
    "google_name, google_email, facebook_id, facebook_name, module, name";

// The welcome code's gift: the 50 diamonds the gift panel shows.
constexpr const char* kWelcomeGift =
    R"({"objects":[{"type":1,"subtype":2,"num":50}],)"
    R"("title":{"En":"Your gift","Zh_Hans":"你的礼包"},)"
    R"("content":{"En":"Thank you for playing!","Zh_Hans":"感谢你的游玩！"}})";

// Run in order at each open; tables and rows that exist are left alone. AUTOINCREMENT keeps a
// deleted account's id from being given out again, and the sqlite_sequence row makes the first id
// 10001. That row must come after the accounts table, since SQLite creates sqlite_sequence along
// with the first AUTOINCREMENT table. A UNIQUE column still allows many NULLs, so accounts without
// a mobile or an email can stand side by side.
const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS accounts (user_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "is_guest INTEGER NOT NULL, device_id TEXT, mobile TEXT UNIQUE, email TEXT UNIQUE, "
    "password_hash TEXT, password_salt TEXT, wechat_openid TEXT UNIQUE, google_id TEXT UNIQUE, "
    "google_name TEXT, google_email TEXT, facebook_id TEXT UNIQUE, facebook_name TEXT, "
    "module TEXT, name TEXT UNIQUE)",
    "INSERT OR IGNORE INTO sqlite_sequence (name, seq) SELECT 'accounts', 10000 "
    "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'accounts')",
    "CREATE TABLE IF NOT EXISTS tokens (digest TEXT PRIMARY KEY, user_id INTEGER NOT NULL, "
    "created INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS tokens_of_account ON tokens (user_id)",
    "CREATE INDEX IF NOT EXISTS tokens_by_age ON tokens (created)",
    "CREATE TABLE IF NOT EXISTS codes (address TEXT NOT NULL, usage TEXT NOT NULL, "
    "code INTEGER NOT NULL, expires INTEGER NOT NULL, PRIMARY KEY (address, usage))",
    "CREATE TABLE IF NOT EXISTS code_log (address TEXT NOT NULL, sent INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS code_log_of_address ON code_log (address, sent)",
    "CREATE TABLE IF NOT EXISTS cdkeys (cdkey TEXT PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS cdkey_uses (cdkey TEXT NOT NULL, user_id INTEGER NOT NULL, "
    "PRIMARY KEY (cdkey, user_id))",
    "CREATE TABLE IF NOT EXISTS real_names (user_id INTEGER PRIMARY KEY, id_number TEXT, "
    "real_name TEXT)",
    "CREATE TABLE IF NOT EXISTS promotions (invitee INTEGER PRIMARY KEY, promoter INTEGER, "
    "rewarded INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS share_clicks (promoter INTEGER PRIMARY KEY, count INTEGER)",
    "CREATE TABLE IF NOT EXISTS short_links (code TEXT PRIMARY KEY, url TEXT UNIQUE)",
    "CREATE TABLE IF NOT EXISTS news (id INTEGER PRIMARY KEY, create_at INTEGER, "
    "start_at INTEGER, end_at INTEGER, type INTEGER, title TEXT, content TEXT)",
    "CREATE TABLE IF NOT EXISTS activities (start INTEGER, end INTEGER, type INTEGER)",
    "CREATE TABLE IF NOT EXISTS sensitive_words (word TEXT PRIMARY KEY)",
    "CREATE TABLE IF NOT EXISTS zones (name TEXT PRIMARY KEY, open INTEGER)",
};

}  // namespace

// The text is twice as long as the byte count: 16 bytes give a 32-character token or salt, 4 bytes
// an 8-character link code.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> data(bytes);
  RAND_bytes(data.data(), static_cast<int>(data.size()));
  return Hex(data.data(), data.size());
}

// There is no salt, so equal texts give equal digests. Token lookup depends on that: CheckToken
// finds the row by the digest.
std::string Sha256Hex(const std::string& text) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), out, &size, EVP_sha256(), nullptr);
  return Hex(out, size);
}

// Only takes over its parts; the tables are not there until Open has run CreateSchema.
ServicesStore::ServicesStore(std::unique_ptr<SqliteDb> db, std::filesystem::path dataDir,
                             ServicesLimits limits)
    : db_(std::move(db)), dataDir_(std::move(dataDir)), limits_(std::move(limits)) {}

// Seconds since the Unix epoch, or what limits_.clock returns when it is set. Token and code times
// both come from here, so a replaced clock moves them together.
int64_t ServicesStore::Now() const {
  if (limits_.clock) {
    return limits_.clock();
  }
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Returns nullptr when the database cannot be opened or its schema cannot be made. error must not
// be null, as CreateSchema writes through it.
std::unique_ptr<ServicesStore> ServicesStore::Open(const std::filesystem::path& dataDir,
                                                   std::string* error, ServicesLimits limits) {
  auto db = SqliteDb::Open(dataDir / "services.db", error);
  if (!db) {
    return nullptr;
  }
  // Accounts, digests and real-name records are for this user's eyes only.
  std::error_code ignored;
  // The open above may have just created the file, so its mode is set only now.
  std::filesystem::permissions(
      dataDir / "services.db",
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
  std::unique_ptr<ServicesStore> store(
      new ServicesStore(std::move(db), dataDir, std::move(limits)));
  if (!store->CreateSchema(error)) {
    return nullptr;
  }
  return store;
}

// Brings a new or older file up to the current tables, then fills the published lists of a fresh
// one. It stops at the first statement that fails and puts the database's message in error.
bool ServicesStore::CreateSchema(std::string* error) {
  for (const char* sql : kSchema) {
    if (!db_->Exec(sql)) {
      *error = db_->LastError();
      return false;
    }
  }
  // Columns that files of earlier versions lack.
  if (!db_->AddColumnIfMissing("cdkeys", "mail", "TEXT") ||
      !db_->AddColumnIfMissing("accounts", "password_rounds", "INTEGER") ||
      !db_->AddColumnIfMissing("codes", "tries", "INTEGER NOT NULL DEFAULT 0")) {
    *error = db_->LastError();
    return false;
  }
  // What a fresh server publishes; edit the tables to change it.
  auto rows = db_->Query("SELECT COUNT(*) FROM zones");
  // An empty zones table is taken for a fresh file. A file with at least one zone keeps its own
  // lists.
  if (rows && AsInt((*rows)[0][0]) == 0) {
    const int64_t now = Now();
    db_->Exec("INSERT INTO zones VALUES ('FormalGlobal', 1), ('FormalCn', 1)");
    // The activity runs from an hour ago to 7 * 86400 = 604800 seconds ahead, so it is already
    // open at the first start.
    db_->Exec("INSERT INTO activities VALUES (?, ?, 101)", {now - 3600, now + 7 * 86400});
    db_->Exec("INSERT INTO sensitive_words VALUES ('badword'), ('脏话')");
    db_->Exec("INSERT INTO cdkeys (cdkey, mail) VALUES ('WELCOME2026', ?)",
              {std::string(kWelcomeGift)});
    db_->Exec(
        "INSERT INTO news VALUES (1, ?, ?, ?, 1, ?, ?)",
        {now, now - 3600, now + 30 * 86400,
         std::string(R"({"En":"Welcome to the farm","Zh_Hans":"欢迎来到农场"})"),
         std::string(
             R"({"En":"Plant, pick and grow.\nHave fun!","Zh_Hans":"种植、采摘、成长。\n玩得开心！"})")});
  }
  return CreateRecordSchema(error);
}

// Reads the first account that matches where; nullopt when none does or the query fails. The
// caller must hold mutex_. where becomes part of the SQL, so it must be fixed text, with the
// values passed in params.
std::optional<Account> ServicesStore::ReadAccount(const std::string& where,
                                                  const std::vector<DbValue>& params) {
  auto rows = db_->Query(std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE " + where,
                         params);
  if (!rows || rows->empty()) {
    return std::nullopt;
  }
  const DbRow& r = rows->front();
  Account a;
  a.userId = static_cast<uint32_t>(AsInt(r[0]));
  a.playerId = a.userId + kPlayerIdOffset;
  a.isGuest = AsInt(r[1]) != 0;
  a.deviceId = AsText(r[2]);
  a.mobile = AsText(r[3]);
  a.email = AsText(r[4]);
  // The digest stays in the store: callers learn only whether a password is set.
  a.hasPassword = !AsText(r[5]).empty();
  a.wechatOpenid = AsText(r[6]);
  a.googleId = AsText(r[7]);
  a.googleName = AsText(r[8]);
  a.googleEmail = AsText(r[9]);
  a.facebookId = AsText(r[10]);
  a.facebookName = AsText(r[11]);
  a.module = AsText(r[12]);
  a.name = AsText(r[13]);
  return a;
}

// Returns a copy of the row, which may be out of date as soon as the lock is released.
std::optional<Account> ServicesStore::FindAccount(uint32_t userId) {
  std::lock_guard lock(mutex_);
  return ReadAccount("user_id = ?", {static_cast<int64_t>(userId)});
}

std::optional<Account> ServicesStore::FindBy(const std::string& kind, const std::string& value) {
  // An empty value never identifies an account, and an unknown kind never reaches the SQL text.
  if (!IsCredentialColumn(kind) || value.empty()) {
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  return ReadAccount(kind + " = ?", {value});  // kind is one of the fixed column names
}

// When a device has several guests, the lowest user id wins, so the device comes back to the same
// one each time. An account that MarkFull has changed is no longer found here.
std::optional<Account> ServicesStore::FindGuest(const std::string& deviceId) {
  std::lock_guard lock(mutex_);
  return ReadAccount("is_guest = 1 AND device_id = ? ORDER BY user_id LIMIT 1", {deviceId});
}

// device_id is not UNIQUE, so a known device gets a further guest at each call. FindGuest is the
// way to reuse an earlier one.
std::optional<Account> ServicesStore::CreateGuest(const std::string& deviceId) {
  std::lock_guard lock(mutex_);
  if (!db_->Exec("INSERT INTO accounts (is_guest, device_id) VALUES (1, ?)", {deviceId})) {
    return std::nullopt;
  }
  // Must run under the same lock as the insert: another insert in between would change
  // LastInsertId.
  return ReadAccount("user_id = ?", {db_->LastInsertId()});
}

// Makes a full account with a single login value. || tests kind first, so the statement is not
// built for an unknown column.
std::optional<Account> ServicesStore::CreateAccount(const std::string& kind,
                                                    const std::string& value,
                                                    const std::string& module) {
  std::lock_guard lock(mutex_);
  // kind is one of the fixed column names; a taken value fails on its UNIQUE column.
  if (!IsCredentialColumn(kind) ||
      !db_->Exec("INSERT INTO accounts (is_guest, module, " + kind + ") VALUES (0, ?, ?)",
                 {module, value})) {
    return std::nullopt;
  }
  return ReadAccount("user_id = ?", {db_->LastInsertId()});
}

// Puts a login value on an existing account. False for an unknown kind, or when another account
// holds the value, through the UNIQUE column. is_guest is left as it is; MarkFull clears it.
bool ServicesStore::SetCredential(uint32_t userId, const std::string& kind,
                                  const std::string& value) {
  if (!IsCredentialColumn(kind)) {
    return false;
  }
  std::lock_guard lock(mutex_);
  return db_->Exec("UPDATE accounts SET " + kind + " = ? WHERE user_id = ?",
                   {value, static_cast<int64_t>(userId)});
}

void ServicesStore::SetPassword(uint32_t userId, const std::string& password) {
  // The digest is slow on purpose: it is made before the lock, so nobody waits for it.
  const std::string salt = RandomHex(16);
  // Stored beside the digest, so passwords set under another passwordRounds can still be checked
  // after the limit changes.
  const int64_t rounds = limits_.passwordRounds;
  const std::string digest = PasswordDigest(password, salt, rounds);
  std::lock_guard lock(mutex_);
  // Digest, salt and rounds change in one statement, as CheckPassword needs all three from the
  // same call.
  db_->Exec(
      "UPDATE accounts SET password_hash = ?, password_salt = ?, password_rounds = ? "
      "WHERE user_id = ?",
      {digest, salt, rounds, static_cast<int64_t>(userId)});
}

// Copies the stored values under the lock and computes the digest after releasing it, so other
// calls do not wait for the slow part. False as well for an unknown account and for one without a
// password.
bool ServicesStore::CheckPassword(uint32_t userId, const std::string& password) {
  std::string stored;
  std::string salt;
  int64_t rounds = kFormerPasswordRounds;
  {
    std::lock_guard lock(mutex_);
    auto rows = db_->Query(
        "SELECT password_hash, password_salt, password_rounds FROM accounts WHERE user_id = ?",
        {static_cast<int64_t>(userId)});
    if (!rows || rows->empty() || AsText((*rows)[0][0]).empty()) {
      return false;
    }
    stored = AsText((*rows)[0][0]);
    salt = AsText((*rows)[0][1]);
    // Rows written before this column was added hold NULL here and keep the former number of
    // rounds.
    if (std::holds_alternative<int64_t>((*rows)[0][2]) && AsInt((*rows)[0][2]) > 0) {
      rounds = AsInt((*rows)[0][2]);
    }
  }
  return PasswordDigest(password, salt, rounds) == stored;
}

// Turns a guest into a full account. FindGuest then stops returning it, and RewardedCount starts
// to count it for its promoter.
void ServicesStore::MarkFull(uint32_t userId) {
  std::lock_guard lock(mutex_);
  db_->Exec("UPDATE accounts SET is_guest = 0 WHERE user_id = ?", {static_cast<int64_t>(userId)});
}

// The UNIQUE column decides in the update itself, so there is no gap between a check and the write
// in which two accounts could take one name.
bool ServicesStore::SetName(uint32_t userId, const std::string& name) {
  std::lock_guard lock(mutex_);
  return db_->Exec("UPDATE accounts SET name = ? WHERE user_id = ?",
                   {name, static_cast<int64_t>(userId)});
}

// Removes an account and its rows in one transaction, so either all of them go or none. The codes
// go first and the account last, because the addresses of the codes are read from the account row.
void ServicesStore::DeleteAccount(uint32_t userId) {
  std::lock_guard lock(mutex_);
  const DbValue id = static_cast<int64_t>(userId);
  if (!db_->Exec("BEGIN")) {
    return;
  }
  // && stops at the first failure, so COMMIT runs only after every delete has worked. ?1 stands
  // twice in a statement but is bound once.
  const bool deleted =
      db_->Exec(
          "DELETE FROM codes WHERE address IN (SELECT mobile FROM accounts WHERE user_id = ?1 "
          "UNION SELECT email FROM accounts WHERE user_id = ?1)",
          {id}) &&
      db_->Exec(
          "DELETE FROM code_log WHERE address IN (SELECT mobile FROM accounts WHERE user_id = ?1 "
          "UNION SELECT email FROM accounts WHERE user_id = ?1)",
          {id}) &&
      db_->Exec("DELETE FROM tokens WHERE user_id = ?", {id}) &&
      db_->Exec("DELETE FROM real_names WHERE user_id = ?", {id}) &&
      db_->Exec("DELETE FROM promotions WHERE invitee = ?", {id}) &&
      db_->Exec("DELETE FROM share_clicks WHERE promoter = ?", {id}) &&
      db_->Exec("DELETE FROM cdkey_uses WHERE user_id = ?", {id}) &&
      db_->Exec("DELETE FROM accounts WHERE user_id = ?", {id}) && db_->Exec("COMMIT");
  // Also reached when COMMIT itself fails; the rows deleted so far come back.
  if (!deleted) {
    db_->Exec("ROLLBACK");
  }
}

// The plain token exists only in the return value; the table gets its digest, so it cannot be read
// back later.
std::string ServicesStore::IssueToken(uint32_t userId) {
  const std::string token = RandomHex(16);
  const DbValue id = static_cast<int64_t>(userId);
  std::lock_guard lock(mutex_);
  const int64_t now = Now();
  // Clears expired tokens of all accounts, not just this one.
  db_->Exec("DELETE FROM tokens WHERE created < ?", {now - limits_.tokenLifetimeSeconds});
  db_->Exec("INSERT INTO tokens VALUES (?, ?, ?)", {Sha256Hex(token), id, now});
  // Keeps the newest rows by rowid. With tokensPerAccount at 3, a fourth login drops the oldest
  // token. std::max keeps at least one, so a limit of 0 does not delete the token just made.
  db_->Exec(
      "DELETE FROM tokens WHERE user_id = ?1 AND rowid NOT IN (SELECT rowid FROM tokens "
      "WHERE user_id = ?1 ORDER BY rowid DESC LIMIT ?2)",
      {id, static_cast<int64_t>(std::max(1, limits_.tokensPerAccount))});
  return token;
}

// Token and account must belong together: a valid token sent with another account's id fails. The
// join also refuses a token whose account row is gone. A token exactly tokenLifetimeSeconds old
// still passes.
bool ServicesStore::CheckToken(uint32_t userId, const std::string& token) {
  if (token.empty() || userId == 0) {
    return false;
  }
  const std::string digest = Sha256Hex(token);
  std::lock_guard lock(mutex_);
  auto rows = db_->Query(
      "SELECT 1 FROM tokens JOIN accounts USING (user_id) WHERE digest = ? AND user_id = ? AND "
      "created >= ?",
      {digest, static_cast<int64_t>(userId), Now() - limits_.tokenLifetimeSeconds});
  return rows && !rows->empty();
}

// Ends the account's logins except the one with the plain token keep. With an empty keep they all
// go, since a stored digest always has 64 characters.
void ServicesStore::RevokeTokens(uint32_t userId, const std::string& keep) {
  const std::string kept = keep.empty() ? std::string() : Sha256Hex(keep);
  std::lock_guard lock(mutex_);
  db_->Exec("DELETE FROM tokens WHERE user_id = ? AND digest != ?",
            {static_cast<int64_t>(userId), kept});
}

// Makes a code for an address and usage, replacing an earlier one for the same pair, and appends
// it to outbox.txt. nullopt when the address has used up its limit or the database refuses a
// write. The limit counts an address across all usages.
std::optional<int32_t> ServicesStore::SendCode(const std::string& address,
                                               const std::string& usage) {
  // Eight hex digits make a 32-bit number. Its remainder plus 100000 lies between 100000 and
  // 999999, so the code has six digits and no leading zero: 900000 gives 100000, and 899999 gives
  // 999999.
  const int32_t code =
      100000 + static_cast<int32_t>(std::stoul(RandomHex(4), nullptr, 16) % 900000);
  std::lock_guard lock(mutex_);
  const int64_t now = Now();
  const int64_t windowStart = now - limits_.codeWindowSeconds;
  // With the rows before the window gone, the count below needs no condition on time.
  db_->Exec("DELETE FROM code_log WHERE sent < ?", {windowStart});
  auto sent = db_->Query("SELECT COUNT(*) FROM code_log WHERE address = ?", {address});
  // With codesPerAddress at 5, the sixth request within the window is refused.
  if (!sent || AsInt((*sent)[0][0]) >= limits_.codesPerAddress) {
    return std::nullopt;
  }
  if (!db_->Exec("INSERT INTO code_log VALUES (?, ?)", {address, now}) ||
      !db_->Exec("INSERT OR REPLACE INTO codes (address, usage, code, expires, tries) "
                 "VALUES (?, ?, ?, ?, 0)",
                 {address, usage, static_cast<int64_t>(code), now + limits_.codeLifetimeSeconds})) {
    return std::nullopt;
  }
  // One line per message: control characters of the address cannot start another.
  std::string shown = address;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) {
      c = '?';
    }
  }
  const auto outbox = dataDir_ / "outbox.txt";
  // The temporary stream is closed at the end of this statement, so the file is there when its
  // mode is set below.
  std::ofstream(outbox, std::ios::app) << shown << ' ' << usage << ' ' << code << '\n';
  std::error_code ignored;
  std::filesystem::permissions(
      outbox, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ignored);
  return code;
}

// Accepts a code once: a match deletes its row. With codeTries at 3, the third wrong code deletes
// the row too, and the right one then fails until SendCode makes another.
bool ServicesStore::TakeCode(const std::string& address, const std::string& usage, int64_t code) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT code, expires, tries FROM codes WHERE address = ? AND usage = ?",
                         {address, usage});
  if (!rows || rows->empty()) {
    return false;
  }
  const DbRow& row = rows->front();
  // A code still works in the very second it expires. A late attempt is not counted as a try, and
  // the old row stays until the next SendCode for the pair replaces it.
  if (AsInt(row[1]) < Now()) {
    return false;
  }
  if (AsInt(row[0]) == code) {
    db_->Exec("DELETE FROM codes WHERE address = ? AND usage = ?", {address, usage});
    return true;
  }
  // A wrong try; the last one ends the code.
  if (AsInt(row[2]) + 1 >= limits_.codeTries) {
    db_->Exec("DELETE FROM codes WHERE address = ? AND usage = ?", {address, usage});
  } else {
    db_->Exec("UPDATE codes SET tries = tries + 1 WHERE address = ? AND usage = ?",
              {address, usage});
  }
  return false;
}

// Looks at the code without using it up or counting a try. Expiry is not checked, so a code past
// its time is returned too.
std::optional<int64_t> ServicesStore::PendingCode(const std::string& address,
                                                  const std::string& usage) {
  std::lock_guard lock(mutex_);
  auto rows =
      db_->Query("SELECT code FROM codes WHERE address = ? AND usage = ?", {address, usage});
  if (!rows || rows->empty()) {
    return std::nullopt;
  }
  return AsInt((*rows)[0][0]);
}

// Returns the reply code: 0, 136 for an unknown key, or 137 when the use cannot be recorded.
// giftMail is written only along with 0.
int32_t ServicesStore::ExchangeCDKey(uint32_t userId, const std::string& cdkey,
                                     std::string* giftMail) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT mail FROM cdkeys WHERE cdkey = ?", {cdkey});
  if (!rows || rows->empty()) {
    return 136;
  }
  // The primary key over cdkey and user_id does the check: a second use by the same account fails
  // to insert, while other accounts can still use the key.
  if (!db_->Exec("INSERT INTO cdkey_uses VALUES (?, ?)", {cdkey, static_cast<int64_t>(userId)})) {
    return 137;
  }
  *giftMail = AsText((*rows)[0][0]);
  return 0;
}

// For an existing key only the mail changes. The rows in cdkey_uses stay, so accounts that have
// used the key cannot claim it again for the new gift.
void ServicesStore::AddCDKey(const std::string& cdkey, const std::string& giftMail) {
  std::lock_guard lock(mutex_);
  db_->Exec(
      "INSERT INTO cdkeys (cdkey, mail) VALUES (?, ?) ON CONFLICT (cdkey) DO UPDATE SET "
      "mail = excluded.mail",
      {cdkey, giftMail.empty() ? DbValue(nullptr) : DbValue(giftMail)});
}

// Replaces an earlier record of the account without asking. The real-name route goes through
// AddRealName instead.
void ServicesStore::SetRealName(uint32_t userId, const std::string& idNumber,
                                const std::string& realName) {
  std::lock_guard lock(mutex_);
  db_->Exec("INSERT OR REPLACE INTO real_names VALUES (?, ?, ?)",
            {static_cast<int64_t>(userId), idNumber, realName});
}

// nullopt means that there is no record or that the query failed; the route answers both with two
// empty strings.
std::optional<std::pair<std::string, std::string>> ServicesStore::RealName(uint32_t userId) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT id_number, real_name FROM real_names WHERE user_id = ?",
                         {static_cast<int64_t>(userId)});
  if (!rows || rows->empty()) {
    return std::nullopt;
  }
  return std::make_pair(AsText((*rows)[0][0]), AsText((*rows)[0][1]));
}

// A failed query gives an empty list, just like an empty table; Zones, Activities and AllNews do
// the same.
std::vector<std::string> ServicesStore::SensitiveWords() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> words;
  for (const auto& row : db_->Query("SELECT word FROM sensitive_words ORDER BY word")
                             .value_or(std::vector<DbRow>{})) {
    words.push_back(AsText(row[0]));
  }
  return words;
}

// Descending order puts "FormalGlobal" ahead of "FormalCn".
std::vector<std::pair<std::string, bool>> ServicesStore::Zones() {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, bool>> zones;
  for (const auto& row : db_->Query("SELECT name, open FROM zones ORDER BY name DESC")
                             .value_or(std::vector<DbRow>{})) {
    zones.emplace_back(AsText(row[0]), AsInt(row[1]) != 0);
  }
  return zones;
}

// Not filtered by time: activities that have ended or not yet begun are in the list with their
// start and end.
std::vector<ServicesStore::Activity> ServicesStore::Activities() {
  std::lock_guard lock(mutex_);
  std::vector<Activity> activities;
  for (const auto& row : db_->Query("SELECT start, end, type FROM activities ORDER BY start")
                             .value_or(std::vector<DbRow>{})) {
    activities.push_back({AsInt(row[0]), AsInt(row[1]), static_cast<int32_t>(AsInt(row[2]))});
  }
  return activities;
}

std::vector<ServicesStore::News> ServicesStore::AllNews() {
  std::lock_guard lock(mutex_);
  std::vector<News> all;
  for (const auto& row : db_->Query("SELECT id, create_at, start_at, end_at, type, title, "
                                    "content FROM news ORDER BY id")
                             .value_or(std::vector<DbRow>{})) {
    all.push_back({AsInt(row[0]), AsInt(row[1]), AsInt(row[2]), AsInt(row[3]),
                   static_cast<int32_t>(AsInt(row[4])), AsText(row[5]), AsText(row[6])});
  }
  return all;
}

// An item with the same id is replaced as a whole.
void ServicesStore::AddNews(const News& news) {
  std::lock_guard lock(mutex_);
  db_->Exec("INSERT OR REPLACE INTO news VALUES (?, ?, ?, ?, ?, ?, ?)",
            {news.id, news.createAt, news.startAt, news.endAt, static_cast<int64_t>(news.type),
             news.title, news.content});
}

// The first check that fails gives the code: 147 for oneself, 134 for an unknown promoter, 146
// when already bound, 148 when the promoter is full. An account is bound once and keeps its
// promoter.
int32_t ServicesStore::BindPromoter(uint32_t invitee, uint32_t promoter) {
  if (invitee == promoter) {
    return 147;
  }
  // Held over the checks and the insert, so two calls at once cannot both see a count of 49 and
  // both go in.
  std::lock_guard lock(mutex_);
  if (!ReadAccount("user_id = ?", {static_cast<int64_t>(promoter)})) {
    return 134;
  }
  auto existing =
      db_->Query("SELECT 1 FROM promotions WHERE invitee = ?", {static_cast<int64_t>(invitee)});
  if (existing && !existing->empty()) {
    return 146;
  }
  auto count = db_->Query("SELECT COUNT(*) FROM promotions WHERE promoter = ?",
                          {static_cast<int64_t>(promoter)});
  // With 49 bound the fiftieth still fits; the next one gets 148.
  if (count && AsInt((*count)[0][0]) >= kPromotionLimit) {
    return 148;
  }
  db_->Exec("INSERT INTO promotions (invitee, promoter) VALUES (?, ?)",
            {static_cast<int64_t>(invitee), static_cast<int64_t>(promoter)});
  return 0;
}

// 0 stands for no promoter; it cannot be mistaken for an account, as ids start at 10001.
uint32_t ServicesStore::Promoter(uint32_t invitee) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT promoter FROM promotions WHERE invitee = ?",
                         {static_cast<int64_t>(invitee)});
  return rows && !rows->empty() ? static_cast<uint32_t>(AsInt((*rows)[0][0])) : 0;
}

std::vector<Account> ServicesStore::Invitees(uint32_t promoter) {
  std::lock_guard lock(mutex_);
  std::vector<Account> invitees;
  auto rows = db_->Query("SELECT invitee FROM promotions WHERE promoter = ? ORDER BY invitee",
                         {static_cast<int64_t>(promoter)});
  for (const auto& row : rows.value_or(std::vector<DbRow>{})) {
    // ReadAccount works under the lock already held here, where FindAccount would take mutex_
    // again. A referral whose account is gone is skipped.
    if (auto account = ReadAccount("user_id = ?", {row[0]})) {
      invitees.push_back(*account);
    }
  }
  return invitees;
}

// Worked out at each call from the invited accounts, so MarkFull raises the count without touching
// promotions. The join leaves out accounts that are gone.
int32_t ServicesStore::RewardedCount(uint32_t promoter) {
  std::lock_guard lock(mutex_);
  // A referral earns its reward once the invited player has bound a login to the account.
  auto rows = db_->Query(
      "SELECT COUNT(*) FROM promotions JOIN accounts ON accounts.user_id = promotions.invitee "
      "WHERE promoter = ? AND (rewarded = 1 OR accounts.is_guest = 0)",
      {static_cast<int64_t>(promoter)});
  return rows ? static_cast<int32_t>(AsInt((*rows)[0][0])) : 0;
}

void ServicesStore::CountShareClick(uint32_t promoter) {
  std::lock_guard lock(mutex_);
  // The first click inserts a row with 1; later ones run into the primary key and add 1 to it.
  db_->Exec(
      "INSERT INTO share_clicks VALUES (?, 1) ON CONFLICT(promoter) DO UPDATE SET "
      "count = count + 1",
      {static_cast<int64_t>(promoter)});
}

int32_t ServicesStore::ShareClicks(uint32_t promoter) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT count FROM share_clicks WHERE promoter = ?",
                         {static_cast<int64_t>(promoter)});
  return rows && !rows->empty() ? static_cast<int32_t>(AsInt((*rows)[0][0])) : 0;
}

// One url keeps one code: a known url gets its earlier code back. Otherwise a new one is drawn,
// and an empty string means that none could be stored.
std::string ServicesStore::Shorten(const std::string& url) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT code FROM short_links WHERE url = ?", {url});
  if (rows && !rows->empty()) {
    return AsText((*rows)[0][0]);
  }
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string code = RandomHex(4);
    // A code already in use fails on the primary key, and the loop draws another, up to eight in
    // all.
    if (db_->Exec("INSERT INTO short_links VALUES (?, ?)", {code, url})) {
      return code;
    }
  }
  return {};
}

// The way back from Shorten; the "/d/" route turns nullopt into a 404.
std::optional<std::string> ServicesStore::Expand(const std::string& code) {
  std::lock_guard lock(mutex_);
  auto rows = db_->Query("SELECT url FROM short_links WHERE code = ?", {code});
  if (!rows || rows->empty()) {
    return std::nullopt;
  }
  return AsText((*rows)[0][0]);
}

}  // namespace standin
