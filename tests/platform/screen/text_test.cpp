#include "platform/screen/text.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/screen/fonts.h"
#include "platform/screen/ui_tree.h"
#include "platform/screen/utf8.h"

namespace platform {
namespace {

class TextTest : public ::testing::Test {
 protected:
  Text* Make(const std::string& s, float width, int size = 30) {
    Node* n = tree_.canvas()->AddChild("text");
    n->SetSizeDelta({width, 100});
    auto* t = n->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetText(s);
    return t;
  }
  UiTree tree_{{750, 1334}};
};

TEST(Fonts, ScriptOfTheTextPicksTheFont) {
  EXPECT_EQ(Fonts::ScriptOf("Gold 1.23K"), FontScript::Latin);
  EXPECT_EQ(Fonts::ScriptOf("金币 12"), FontScript::Chinese);
  EXPECT_EQ(Fonts::ScriptOf("【提示】"), FontScript::Chinese);
  EXPECT_EQ(Fonts::ScriptOf("ทอง 12"), FontScript::Thai);
  for (FontScript s : {FontScript::Latin, FontScript::Chinese, FontScript::Thai}) {
    EXPECT_NE(Fonts::Get(s, 24), nullptr);
  }
}

// The Thai font has no 【】 and the Latin font no Thai: such characters come from a font that
// has them, in runs of one font each; what no font has stays with the text's own font.
TEST(Fonts, ACharacterTheScriptsFontLacksComesFromAFontThatHasIt) {
  TTF_Font* latin = Fonts::Get(FontScript::Latin, 24);
  TTF_Font* chinese = Fonts::Get(FontScript::Chinese, 24);
  TTF_Font* thai = Fonts::Get(FontScript::Thai, 24);
  struct Case {
    FontScript script;
    const char* text;
    std::vector<std::pair<std::string, TTF_Font*>> runs;
  };
  const Case cases[] = {
      {FontScript::Thai,
       "【ทอง】 12",
       {{"【", chinese}, {"ทอง", thai}, {"】", chinese}, {" 12", thai}}},
      {FontScript::Thai, "ทอง 12", {{"ทอง 12", thai}}},
      {FontScript::Latin, "Gold ทอง", {{"Gold ", latin}, {"ทอง", thai}}},
      {FontScript::Chinese, "金币【12】", {{"金币【12】", chinese}}},
      {FontScript::Thai, "ก\U000F0000", {{"ก\U000F0000", thai}}},
      {FontScript::Thai, "", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, TTF_Font*>> runs;
    for (const Fonts::Run& run : Fonts::Runs(c.script, 24, c.text)) {
      runs.emplace_back(std::string(run.text), run.font);
    }
    EXPECT_EQ(runs, c.runs) << c.text;
  }
}

TEST_F(TextTest, ALaidOutLineTakesEachRunAtItsOwnFontsSize) {
  auto width = [](FontScript script, const char* text) {
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(Fonts::Get(script, 30), text, &w, &h), 0);
    return static_cast<float>(w);
  };
  Text* t = Make("ทอง【】", 600);
  EXPECT_FLOAT_EQ(t->preferredWidth(),
                  width(FontScript::Thai, "ทอง") + width(FontScript::Chinese, "【】"));
  EXPECT_GE(t->preferredHeight(),
            static_cast<float>(TTF_FontLineSkip(Fonts::Get(FontScript::Chinese, 30))));
  const auto boxes = t->CharacterBoxes();
  ASSERT_EQ(boxes.size(), 5u);
  EXPECT_NEAR(boxes[3].width + boxes[4].width, width(FontScript::Chinese, "【】"), 1);
}

TEST_F(TextTest, PreferredSizeGrowsWithTextAndFontSize) {
  Text* small = Make("Harvest", 600, 20);
  Text* large = Make("Harvest", 600, 40);
  Text* longer = Make("Harvest every tree", 600, 20);
  EXPECT_GT(small->preferredWidth(), 0);
  EXPECT_NEAR(large->preferredWidth(), 2 * small->preferredWidth(), small->preferredWidth() * 0.15);
  EXPECT_GT(longer->preferredWidth(), small->preferredWidth());
  EXPECT_GT(large->preferredHeight(), small->preferredHeight());
}

TEST_F(TextTest, WrapsAtTheWidthAndKeepsLongWordsWhole) {
  const std::string words = "one two three four five six seven eight nine ten";
  Text* wide = Make(words, 2000);
  Text* narrow = Make(words, 200);
  const float line = wide->preferredHeight();
  EXPECT_GE(narrow->preferredHeight(), 3 * line - 1);
  EXPECT_FLOAT_EQ(narrow->preferredWidth(), wide->preferredWidth());  // unwrapped
  narrow->SetWrap(false);
  EXPECT_FLOAT_EQ(narrow->preferredHeight(), line);
  Text* lines = Make("a\nb\nc", 600);
  EXPECT_FLOAT_EQ(lines->preferredHeight(), 3 * line);
  // Chinese breaks between characters.
  Text* chinese = Make("收获所有成熟的果实并且升级果树", 120);
  EXPECT_GT(chinese->preferredHeight(), 2 * line);
}

TEST_F(TextTest, DrawnExtentIsWhatTheLinesTakeAtTheBoxWidth) {
  struct Case {
    const char* text;
    float width;
    bool wrap;
    bool widerThanBox;
    bool brokenWord;
  };
  const Case cases[] = {
      {"one two three four five six", 200, true, false, false},
      {"one two three four five six", 200, false, true, false},
      {"Incomprehensibilities", 120, true, false, true},
      {"收获所有成熟的果实并且升级果树", 120, true, false, false},
      {"เก็บเกี่ยวผลไม้ที่สุกทั้งหมดแล้วอัปเกรดต้นไม้", 120, true, false, false},
  };
  for (const Case& c : cases) {
    Text* t = Make(c.text, c.width);
    t->SetWrap(c.wrap);
    const Text::Extent e = t->DrawnExtent();
    EXPECT_EQ(e.width > c.width, c.widerThanBox) << c.text << " " << e.width;
    EXPECT_EQ(e.brokenWord, c.brokenWord) << c.text;
    EXPECT_FLOAT_EQ(e.height, t->preferredHeight()) << c.text;
  }
}

TEST_F(TextTest, LinesBreakThaiWithoutSplittingMarksFromTheirLetters) {
  const std::string thai = "เก็บเกี่ยวผลไม้ที่สุกทั้งหมดแล้วอัปเกรดต้นไม้";
  for (const float width : {60.0f, 90.0f, 120.0f, 150.0f, 200.0f}) {
    Text* t = Make(thai, width);
    const auto lines = t->DrawnLines();
    ASSERT_GT(lines.size(), 1u) << width;
    std::string joined;
    for (const std::string& line : lines) {
      ASSERT_FALSE(line.empty()) << width;
      size_t at = 0;
      const char32_t first = Utf8Next(line, &at);
      EXPECT_FALSE(first == 0x0E31 || (first >= 0x0E34 && first <= 0x0E3A) ||
                   (first >= 0x0E47 && first <= 0x0E4E))
          << width << ": a line starts with a mark: " << line;
      char32_t last = 0;
      for (size_t i = 0; i < line.size();) {
        last = Utf8Next(line, &i);
      }
      EXPECT_FALSE(last >= 0x0E40 && last <= 0x0E44 && &line != &lines.back())
          << width << ": a line ends with a leading vowel: " << line;
      joined += line;
    }
    EXPECT_EQ(joined, thai) << width;
  }
}

TEST_F(TextTest, RichTextTagsChangeSizeAndAreNotShown) {
  Text* plain = Make("Gold", 600, 30);
  Text* tagged = Make("<color=#FF0000FF>Gold</color>", 600, 30);
  Text* bigger = Make("<size=60>Gold</size>", 600, 30);
  EXPECT_FLOAT_EQ(tagged->preferredWidth(), plain->preferredWidth());
  EXPECT_GT(bigger->preferredWidth(), 1.8f * plain->preferredWidth());
  EXPECT_GT(bigger->preferredHeight(), 1.8f * plain->preferredHeight());
  // A tag that is not understood stays as text.
  Text* odd = Make("<b>Gold</b>", 600, 30);
  EXPECT_GT(odd->preferredWidth(), plain->preferredWidth());
  odd->SetRichText(false);
  Text* raw = Make("<size=60>Gold</size>", 600, 30);
  raw->SetRichText(false);
  EXPECT_GT(raw->preferredWidth(), bigger->preferredWidth());
  EXPECT_LT(raw->preferredHeight(), bigger->preferredHeight());
}

}  // namespace
}  // namespace platform
