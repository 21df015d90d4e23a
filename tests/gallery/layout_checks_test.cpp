// The gallery's checks find what they promise on small trees built for each fault.
#include "tests/gallery/layout_checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/screen/graphic.h"
#include "platform/screen/image.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_tree.h"

namespace gallery {
namespace {

using platform::Image;
using platform::Node;
using platform::Text;

// The tests place nodes by their centre, measured from the parent's centre: on the 750 x 1334
// canvas the edges lie at 375 and 667 units either way.
Node* Box(Node* parent, const char* name, platform::Vec2 size, platform::Vec2 at) {
  Node* n = parent->AddChild(name);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(at);
  return n;
}

// The node is named "label", which the expected messages rely on. With wrap on, lines break at the
// width of the box.
Text* Label(Node* parent, const std::string& text, platform::Vec2 size, bool wrap = true) {
  auto* t = Box(parent, "label", size, {})->AddComponent<Text>();
  t->SetText(text);
  t->SetWrap(wrap);
  return t;
}

// A case expects either no problem or exactly one, so it also shows that the other checks stay
// quiet on the same tree.
TEST(LayoutChecks, FindWhatAPlayerWouldSee) {
  struct Case {
    const char* name;
    std::function<void(Node* canvas)> build;
    std::vector<std::string> overflow;
    const char* problem;  // a part of the one problem expected; "" for none
  };
  const Case cases[] = {
      {"a panel that fits",
       [](Node* c) {
         // 600 units wide around the centre reaches from -300 to 300, inside the canvas edges at
         // 375.
         Node* panel = Box(c, "Panel", {600, 400}, {});
         panel->AddComponent<Image>();
         Label(panel, "Harvest all ripe fruit", {500, 100});
       },
       {},
       ""},
      {"an image past the right edge",
       [](Node* c) {
         // The centre at 300 plus half of 200 puts the right edge at 400, 25 past the canvas.
         Box(c, "Panel", {200, 200}, {300, 0})->AddComponent<Image>();
       },
       {},
       "Panel: drawn at (200.0, -100.0, 200.0 x 200.0), outside the canvas"},
      {"allowed to overflow, with its subtree",
       [](Node* c) {
         // The glow reaches 450 and the ray spans 450 to 550, so both would be reported if the
         // path did not cover the subtree.
         Node* glow = Box(c, "glow", {900, 900}, {});
         glow->AddComponent<Image>();
         Box(glow, "ray", {100, 100}, {500, 0})->AddComponent<Image>();
       },
       {"glow"},
       ""},
      {"nothing drawn: no graphic, transparent, inactive or an empty text",
       [](Node* c) {
         // Four nodes far larger than the canvas, each left out for a different reason.
         Box(c, "holder", {2000, 2000}, {});
         Box(c, "clear", {2000, 2000}, {})->AddComponent<Image>()->SetAlpha(0);
         Node* off = Box(c, "off", {2000, 2000}, {});
         off->AddComponent<Image>();
         off->SetActive(false);
         Box(c, "empty", {2000, 2000}, {})->AddComponent<Text>();
       },
       {},
       ""},
      {"scrolled out of a mask",
       [](Node* c) {
         // The view ends 200 units from the centre and the cell begins at 850, so the cut leaves
         // nothing. Without the mask the cell would lie past the canvas edge at 667.
         Node* view = Box(c, "view", {400, 400}, {});
         view->AddComponent<platform::Mask>();
         Box(view, "cell", {400, 100}, {0, 900})->AddComponent<Image>();
       },
       {},
       ""},
      {"a mask that itself reaches past the canvas clips its content, not hides it",
       [](Node* c) {
         // The view reaches 1500 units from the centre, so the cell at 850 to 950 stays whole and
         // is reported. The view adds no message of its own because a mask alone draws nothing.
         Node* view = Box(c, "view", {400, 3000}, {});
         view->AddComponent<platform::Mask>();
         Box(view, "cell", {400, 100}, {0, 900})->AddComponent<Image>();
       },
       {},
       "view/cell: drawn at"},
      {"a text wider than its box",
       [](Node* c) {
         // Without wrapping the text stays on one line, so it is the width that exceeds the box.
         Label(c, "Harvest all ripe fruit now", {120, 60}, false);
       },
       {},
       "label: the text \"Harvest all ripe fruit now\" runs over its box"},
      {"a wrapped text taller than its box",
       [](Node* c) {
         // Wrapping keeps the lines within 200 units, and their number makes the text taller than
         // 40.
         Label(c, "Harvest all ripe fruit and upgrade the tree", {200, 40});
       },
       {},
       "runs over its box"},
      {"a word wider than its box",
       [](Node* c) {
         // The word has no space to wrap at. The height of 400 leaves room for its pieces, so only
         // the broken word is reported.
         Label(c, "Incomprehensible", {80, 400});
       },
       {},
       "breaks a word that is wider than its box"},
      {"a rotated picture whose corners leave the canvas",
       [](Node* c) {
         // Unrotated, 740 fits into 750. Turned by 45 degrees the bounds grow to about 1046 units,
         // some 523 either side of the centre, past the edge at 375.
         Node* n = Box(c, "spinner", {740, 740}, {});
         n->AddComponent<Image>();
         n->SetRotation(45);
       },
       {},
       "spinner: drawn at"},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case keeps the nodes of one case out of the next one's result.
    platform::UiTree tree({750, 1334});
    c.build(tree.canvas());
    const auto problems = FindLayoutProblems(tree.canvas(), c.overflow);
    if (*c.problem == '\0') {
      // The message is evaluated only when the expectation fails, so front() is never called on an
      // empty list.
      EXPECT_TRUE(problems.empty()) << c.name << ": " << problems.front();
    } else {
      // Fatal, because the next line reads problems[0]; a wrong count therefore ends the test and
      // the later cases do not run.
      ASSERT_EQ(problems.size(), 1u) << c.name;
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.name << ": " << problems[0];
    }
  }
}

}  // namespace
}  // namespace gallery
