#include "platform/screen/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/screen/fonts.h"
#include "platform/screen/node.h"
#include "platform/screen/utf8.h"

namespace platform {

// A span of text with one size and colour, and the pieces it was measured in.
struct Text::Layout {
  struct Piece {
    std::string text;
    int size = 0;
    bool hasColor = false;
    Color color;
    float x = 0;
    float width = 0;
    int skipped = 0;  // characters dropped right before it: line feeds, spaces at a break
  };
  struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float height = 0;
    float ascent = 0;
  };
  std::vector<Line> lines;
  float width = 0;
  float height = 0;
  bool brokenWord = false;
  FontScript script = FontScript::Latin;
};

namespace {

struct Span {
  std::string text;
  int size;
  bool hasColor;
  Color color;
};

bool ParseHexColor(std::string_view hex, Color* out) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) {
    return false;
  }
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t k = 0; k * 2 + 1 < hex.size(); ++k) {
    const char* first = hex.data() + 1 + k * 2;
    if (std::from_chars(first, first + 2, v[k], 16).ptr != first + 2) {
      return false;
    }
  }
  *out = Color::Rgba8(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3]));
  return true;
}

bool ParseColor(std::string_view value, Color* out) {
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {{"red", {1, 0, 0, 1}},        {"green", {0, 0.5f, 0, 1}},
                                 {"blue", {0, 0, 1, 1}},       {"white", {1, 1, 1, 1}},
                                 {"black", {0, 0, 0, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
                                 {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
  for (const auto& n : kNames) {
    if (value == n.name) {
      *out = n.color;
      return true;
    }
  }
  return ParseHexColor(value, out);
}

// Splits rich text into spans; a tag that is not understood stays in the text.
std::vector<Span> ParseSpans(const std::string& text, int baseSize, bool rich) {
  std::vector<Span> spans;
  std::vector<int> sizes{baseSize};
  std::vector<std::pair<bool, Color>> colors{{false, Color{}}};
  std::string current;
  auto flush = [&] {
    if (!current.empty()) {
      spans.push_back({current, sizes.back(), colors.back().first, colors.back().second});
      current.clear();
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string::npos) {
        const std::string_view tag(text.data() + i + 1, close - i - 1);
        bool understood = true;
        if (tag.starts_with("size=")) {
          int size = 0;
          const auto value = tag.substr(5);
          if (std::from_chars(value.data(), value.data() + value.size(), size).ptr ==
                  value.data() + value.size() &&
              size > 0 && size <= 500) {
            flush();
            sizes.push_back(size);
          } else {
            understood = false;
          }
        } else if (tag == "/size" && sizes.size() > 1) {
          flush();
          sizes.pop_back();
        } else if (tag.starts_with("color=")) {
          Color c;
          if (ParseColor(tag.substr(6), &c)) {
            flush();
            colors.emplace_back(true, c);
          } else {
            understood = false;
          }
        } else if (tag == "/color" && colors.size() > 1) {
          flush();
          colors.pop_back();
        } else {
          understood = false;
        }
        if (understood) {
          i = close + 1;
          continue;
        }
      }
    }
    current.push_back(text[i]);
    ++i;
  }
  flush();
  return spans;
}

// Marks drawn on the letter before them: a line may not start with one.
bool IsCombining(char32_t cp) {
  return (cp >= 0x0300 && cp <= 0x036F) || cp == 0x0E31 || (cp >= 0x0E34 && cp <= 0x0E3A) ||
         (cp >= 0x0E47 && cp <= 0x0E4E);
}

// Thai vowels written before the consonant they follow in speech: a line may not end with one.
bool IsLeadingVowel(char32_t cp) {
  return cp >= 0x0E40 && cp <= 0x0E44;
}

// The nearest break at or before `count` code points of s that keeps marks with their letters;
// when there is none, the first one after.
size_t LetterBreak(std::string_view s, size_t count) {
  std::vector<char32_t> cps;
  for (size_t i = 0; i < s.size();) {
    cps.push_back(Utf8Next(s, &i));
  }
  auto good = [&](size_t n) {
    return n >= cps.size() || (!IsCombining(cps[n]) && !IsLeadingVowel(cps[n - 1]));
  };
  for (size_t n = std::min(count, cps.size()); n >= 1; --n) {
    if (good(n)) {
      return n;
    }
  }
  size_t n = std::min(count, cps.size());
  while (!good(n)) {
    ++n;
  }
  return n;
}

bool IsWide(char32_t cp) {
  return cp >= 0x2E80 && cp <= 0xFFEF;
}

float Measure(FontScript script, int size, const std::string& s) {
  float width = 0;
  for (const Fonts::Run& run : Fonts::Runs(script, size, s)) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(run.font, std::string(run.text).c_str(), &w, &h) == 0) {
      width += static_cast<float>(w);
    }
  }
  return width;
}

// Tokens that lines break between: words, runs of spaces, single wide characters, newlines.
std::vector<std::string> Tokens(const std::string& s) {
  std::vector<std::string> out;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  };
  for (size_t i = 0; i < s.size();) {
    const size_t start = i;
    const char32_t cp = Utf8Next(s, &i);
    const std::string ch = s.substr(start, i - start);
    if (cp == '\n') {
      flush();
      out.push_back("\n");
    } else if (cp == ' ') {
      if (!word.empty() && word.back() != ' ') {
        flush();
      }
      word += ch;
    } else if (IsWide(cp)) {
      flush();
      out.push_back(ch);
    } else {
      if (!word.empty() && word.back() == ' ') {
        flush();
      }
      word += ch;
    }
  }
  flush();
  return out;
}

}  // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::SetText(std::string text) {
  if (text != text_) {
    text_ = std::move(text);
    layout_.reset();
  }
}

