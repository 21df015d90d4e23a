#include "sdk/news_manager.h"

#include <algorithm>

#include "sdk/host/sdk_host.h"
#include "sdk/zyl_config.h"
#include "sdk/zyl_sdk_http.h"

namespace sdk {

void from_json(const Json& json, News& n) {
  n.id = json.value("id", uint64_t{0});
  n.createAt = json.value("createAt", int64_t{0});
  n.type = json.value("type", 0);
  n.startAt = json.value("startAt", int64_t{0});
  n.endAt = json.value("endAt", int64_t{0});
  n.title = json.value("title", std::string());
  n.content = json.value("content", std::string());
}

void from_json(const Json& json, NewsList& list) {
  if (auto it = json.find("news"); it != json.end() && it->is_array()) {
    for (const Json& item : *it) {
      if (item.is_object()) {
        list.news.push_back(item.get<News>());
      }
    }
  }
}

int News::CompareTo(const News* other) const {
  if (other == nullptr) {
    return -1;
  }
  return id > other->id ? -1 : id < other->id ? 1 : 0;
}

std::string NewsManager::ResolveText(const std::string& byLanguage) {
  const Json texts = Json::parse(byLanguage, nullptr, false);
  if (!texts.is_object()) {
    return "";
  }
  std::string text;
  for (const std::string& key : {ZylEnum::Name(ZylConfig::Language()), std::string("En")}) {
    if (auto it = texts.find(key); it != texts.end() && it->is_string()) {
      text = it->get<std::string>();
      break;
    }
  }
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
    text.replace(at, 2, "\n");
  }
  return text;
}

void NewsManager::GetAllNews(std::function<void(bool)> callback) {
  using Reply = ZylSDKHttp::HttpRespOf<NewsList>;
  ZylSDKHttp::Get<Reply>(
      ZylSDKHttp::NewsURL(), [callback](ZylSDKHttp::HttpCode outcome, const std::string&,
                                        const std::optional<Reply>& reply) {
        if (outcome != ZylSDKHttp::HttpCode::OK || !reply || reply->code != 0) {
          if (callback) {
            callback(false);
          }
          return;
        }
        std::vector<News> list = reply->data.news;
        for (News& item : list) {
          item.titleByLang = ResolveText(item.title);
          item.contentByLang = ResolveText(item.content);
        }
        std::stable_sort(list.begin(), list.end(),
                         [](const News& a, const News& b) { return a.CompareTo(&b) < 0; });
        news = std::move(list);
        if (callback) {
          callback(true);
        }
      });
}

void NewsManager::CheckAllNewsUnread() {
  GetAllNews([](bool ok) {
    if (ok) {
      CheckAllNewsUnreadNow();
    }
  });
}

void NewsManager::CheckAllNewsUnreadNow() {
  isUnreadNews = news && std::any_of(news->begin(), news->end(),
                                     [](const News& item) { return !IsNewsRead(item); });
}

bool NewsManager::IsNewsRead(const News& item) {
  return SdkHost::Preferences().HasKey(kUnreadNews + std::to_string(item.id));
}

void NewsManager::ReadNew(const News& item) {
  if (IsNewsRead(item)) {
    return;
  }
  SdkHost::Preferences().SetInt(kUnreadNews + std::to_string(item.id), 1);
  CheckAllNewsUnreadNow();
}

int NewsManager::NewsCount() {
  return news ? static_cast<int>(news->size()) : 0;
}

}  // namespace sdk
