#include <gtest/gtest.h>

#include "platform/screen/grid_layout.h"
#include "platform/screen/ui_tree.h"

namespace platform {
namespace {

struct AnchorCase {
  const char* name;
  Vec2 canvas;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  Rect expected;  // in canvas coordinates
};

Rect CanvasRect(const Node* n) {
  const Rect r = n->rect();
  const Affine2 m = n->LocalToWorld();
  const Vec2 lo = m.Apply({r.x, r.y});
  const Vec2 hi = m.Apply({r.xMax(), r.yMax()});
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void ExpectRect(const Rect& got, const Rect& want, const char* name) {
  EXPECT_NEAR(got.x, want.x, 1e-3) << name;
  EXPECT_NEAR(got.y, want.y, 1e-3) << name;
  EXPECT_NEAR(got.width, want.width, 1e-3) << name;
  EXPECT_NEAR(got.height, want.height, 1e-3) << name;
}

TEST(Layout, AnchorsAndPivotsResolveAtSeveralScreenSizes) {
  const AnchorCase cases[] = {
      {"centred",
       {750, 1334},
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 50},
       {-50, -25, 100, 50}},
      {"top-left corner, pivot top-left",
       {750, 1334},
       {0, 1},
       {0, 1},
       {0, 1},
       {10, -20},
       {100, 50},
       {-365, 667 - 20 - 50, 100, 50}},
      {"bottom band stretched on a tall screen",
       {750, 1625},
       {0, 0},
       {1, 0},
       {.5f, 0},
       {0, 30},
       {-40, 120},
       {-355, -812.5f + 30, 710, 120}},
      {"full stretch with insets on a wide screen",
       {1000.5f, 1334},
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {5, 0},
       {-20, -100},
       {-500.25f + 15, -667 + 50, 980.5f, 1234}},
      {"right edge, pivot right",
       {750, 1000},
       {1, .5f},
       {1, .5f},
       {1, .5f},
       {-8, 0},
       {200, 80},
       {375 - 8 - 200, -40, 200, 80}},
  };
  for (const auto& c : cases) {
    UiTree tree(c.canvas);
    Node* n = tree.canvas()->AddChild("n");
    n->SetAnchors(c.anchorMin, c.anchorMax);
    n->SetPivot(c.pivot);
    n->SetAnchoredPosition(c.position);
    n->SetSizeDelta(c.sizeDelta);
    ExpectRect(CanvasRect(n), c.expected, c.name);
  }
}

TEST(Layout, SummedPositionAddsParentsAndScaleAndRotationApplyToDrawing) {
  UiTree tree({750, 1334});
  Node* panel = tree.canvas()->AddChild("panel");
  panel->SetAnchoredPosition({100, 200});
  Node* child = panel->AddChild("child");
  child->SetAnchoredPosition({-30, 40});
  EXPECT_EQ(child->SummedPosition(), (Vec2{70, 240}));

  panel->SetScale(2);
  panel->SetRotation(90);
  const Vec2 world = child->LocalToWorld().Apply({0, 0});
  EXPECT_NEAR(world.x, 100 - 80, 1e-3);
  EXPECT_NEAR(world.y, 200 - 60, 1e-3);
  EXPECT_NEAR(child->WorldToLocal(world).x, 0, 1e-3);
}

TEST(Layout, SetLocalPositionAndSizeWorkWithStretchedAnchors) {
  UiTree tree({750, 1334});
  Node* n = tree.canvas()->AddChild("n");
  n->SetAnchors({0, 0}, {1, 0});
  n->SetSize({300, 40});
  EXPECT_EQ(n->size(), (Vec2{300, 40}));
  n->SetLocalPosition({12, -500});
  EXPECT_EQ(n->localPosition(), (Vec2{12, -500}));
}

TEST(Layout, GridPlacesActiveChildrenRowByRowAndSkipsHiddenOnes) {
  UiTree tree({750, 1334});
  Node* grid = tree.canvas()->AddChild("grid");
  grid->SetSizeDelta({350, 400});
  auto* layout = grid->AddComponent<GridLayout>();
  layout->cellSize = {100, 50};
  layout->spacing = {10, 5};
  layout->padding = {20, 0, 7, 0};
  Node* cells[5];
  for (auto& c : cells) {
    c = grid->AddChild("cell");
  }
  cells[1]->SetActive(false);
  tree.Layout();
  // Flexible: (350 - 20 + 10) / 110 = 3 columns. Centre of the grid's top-left is (-175, 200).
  const Vec2 expected[] = {{-175 + 20 + 50, 200 - 7 - 25},
                           {},
                           {-175 + 20 + 110 + 50, 200 - 7 - 25},
                           {-175 + 20 + 220 + 50, 200 - 7 - 25},
                           {-175 + 20 + 50, 200 - 7 - 55 - 25}};
  for (int i : {0, 2, 3, 4}) {
    const Vec2 centre = cells[i]->SummedPosition() - grid->SummedPosition();
    EXPECT_NEAR(centre.x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(centre.y, expected[i].y, 1e-3) << i;
    EXPECT_EQ(cells[i]->size(), (Vec2{100, 50}));
  }
}

TEST(Layout, GridWithOneFixedRowMakesAHorizontalStrip) {
  UiTree tree({750, 1334});
  Node* grid = tree.canvas()->AddChild("strip");
  grid->SetSizeDelta({0, 0});
  auto* layout = grid->AddComponent<GridLayout>();
  layout->cellSize = {750, 1334};
  layout->padding.left = -750;
  layout->constraint = GridLayout::Constraint::FixedRowCount;
  for (int i = 0; i < 4; ++i) {
    grid->AddChild("page");
  }
  tree.Layout();
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(grid->child(i)->localPosition().x, -750 + 375 + 750.0f * static_cast<float>(i),
                1e-3);
  }
}

}  // namespace
}  // namespace platform