void Text::SetFontSize(int size) {
  if (size != fontSize_ && size > 0) {
    fontSize_ = size;
    layout_.reset();
  }
}

void Text::SetWrap(bool wrap) {
  if (wrap != wrap_) {
    wrap_ = wrap;
    layout_.reset();
  }
}

void Text::SetRichText(bool rich) {
  if (rich != richText_) {
    richText_ = rich;
    layout_.reset();
  }
}

const Text::Layout& Text::LayoutFor(float wrapWidth) {
  if (layout_ && layoutWidth_ == wrapWidth) {
    return *layout_;
  }
  rendered_.reset();
  layout_ = std::make_unique<Layout>();
  layoutWidth_ = wrapWidth;
  Layout& out = *layout_;
  out.script = Fonts::ScriptOf(text_);
  out.lines.emplace_back();
  auto fitFont = [](Layout::Line& line, TTF_Font* font) {
    line.height = std::max(line.height, static_cast<float>(TTF_FontLineSkip(font)));
    line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(font)));
  };
  // The line fits the script's font and every fallback font its last piece uses.
  auto lineMetrics = [&](Layout::Line& line, int size) {
    if (TTF_Font* font = Fonts::Get(out.script, size)) {
      fitFont(line, font);
    }
    if (!line.pieces.empty()) {
      for (const Fonts::Run& run : Fonts::Runs(out.script, size, line.pieces.back().text)) {
        fitFont(line, run.font);
      }
    }
  };
  int skipped = 0;
  auto add = [&skipped](Layout::Line* line, Layout::Piece piece) {
    piece.skipped = skipped;
    skipped = 0;
    line->pieces.push_back(std::move(piece));
  };
  for (const Span& span : ParseSpans(text_, fontSize_, richText_)) {
    for (const std::string& token : Tokens(span.text)) {
      Layout::Line* line = &out.lines.back();
      if (token == "\n") {
        lineMetrics(*line, span.size);
        out.lines.emplace_back();
        ++skipped;
        continue;
      }
      const bool spaces = token.front() == ' ';
      float w = Measure(out.script, span.size, token);
      if (wrapWidth > 0 && line->width + w > wrapWidth && !line->pieces.empty()) {
        if (spaces) {
          skipped += static_cast<int>(Utf8Length(token));
          continue;  // a break swallows the spaces at it
        }
        out.lines.emplace_back();
        line = &out.lines.back();
      }
      std::string rest = token;
      // A word wider than the whole line is broken between characters.
      if (wrapWidth > 0 && w > wrapWidth && Utf8Length(rest) > 1 &&
          out.script != FontScript::Thai) {
        out.brokenWord = true;
      }
      while (wrapWidth > 0 && w > wrapWidth && Utf8Length(rest) > 1) {
        size_t fit = 1;
        while (fit < Utf8Length(rest) &&
               Measure(out.script, span.size, std::string(Utf8Prefix(rest, fit + 1))) <=
                   wrapWidth - line->width) {
          ++fit;
        }
        const std::string head(Utf8Prefix(rest, LetterBreak(rest, fit)));
        add(line, {head, span.size, span.hasColor, span.color, line->width,
                   Measure(out.script, span.size, head)});
        line->width += line->pieces.back().width;
        lineMetrics(*line, span.size);
        rest = rest.substr(head.size());
        out.lines.emplace_back();
        line = &out.lines.back();
        w = Measure(out.script, span.size, rest);
      }
      add(line, {rest, span.size, span.hasColor, span.color, line->width, w});
      line->width += w;
      lineMetrics(*line, span.size);
    }
  }
  if (out.lines.back().height == 0) {
    lineMetrics(out.lines.back(), fontSize_);
  }
  for (const auto& line : out.lines) {
    out.width = std::max(out.width, line.width);
    out.height += line.height;
  }
  return out;
}

float Text::preferredWidth() {
  const float savedWidth = layoutWidth_;
  auto saved = std::move(layout_);
  const float w = LayoutFor(0).width;
  if (saved) {
    layout_ = std::move(saved);
    layoutWidth_ = savedWidth;
  }
  return w;
}

float Text::preferredHeight() {
  return LayoutFor(wrap_ ? node()->size().x : 0).height;
}

