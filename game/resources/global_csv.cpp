/*
 * Builds the table of fruit positions from comma-separated text and keeps it in one static
 * dictionary. The first call of fruitPosDic runs LoadConfig, which empties the dictionary and
 * reads the common table, then the activity table if the game constants exist. ReadTable fetches
 * the text and ParseFruitPositions appends its points, so the order of lines with the same level
 * is the order of the points.
 */
#include "game/resources/global_csv.h"

#include <charconv>
#include <optional>
#include <string>

#include "backend/api/config.h"
#include "platform/core/engine_log.h"
#include "platform/screen/resources.h"

namespace game {
namespace {

// Returns at least one part, even for empty text, so fields[0] exists for each line. The parts are
// views into the text, which must outlive them. "5,,7" gives "5", "" and "7".
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The number must fill the whole field: "12" is accepted, while "12a", " 12", "+12" and values
// beyond 32 bits give nullopt.
std::optional<int32_t> Integer(std::string_view field) {
  int32_t value = 0;
  const char* end = field.data() + field.size();
  auto [at, error] = std::from_chars(field.data(), end, value);
  if (field.empty() || error != std::errc() || at != end) {
    return std::nullopt;
  }
  return value;
}

GlobalCSV::FruitPosDic& Dic() {
  static GlobalCSV::FruitPosDic dic;
  return dic;
}

bool& Loaded() {
  static bool loaded = false;
  return loaded;
}

void ReadTable(const char* path, int32_t firstType) {
  auto text = platform::Resources::ReadText(path);
  if (!text) {
    platform::EngineLog::Error(std::string("果实位置表不存在：") + path + " " +
                               text.error().message);
    return;
  }
  GlobalCSV::ParseFruitPositions(text.value(), firstType, &Dic());
}

}  // namespace

int GlobalCSV::ParseFruitPositions(std::string_view text, int32_t firstType, FruitPosDic* dic) {
  const auto lines = Split(text, '\n');
  int skipped = 0;
  for (size_t n = 1; n < lines.size(); ++n) {
    std::string_view line = lines[n];
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const auto fields = Split(line, ',');
    if (fields[0].empty()) {
      platform::EngineLog::Log("读取结束");
      break;
    }
    // Check the whole line before taking any of it: a broken line is not trusted at all.
    const std::optional<int32_t> level = Integer(fields[0]);
    // One level plus whole x,y pairs makes an odd number of fields.
    bool good = level.has_value() && *level >= 1 && *level <= kLevels && fields.size() % 2 == 1;
    std::vector<int32_t> coordinates;
    for (size_t f = 1; good && f < fields.size(); ++f) {
      const std::optional<int32_t> value = Integer(fields[f]);
      good = value.has_value();
      // The 0 for a bad field only fills the slot; the line is dropped below before any coordinate
      // is used.
      coordinates.push_back(value.value_or(0));
    }
    if (!good) {
      platform::EngineLog::Error("果实位置表的坏行已跳过，第" + std::to_string(n + 1) + "行：" +
                                 std::string(line));
      ++skipped;
      continue;
    }
    // With firstType 0, the line "2,10,20,30,40" adds (10, 20) to type 1 and (30, 40) to type 2,
    // both in list 1, the one for level 2.
    for (size_t pair = 0; pair * 2 < coordinates.size(); ++pair) {
      const int32_t type = firstType + static_cast<int32_t>(pair) + 1;
      Layouts& layouts = (*dic)[type];
      layouts[static_cast<size_t>(*level - 1)].push_back(
          {static_cast<float>(coordinates[pair * 2]),
           static_cast<float>(coordinates[pair * 2 + 1])});
    }
  }
  return skipped;
}

void GlobalCSV::LoadConfig() {
  // Set before reading, so a failed read is not repeated by each fruitPosDic call; only another
  // LoadConfig tries again.
  Loaded() = true;
  // Parsing appends, so without this a second load would double the points.
  Dic().clear();
  ReadTable("CSV/config_normal", 0);
  auto config = backend::Config::GetInstance();
  if (config == nullptr) {
    // Without the constants the special types are unknown; their pairs would land on the
    // common types.
    platform::EngineLog::Error("游戏配置未就绪，活动果实位置表未读取");
    return;
  }
  // With a special start of 100, the first pair of a line belongs to type 101.
  ReadTable("CSV/config_activity", static_cast<int32_t>(config->fruitTypeSpecialStart));
}

const GlobalCSV::FruitPosDic& GlobalCSV::fruitPosDic() {
  if (!Loaded()) {
    LoadConfig();
  }
  return Dic();
}

}  // namespace game
