#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// One news item of the services server. title and content are JSON texts keyed by language
// names ("En", "Zh_Hans"...); titleByLang and contentByLang are their texts in the player's
// language, filled by the client.
struct News {
  uint64_t id = 0;
  int64_t createAt = 0;
  int32_t type = 0;
  int64_t startAt = 0;
  int64_t endAt = 0;
  std::string title;
  std::string content;
  std::string titleByLang;
  std::string contentByLang;

  // Highest id first; a missing item sorts after this one.
  int CompareTo(const News* other) const;
};

struct NewsList {
  std::vector<News> news;
};

// The news client: the server's items with their texts resolved to the player's language,
// newest first, and the read marks, kept in the preference store under "kUnreadNews" + id (the
// key's presence marks an item read). Main thread.
class NewsManager {
 public:
  static constexpr const char* kUnreadNews = "kUnreadNews";

  // The list of the last successful fetch; nullopt before the first.
  static inline std::optional<std::vector<News>> news;
  static inline bool isUnreadNews = false;

  // Fetches and prepares the list; callback(true) on success. A failure keeps the last list.
  static void GetAllNews(std::function<void(bool)> callback);
  // GetAllNews, then CheckAllNewsUnreadNow when it succeeded.
  static void CheckAllNewsUnread();
  static void CheckAllNewsUnreadNow();
  static bool IsNewsRead(const News& item);
  // Marks the item read (when it is not yet) and checks the list again.
  static void ReadNew(const News& item);
  static int NewsCount();

  // The text of a per-language JSON object in the language in force, else in "En", with each
  // backslash-n pair made a line break; "" when it has neither or is not such an object.
  static std::string ResolveText(const std::string& byLanguage);
};

}  // namespace sdk
