#pragma once

#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace platform {

// The scripts the game's texts are written in; each has its own font file.
enum class FontScript { Latin, Chinese, Thai };

// Fonts by script and pixel size, opened on first use and kept. Main thread only.
class Fonts {
 public:
  // The script a text needs: Thai when it holds Thai letters, Chinese when it holds CJK
  // characters, else Latin.
  static FontScript ScriptOf(std::string_view utf8);
  // nullptr when the font file cannot be opened (logged once per script).
  static TTF_Font* Get(FontScript script, int pixelSize);
  // A stretch of text drawn with one font.
  struct Run {
    std::string_view text;
    TTF_Font* font = nullptr;
  };
  // The text cut where the font changes: each character takes the script's font when that has
  // its glyph, else the first of the Latin, Chinese and Thai fonts that has it (a Thai text's
  // brackets 【】 come from the Chinese font); a glyph no font has stays with the script's font.
  // Empty when the script's font cannot be opened; the runs point into utf8.
  static std::vector<Run> Runs(FontScript script, int pixelSize, std::string_view utf8);
  // Closes every font (before TTF_Quit).
  static void CloseAll();
};

}  // namespace platform
