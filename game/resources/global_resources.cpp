/*
 * Requests, finds and preloads assets by path through the shared resource cache, and feeds the
 * translation tables to the translator. The asynchronous entry points build a coroutine, Preload
 * or LoadAsync, and pass it to StartTask, which needs a running application. PreloadPaths derives
 * the list of common assets from the audio names, fixed counts and game constants, so the
 * constants must be in place before the preload starts for the fruit pictures to be included.
 */
#include "game/resources/global_resources.h"

#include <string>

#include "backend/api/config.h"
#include "game/resources/audio_type.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/task.h"
#include "platform/screen/resource_cache.h"
#include "platform/screen/utf8.h"
#include "sdk/zyl_translate.h"

namespace game {
namespace {

using platform::ResourceCache;

constexpr const char* kResourceNames[] = {"ResourceNone", "ResourceGold", "ResourceDiamond",
                                          "ResourceEnergy"};
constexpr int kPuzzlePieceTypes = 4;
constexpr int kTreeStages = 5;
constexpr int kSeedStages = 3;
// The number of cloud pictures; the home screen picks among them.
constexpr int kCloudCount = 5;

// Used only for the log lines; 0 when no application runs.
double EngineSeconds() {
  return platform::Application::Exists() ? platform::Application::Current().Time().time : 0;
}

// Adds twelve paths per type: the fruit, a bottom and a top for each of the five stages, and the
// whole tree. Type 3 gives "fruit3", "tree3_bottom1", "tree3_top1" and so on up to "tree3".
void AddFruitPaths(std::vector<std::string>* paths, int fruitType) {
  const std::string f = std::to_string(fruitType);
  paths->push_back("Prefabs/Sprite/fruit" + f);
  for (int m = 1; m <= kTreeStages; ++m) {
    paths->push_back("Prefabs/Sprite/tree" + f + "_bottom" + std::to_string(m));
    paths->push_back("Prefabs/Sprite/tree" + f + "_top" + std::to_string(m));
  }
  paths->push_back("Prefabs/Sprite/tree" + f);
}

// The callback is taken by value so that it lives in the coroutine across the wait; a reference
// could dangle by the time the loads finish.
platform::Task Preload(std::function<void()> callback) {
  platform::EngineLog::Log("开始读取资源" + std::to_string(EngineSeconds()));
  for (const std::string& path : GlobalResources::PreloadPaths()) {
    GlobalResources::addRequestForKey(path);
  }
  // Waits for the whole cache, not just the paths above, so a request made elsewhere in the
  // meantime delays the callback too. Failed loads are not examined here.
  co_await platform::WaitUntil([] { return ResourceCache::AllDone(); });
  platform::EngineLog::Log("读取通用资源、战斗csv完毕" + std::to_string(EngineSeconds()));
  if (callback) {
    callback();
  }
}

// Both parameters are held by value because they are used after the wait. The callback also runs
// when the load fails and then receives null, so it must check its asset.
platform::Task LoadAsync(std::string path, std::function<void(GlobalResources::Asset)> callback) {
  auto request = ResourceCache::Request(path);
  co_await platform::WaitUntil(request, &platform::ResourceRequest::isDone);
  if (!request->asset()) {
    platform::EngineLog::Error("资源加载失败：" + path + " " + request->error().message);
  }
  if (callback) {
    callback(request->asset());
  }
}

// Without an application there is no scheduler to take the task, so the failure is logged under
// the given name and the task is dropped.
void StartTask(platform::Task task, const char* name) {
  if (!platform::Application::Exists()) {
    platform::EngineLog::Error(std::string("没有运行的应用，无法开始：") + name);
    return;
  }
  platform::Application::Current().Tasks().Start(std::move(task), name);
}

}  // namespace

const std::vector<std::string>& GlobalResources::translateList() {
  static const std::vector<std::string> list = {
      "translate_guide", "translate_game", "translate_enum", "translate_error", "translate_fruit"};
  return list;
}

int GlobalResources::LoadTranslations() {
  int loaded = 0;
  for (const std::string& name : translateList()) {
    auto text = platform::Resources::ReadText("CSV/" + name);
    if (!text) {
      platform::EngineLog::Error("翻译表不存在：" + name + " " + text.error().message);
      continue;
    }
    // The false marks the table as the game's own, not the SDK's.
    sdk::ZylTranslate::InitZylTranslate(text.value(), false);
    ++loaded;
  }
  return loaded;
}

void GlobalResources::addRequestForKey(std::string_view path) {
  ResourceCache::Request(path);
}

GlobalResources::Asset GlobalResources::resourceForKeySelf(std::string_view path) {
  auto request = ResourceCache::Find(path);
  return request ? request->asset() : nullptr;
}

GlobalResources::Asset GlobalResources::resourceForKey(std::string_view path) {
  return resourceForKeySelf(path);
}

// A request that exists settles the result, even a failed one: its null asset is returned and no
// second load is tried.
GlobalResources::Asset GlobalResources::resourceLoadForKey(std::string_view path) {
  if (auto request = ResourceCache::Find(path)) {
    return request->asset();
  }
  auto loaded = ResourceCache::Load(path);
  return loaded ? loaded.value() : nullptr;
}

std::vector<std::string> GlobalResources::PreloadPaths() {
  std::vector<std::string> paths = {"Material/Gray",       "Material/OutLight",
                                    "Material/FlowLight",  "Prefabs/Sprite/email",
                                    "Prefabs/Sprite/gold", "Prefabs/Sprite/diamond"};
  // Relies on the audio values running from 0 to kAudioTypeCount - 1 without gaps.
  for (int a = 0; a < kAudioTypeCount; ++a) {
    paths.push_back("Audio/" + AudioTypeName(static_cast<AudioType>(a)));
  }
  // Three pictures per name: "ResourceGold", "ShopResourceGold" and "BgResourceGold".
  for (const char* name : kResourceNames) {
    paths.push_back(std::string("Prefabs/Sprite/") + name);
    paths.push_back(std::string("Prefabs/Sprite/Shop") + name);
    paths.push_back(std::string("Prefabs/Sprite/Bg") + name);
  }
  // Without the constants the fruit paths are left out and the fixed 118 remain.
  if (auto config = backend::Config::GetInstance()) {
    const int commonMax = static_cast<int>(config->fruitTypeCommonMax);
    for (int f = 1; f <= commonMax; ++f) {
      AddFruitPaths(&paths, f);
    }
    const int specialMax = static_cast<int>(config->fruitTypeSpecialMax);
    // The start itself is excluded and the maximum included: start 100 and maximum 102 give types
    // 101 and 102.
    for (int f = static_cast<int>(config->fruitTypeSpecialStart) + 1; f <= specialMax; ++f) {
      AddFruitPaths(&paths, f);
    }
  }
  for (int s = 0; s < kSeedStages; ++s) {
    paths.push_back("Prefabs/Sprite/seed" + std::to_string(s));
  }
  for (int t = 0; t < kPuzzlePieceTypes; ++t) {
    paths.push_back("Prefabs/Sprite/puzzle" + std::to_string(t));
    paths.push_back("Prefabs/Sprite/puzzleLight" + std::to_string(t));
  }
  for (int c = 0; c < kCloudCount; ++c) {
    paths.push_back("Prefabs/Sprite/cloud" + std::to_string(c));
  }
  return paths;
}

void GlobalResources::LoadingNew(std::function<void()> callback) {
  StartTask(Preload(std::move(callback)), "GlobalResources.LoadingNew");
}

void GlobalResources::LoadGlobalUI(std::function<void(Asset)> callback) {
  platform::EngineLog::Error("加载globalUI");
  StartTask(LoadAsync("Prefabs/UI/GlobalUI", std::move(callback)), "GlobalResources.LoadGlobalUI");
}

void GlobalResources::LoadingWords(std::function<void(Asset)> callback) {
  StartTask(LoadAsync("CSV/words", std::move(callback)), "GlobalResources.LoadingWords");
}

void GlobalResources::addRequestForFont(std::string_view fontName, std::string_view text) {
  // Utf8Next moves i past one whole character, so the slice from start to i holds all its bytes.
  // For "aé" the slices are one and two bytes long, giving two requests.
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    platform::Utf8Next(text, &i);
    addRequestForKey(std::string(fontName) + std::string(text.substr(start, i - start)));
  }
}

}  // namespace game
