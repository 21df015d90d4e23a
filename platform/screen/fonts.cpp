#include "platform/screen/fonts.h"

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "platform/core/engine_log.h"
#include "platform/screen/utf8.h"

namespace platform {
namespace {

const char* FontFile(FontScript script) {
  switch (script) {
    case FontScript::Chinese:
      return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    case FontScript::Thai:
      return "/usr/share/fonts/truetype/tlwg/Garuda.ttf";
    case FontScript::Latin:
      break;
  }
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

struct FontCache {
  ~FontCache() {
    for (auto& [key, font] : fonts) {
      TTF_CloseFont(font);
    }
  }
  std::map<std::pair<FontScript, int>, TTF_Font*> fonts;
  bool failed[3] = {false, false, false};
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

}  // namespace

FontScript Fonts::ScriptOf(std::string_view utf8) {
  bool chinese = false;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = Utf8Next(utf8, &i);
    if (cp >= 0x0E00 && cp <= 0x0E7F) {
      return FontScript::Thai;
    }
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F)) {
      chinese = true;
    }
  }
  return chinese ? FontScript::Chinese : FontScript::Latin;
}

TTF_Font* Fonts::Get(FontScript script, int pixelSize) {
  if (TTF_WasInit() == 0 && TTF_Init() != 0) {
    return nullptr;
  }
  FontCache& cache = Cache();
  const auto key = std::make_pair(script, pixelSize);
  if (auto it = cache.fonts.find(key); it != cache.fonts.end()) {
    return it->second;
  }
  TTF_Font* font = TTF_OpenFont(FontFile(script), pixelSize);
  if (font == nullptr) {
    auto& failed = cache.failed[static_cast<int>(script)];
    if (!failed) {
      failed = true;
      EngineLog::Error(std::string("cannot open font ") + FontFile(script) + ": " + TTF_GetError());
    }
    return nullptr;
  }
  cache.fonts.emplace(key, font);
  return font;
}

std::vector<Fonts::Run> Fonts::Runs(FontScript script, int pixelSize, std::string_view utf8) {
  TTF_Font* own = Get(script, pixelSize);
  if (own == nullptr) {
    return {};
  }
  auto fontFor = [&](char32_t cp) {
    if (cp < 0x80 || TTF_GlyphIsProvided32(own, cp) != 0) {
      return own;
    }
    for (FontScript other : {FontScript::Latin, FontScript::Chinese, FontScript::Thai}) {
      TTF_Font* font = other == script ? nullptr : Get(other, pixelSize);
      if (font != nullptr && TTF_GlyphIsProvided32(font, cp) != 0) {
        return font;
      }
    }
    return own;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    TTF_Font* font = fontFor(Utf8Next(utf8, &i));
    if (!runs.empty() && runs.back().font == font) {
      const size_t runStart = static_cast<size_t>(runs.back().text.data() - utf8.data());
      runs.back().text = utf8.substr(runStart, i - runStart);
    } else {
      runs.push_back({utf8.substr(start, i - start), font});
    }
  }
  return runs;
}

void Fonts::CloseAll() {
  for (auto& [key, font] : Cache().fonts) {
    TTF_CloseFont(font);
  }
  Cache().fonts.clear();
}

}  // namespace platform
