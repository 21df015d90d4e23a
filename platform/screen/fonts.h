#pragma once

#include <string_view>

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
  // Closes every font (before TTF_Quit).
  static void CloseAll();
};

}  // namespace platform