std::vector<std::string> Text::DrawnLines() {
  std::vector<std::string> out;
  for (const auto& line : LayoutFor(wrap_ ? node()->size().x : 0).lines) {
    std::string text;
    for (const auto& piece : line.pieces) {
      text += piece.text;
    }
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<Rect> Text::CharacterBoxes() {
  std::vector<Rect> boxes;
  const Rect r = node()->rect();
  const Layout& layout = LayoutFor(wrap_ ? r.width : 0);
  // Placed as Draw places the rendered block.
  const int column = static_cast<int>(alignment_) % 3;
  const int row = static_cast<int>(alignment_) / 3;
  const float blockWidth = std::max(layout.width, r.width);
  const float bw = std::ceil(blockWidth);
  const float bh = std::ceil(layout.height);
  const float x0 = r.x + (r.width - bw) * static_cast<float>(column) / 2;
  float top = r.yMax() - (r.height - bh) * static_cast<float>(row) / 2;
  for (const auto& line : layout.lines) {
    const float lineX = x0 + (blockWidth - line.width) * static_cast<float>(column) / 2;
    for (const auto& piece : line.pieces) {
      for (int i = 0; i < piece.skipped; ++i) {
        boxes.push_back({lineX + piece.x, top - line.height, 0, line.height});
      }
      float before = 0;
      for (size_t at = 0; at < piece.text.size();) {
        Utf8Next(piece.text, &at);
        const float after = Measure(layout.script, piece.size, piece.text.substr(0, at));
        boxes.push_back({lineX + piece.x + before, top - line.height, after - before, line.height});
        before = after;
      }
    }
    top -= line.height;
  }
  return boxes;
}

Text::Extent Text::DrawnExtent() {
  const Layout& layout = LayoutFor(wrap_ ? node()->size().x : 0);
  return {layout.width, layout.height, layout.brokenWord};
}

void Text::Draw(DrawTarget& target, const Affine2& world) {
  if (text_.empty() || drawColor().a <= 0) {
    return;
  }
  const Rect r = node()->rect();
  const Layout& layout = LayoutFor(wrap_ ? r.width : 0);
  if (layout.width <= 0 || layout.height <= 0) {
    return;
  }
  const Color c = drawColor();
  const Color rgb{c.r, c.g, c.b, 1};
  const int column = static_cast<int>(alignment_) % 3;
  const int row = static_cast<int>(alignment_) / 3;
  const float blockWidth = std::max(layout.width, r.width);
  if (!rendered_ || renderedColor_ != rgb || renderedWidth_ != blockWidth) {
    const int w = static_cast<int>(std::ceil(blockWidth));
    const int h = static_cast<int>(std::ceil(layout.height));
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (block == nullptr) {
      return;
    }
    SDL_FillRect(block, nullptr, 0);
    float y = 0;
    for (const auto& line : layout.lines) {
      const float lineX = (blockWidth - line.width) * static_cast<float>(column) / 2;
      for (const auto& piece : line.pieces) {
        const Color pc = piece.hasColor ? piece.color : rgb;
        const SDL_Color sc{static_cast<Uint8>(pc.r * 255), static_cast<Uint8>(pc.g * 255),
                           static_cast<Uint8>(pc.b * 255), static_cast<Uint8>(pc.a * 255)};
        float runX = lineX + piece.x;
        for (const Fonts::Run& run : Fonts::Runs(layout.script, piece.size, piece.text)) {
          const std::string text(run.text);
          int w = 0, h = 0;
          TTF_SizeUTF8(run.font, text.c_str(), &w, &h);
          SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, text.c_str(), sc);
          if (glyphs != nullptr) {
            // Each run on the line's baseline, after the runs before it.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            SDL_Rect dst{
                static_cast<int>(runX),
                static_cast<int>(y + line.ascent - static_cast<float>(TTF_FontAscent(run.font))),
                glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, block, &dst);
            SDL_FreeSurface(glyphs);
          }
          runX += static_cast<float>(w);
        }
      }
      y += line.height;
    }
    rendered_ = Sprite::FromSurface(block);
    renderedColor_ = rgb;
    renderedWidth_ = blockWidth;
  }
  if (!rendered_) {
    return;
  }
  const float bw = static_cast<float>(rendered_->width());
  const float bh = static_cast<float>(rendered_->height());
  const float x0 = r.x + (r.width - bw) * static_cast<float>(column) / 2;
  const float yTop = r.yMax() - (r.height - bh) * static_cast<float>(row) / 2;
  const Color tint{1, 1, 1, c.a};
  if (KeepsRectangles(world)) {
    target.DrawRect(rendered_.get(), false, MapRectangle(world, {x0, yTop - bh, bw, bh}),
                    {0, 0, 1, 1}, tint);
    return;
  }
  auto v = [&](float x, float y, float u, float vv) {
    return DrawVertex{world.Apply({x, y}), {u, vv}, tint};
  };
  const DrawVertex quad[6] = {v(x0, yTop, 0, 0),           v(x0 + bw, yTop, 1, 0),
                              v(x0 + bw, yTop - bh, 1, 1), v(x0, yTop, 0, 0),
                              v(x0 + bw, yTop - bh, 1, 1), v(x0, yTop - bh, 0, 1)};
  target.DrawTriangles(rendered_.get(), false, quad, 6);
}

}  // namespace platform
