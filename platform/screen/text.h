#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/screen/graphic.h"
#include "platform/screen/sprite.h"

namespace platform {

// A text drawn with the font of its script (Latin, Chinese or Thai) at a size in UI units, in
// its colour, aligned in the node's rectangle and, with wrapping, broken into lines at the
// rectangle's width. Rich-text tags <size=N>...</size> and <color=#RRGGBB[AA]>...</color> (also
// a few colour names) change parts of it; other text between angle brackets is shown as is.
class Text : public Graphic {
 public:
  enum class Align {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
  };

  Text();
  ~Text() override;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  Align alignment() const { return alignment_; }
  void SetAlignment(Align a) { alignment_ = a; }
  bool wrap() const { return wrap_; }
  void SetWrap(bool wrap);
  bool richText() const { return richText_; }
  void SetRichText(bool rich);

  // The width of the longest line without wrapping, and the height of the text wrapped at the
  // node's present width (unwrapped when wrapping is off).
  float preferredWidth();
  float preferredHeight();

  // The text as it is drawn at the node's present width: the size of its lines, and whether a
  // word wider than a line had to be broken between its letters (Thai, written without spaces,
  // breaks between letters by rule and never counts). Text beyond the rectangle is not clipped:
  // a size larger than the rectangle shows as text over its edge.
  struct Extent {
    float width = 0;
    float height = 0;
    bool brokenWord = false;
  };
  Extent DrawnExtent();
  // The text of each line as drawn (tags removed). A word broken between letters never leaves
  // a combining mark at the start of a line or a Thai leading vowel at its end.
  std::vector<std::string> DrawnLines();
  // Where each character of the text (tags removed) is drawn at the node's present size, in
  // the node's local units (y up), in the order of the text. A line feed, and spaces that a
  // line break swallows, get an empty box at the start of what follows them; a line feed at
  // the very end gets none.
  std::vector<Rect> CharacterBoxes();

  void Draw(DrawTarget& target, const Affine2& world) override;

  struct Layout;  // lines of measured pieces

 private:
  const Layout& LayoutFor(float wrapWidth);

  std::string text_;
  int fontSize_ = 30;
  Align alignment_ = Align::MiddleCenter;
  bool wrap_ = true;
  bool richText_ = true;
  std::unique_ptr<Layout> layout_;
  float layoutWidth_ = -1;
  std::shared_ptr<Sprite> rendered_;
  Color renderedColor_{-1, -1, -1, -1};
  float renderedWidth_ = -1;
};

}  // namespace platform
