// The game's five translation tables: their form, every language column of every row, and a row
// for every key the game's code and enumerations ask for.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/api/consts.h"
#include "game/resources/global_csv.h"
#include "game/resources/global_resources.h"
#include "platform/screen/resources.h"
#include "protocol/enum.pb.h"
#include "sdk/zyl_translate.h"
#include "tests/support/temp_dir.h"
#include "ui/framework/global_loading.h"

namespace game {
namespace {

using Rows = std::map<std::string, std::vector<std::string>>;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) {
    parts.push_back(part);
  }
  if (!text.empty() && text.back() == separator) {
    parts.emplace_back();
  }
  return parts;
}

// The "{n}" placeholders of a text.
std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> found;
  static const std::regex placeholder(R"(\{[0-9]+\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
       it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class TranslationTablesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { GlobalResources::LoadTranslations(); }

  // Every row of the game's tables by key.
  static Rows GameRows() {
    Rows rows;
    for (const std::string& name : GlobalResources::translateList()) {
      auto text = platform::Resources::ReadText("CSV/" + name);
      EXPECT_TRUE(text.ok()) << name;
      const auto lines = Split(text.ok() ? text.value() : "", '\n');
      for (size_t i = 1; i < lines.size(); ++i) {
        // The reader takes every line after the header as a row, an empty one too.
        EXPECT_FALSE(lines[i].empty()) << name << " line " << i + 1;
        auto cells = Split(lines[i], ',');
        EXPECT_TRUE(rows.emplace(cells[0], cells).second) << "twice: " << cells[0];
      }
    }
    return rows;
  }

  static void ExpectRow(const std::string& key) {
    EXPECT_TRUE(sdk::ZylTranslate::HasTranslate(key)) << "no row for " << key;
  }
};

TEST_F(TranslationTablesTest, EveryRowHasItsFiveLanguagesWithTheSamePlaceholders) {
  for (const std::string& name : GlobalResources::translateList()) {
    auto text = platform::Resources::ReadText("CSV/" + name);
    ASSERT_TRUE(text.ok()) << name;
    EXPECT_EQ(Split(text.value(), '\n')[0], "Key,English,简体中文,繁體中文,Bahasa Indonesia,ไทย")
        << name;
  }
  const Rows rows = GameRows();
  EXPECT_GT(rows.size(), 200u);
  for (const auto& [key, cells] : rows) {
    ASSERT_EQ(cells.size(), 6u) << key << ": a text holds a comma (write \"，\")";
    const std::set<std::string> english = Placeholders(cells[1]);
    for (size_t column = 1; column < cells.size(); ++column) {
      EXPECT_FALSE(cells[column].empty()) << key << " column " << column;
      EXPECT_EQ(Placeholders(cells[column]), english) << key << " column " << column;
    }
  }
}

// Every literal key the game's code translates (ui/ and game/) has a row here or in the SDK's.
TEST_F(TranslationTablesTest, EveryKeyInTheGamesCodeHasARow) {
  static const std::regex call(R"re(Translate(?:Args)?\(\s*"([^"\\]+)"\s*[,)])re");
  int keys = 0;
  for (const char* folder : {"game", "ui"}) {
    const auto root = testing_support::SourceDir() / folder;
    if (!std::filesystem::exists(root)) {
      continue;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
        continue;
      }
      const std::string source = ReadFile(entry.path());
      for (auto it = std::sregex_iterator(source.begin(), source.end(), call);
           it != std::sregex_iterator(); ++it) {
        SCOPED_TRACE(entry.path().string());
        ExpectRow((*it)[1].str());
        ++keys;
      }
    }
  }
  EXPECT_GT(keys, 0);
}

// Keys the game builds from names and numbers: enumeration names, error codes, fruit types and
// the tutorial's dialog lines.
TEST_F(TranslationTablesTest, EveryBuiltKeyHasARow) {
  for (const auto* descriptor :
       {protocol::ResourceType_descriptor(), protocol::UpgradableItemType_descriptor(),
        protocol::MissionKeyType_descriptor(), protocol::MissionType_descriptor()}) {
    for (int i = 0; i < descriptor->value_count(); ++i) {
      const std::string name = descriptor->value(i)->name();
      // The "None" and "All" bounds are never shown.
      if (name.ends_with("All") || (name.ends_with("None") && name != "ResourceNone")) {
        continue;
      }
      ExpectRow(name);
    }
  }
  using Detail = ui::GlobalLoading::LoadingDetailType;
  for (Detail d :
       {Detail::LoadingDetailNormal, Detail::LoadingDetailConnect, Detail::LoadingDetailInit,
        Detail::LoadingDetailLogin, Detail::LoadingDetailResource}) {
    ExpectRow(ui::GlobalLoading::DetailName(d));
  }

  // The back end's codes and every code the rule scripts refuse with.
  for (int code : {-1,  -2, -3,  -4,    -5,    -6,    -7,    -8,    -9,    -10,
                   -11, 3,  100, 10000, 10001, 10002, 10003, 10005, 10007, 10010}) {
    ExpectRow("Error" + std::to_string(code));
  }
  static const std::regex ruleCode(R"(=\s*([0-9]{4})\b)");
  for (const char* file : {"standin/rules/farm_errors.lua", "standin/rules/rules_util.lua"}) {
    const std::string source = ReadFile(testing_support::SourceDir() / file);
    int found = 0;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), ruleCode);
         it != std::sregex_iterator(); ++it, ++found) {
      ExpectRow("Error" + (*it)[1].str());
    }
    EXPECT_GT(found, 0) << file;
  }

  // Each fruit type the game places is named by its number.
  const auto& fruits = GlobalCSV::fruitPosDic();
  EXPECT_FALSE(fruits.empty());
  for (const auto& [type, layouts] : fruits) {
    ExpectRow(std::to_string(type));
  }

  // The tutorial's lines: the step's name and the index, closing lines with "_" between.
  const std::tuple<const char*, int, int> steps[] = {
      {"GuidePuzzleFirst", 1, 0}, {"GuidePuzzleFirstStart", 2, 1}, {"GuidePuzzleFirstEnd", 1, 0},
      {"GuidePlantTree", 1, 1},   {"GuidePuzzleSecond", 1, 0},     {"GuidePickFruit", 1, 0},
      {"GuideUpgradeTree", 1, 1}, {"GuidePuzzleThird", 1, 0},      {"GuideSlideMove", 1, 0},
      {"GuideSlidePick", 1, 0},   {"GuideTimeFast", 1, 0}};
  for (const auto& [step, lines, closing] : steps) {
    for (int i = 0; i < lines; ++i) {
      ExpectRow(step + std::to_string(i));
    }
    for (int i = 0; i < closing; ++i) {
      ExpectRow(std::string(step) + "_" + std::to_string(i));
    }
  }
}

// Every row of the game's tables translates to its own column in every language.
TEST_F(TranslationTablesTest, EachLanguageReadsItsOwnColumn) {
  using L = sdk::ZylEnum::LanguageType;
  const std::pair<L, size_t> languages[] = {
      {L::En, 1}, {L::Zh_Hans, 2}, {L::Zh_Hant, 3}, {L::Id, 4}, {L::Th, 5}};
  for (const auto& [language, column] : languages) {
    EXPECT_EQ(sdk::ZylTranslate::Translate("UIShop", language), GameRows().at("UIShop")[column]);
  }
  // A comma of a Latin or Thai text is written "，" in the table and reads as ",".
  EXPECT_NE(sdk::ZylTranslate::Translate("GuidePlantTree_0", L::Id).find(", "), std::string::npos);
}

}  // namespace
}  // namespace game
