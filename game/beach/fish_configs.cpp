/*
 * Builds the tables the beach generator picks from, each once on first use and constant
 * afterwards. The map tables copy their entries out of fishConfigDic through ConfigsOf, so the
 * first request for either of them also loads the picture of every type.
 */
#include "game/beach/fish_configs.h"

#include <initializer_list>
#include <sstream>

#include "platform/core/engine_log.h"
#include "platform/screen/resource_cache.h"

namespace game {
namespace {

// A type named in a map table must be listed here too, or the lookup in ConfigsOf throws.
constexpr FishType kAllTypes[] = {
    FishType::FishShanBei,    FishType::FishJiJuXie,  FishType::FishPangXie,
    FishType::FishCiTun,      FishType::FishHaiXing,  FishType::FishLanYu,
    FishType::TrashPiJiuPing, FishType::TrashPiXie,   FishType::TrashSuLiaoPing,
    FishType::TrashYiLaGuan,  FishType::TrashGuanTou,
};

// A failed load gives size zero, and since the table is built only once, that size stays until the
// program ends.
sdk::Vector2 SpriteSize(FishType type) {
  const std::string path = FishSpritePath(type);
  auto request = platform::ResourceCache::Request(path);
  auto asset = request->asset();
  if (!asset || !asset->sprite()) {
    platform::EngineLog::Error("资源加载失败：" + path + " " + request->error().message);
    return {};
  }
  return {static_cast<float>(asset->sprite()->width()),
          static_cast<float>(asset->sprite()->height())};
}

std::vector<FishConfig> ConfigsOf(std::initializer_list<FishType> types) {
  std::vector<FishConfig> configs;
  for (FishType type : types) {
    configs.push_back(FishConfigs::fishConfigDic().at(type));
  }
  return configs;
}

}  // namespace

const std::map<FishType, FishConfig>& FishConfigs::fishConfigDic() {
  static const std::map<FishType, FishConfig> dic = [] {
    std::map<FishType, FishConfig> built;
    for (FishType type : kAllTypes) {
      FishConfig config;
      config.fishType = type;
      config.size = SpriteSize(type);
      // The enum's number doubles as the weight, so renumbering a type changes its odds: on map 0
      // the creatures weigh 4 and 5 out of 9. Trash weights differ by at most 4 in 10,000, which
      // makes those picks nearly even.
      config.randomWeight = static_cast<int32_t>(type);
      std::ostringstream line;
      line << "Size:(" << config.size.x << ", " << config.size.y
           << "), Type:" << FishTypeName(type);
      platform::EngineLog::Log(line.str());
      built.emplace(type, config);
    }
    return built;
  }();
  return dic;
}

const std::map<int32_t, std::vector<FishConfig>>& FishConfigs::fishConfigWithMapDic() {
  static const std::map<int32_t, std::vector<FishConfig>> dic = {
      {0, ConfigsOf({FishType::FishCiTun, FishType::FishHaiXing})},
      {1, ConfigsOf({FishType::FishLanYu, FishType::FishPangXie})},
      {2, ConfigsOf({FishType::FishShanBei, FishType::FishJiJuXie})},
  };
  return dic;
}

const std::map<int32_t, std::vector<FishConfig>>& FishConfigs::trashConfigWithMapDic() {
  static const std::map<int32_t, std::vector<FishConfig>> dic = {
      {0, ConfigsOf({FishType::TrashPiJiuPing, FishType::TrashPiXie, FishType::TrashSuLiaoPing,
                     FishType::TrashYiLaGuan, FishType::TrashGuanTou})},
      {1, ConfigsOf({FishType::TrashPiJiuPing})},
      {2, ConfigsOf({FishType::TrashPiXie})},
  };
  return dic;
}

}  // namespace game
