// The recycling table view under scrolling, its grid geometry and the flow view.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/core/application.h"
#include "platform/screen/image.h"
#include "platform/screen/node.h"
#include "platform/screen/text.h"
#include "platform/screen/ui_templates.h"
#include "tests/platform/core/log_capture.h"
#include "tests/ui/ui_stage.h"
#include "ui/widgets/view_builder.h"
#include "ui/widgets/zyl_flow_view.h"
#include "ui/widgets/zyl_table_view.h"
#include "ui/widgets/zyl_table_view_animate.h"

namespace ui {
namespace {

using platform::Node;
using platform::Vec2;

// Drives two scrolling widgets on a test stage, a table of equal cells that reuses its views and a
// flow view for lines of differing height, along with the stepper that animates a value. For the
// table, Rows supplies the counts and geometry, ReloadData lays them out, and Scroll moves the
// content and runs a frame so that the move is reported. The active cells are then compared with
// Visible, which works out the same set from the geometry alone. A delegate has to be set before
// the first reload, and a changed Rows field reaches the table through the next ReloadData.
constexpr const char* kCell = "Test/TableCell";

// A list of numbered rows; each cell shows its index.
class Rows : public ZylTableViewDelegate {
 public:
  int count = 100;
  // Cells per row; 0 puts every cell in a single row.
  int each = 1;
  Vec2 size{200, 100};
  Vec2 spacing{10, 20};
  // Left, right, top, bottom. With the 100 high cells and gaps of 20, row i spans 30 + 120i to 130
  // + 120i.
  RectOffset padding{5, 5, 30, 40};
  // Counts fills, so a test can tell a newly filled cell from one that was merely placed again.
  int builds = 0;

  int NumberOfCellsInTableView() override { return count; }
  int CountEach() override { return each; }
  std::string CellUI() override { return kCell; }
  Vec2 CellSize() override { return size; }
  Vec2 CellSpacing() override { return spacing; }
  RectOffset Padding() override { return padding; }
  void BuildTableViewCell(Node* cell, int index) override {
    ++builds;
    cell->Find("label")->GetComponent<platform::Text>()->SetText(std::to_string(index));
  }
};

// Gives each test a started 400 x 500 table with no delegate yet, so a test can change rows_
// before its first reload.
class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureTemplate(kCell, [](Node* parent) {
      // The 10 x 10 size is a placeholder: the table resizes each view to CellSize, which
      // GridGeometry checks.
      Node* cell = AddNode(parent, "cell", {10, 10});
      AddText(cell, "label", 20, {100, 40});
      return cell;
    });
    // The height of 500 is repeated in Visible and in the expected offsets (c - 500, or 250 for
    // half a view), so they have to change together.
    table_ = AddTableView(holder_.canvas(), "tableview", {400, 500});
    // Clamped keeps the content within its ends, so a resting offset lies between 0 and the
    // content height less 500.
    table_->movement = platform::ScrollView::Movement::Clamped;
    app_.RunFrame(1.0 / 60);  // the scroll view's start
  }
  void Scroll(float y) {
    table_->content->SetAnchoredPosition({0, y});
    app_.RunFrame(1.0 / 60);  // the scroll view reports the move
  }
  // The indices whose rows meet the viewport at offset y, by the grid's own rule.
  std::set<int> Visible(float y) const {
    std::set<int> visible;
    for (int i = 0; i < rows_.count; ++i) {
      // Guards the division, since each is 0 when all cells share row 0.
      const int row = rows_.each == 0 ? 0 : i / rows_.each;
      const float bottom = rows_.size.y * static_cast<float>(row + 1) +
                           static_cast<float>(rows_.padding.top) +
                           rows_.spacing.y * static_cast<float>(row);
      // Both ends count as visible. Row 0 ends at 130, so it is still in at offset 130 and out at
      // 131; row 4 starts at 510, so it enters at offset 10.
      if (bottom - rows_.size.y <= y + 500 && bottom >= y) {
        visible.insert(i);
      }
    }
    return visible;
  }
  std::set<int> Active() const {
    std::set<int> active;
    for (const auto& [index, view] : table_->cellsActive) {
      active.insert(index);
    }
    return active;
  }
  // Checks both halves of the recycling: an active view carries its own index, not the text of the
  // row it showed before, and a pooled view is hidden.
  void ExpectCellsShowTheirRows() {
    for (const auto& [index, view] : table_->cellsActive) {
      EXPECT_TRUE(view->activeSelf());
      EXPECT_EQ(ui_test::TextOf(view->Find("label")), std::to_string(index));
    }
    for (Node* view : table_->cellsPool) {
      EXPECT_FALSE(view->activeSelf());
    }
  }

  // Declaration order matters here: log_ is built first and destroyed last, and holder_ is
  // constructed from app_.
  platform_test::LogCapture log_;
  platform::Application app_;
  ui_test::StageHolder holder_{app_};
  Rows rows_;
  ZylTableView* table_ = nullptr;
};

TEST_F(TableViewTest, ScrollingRecyclesViewsAndFillsTheRightCells) {
  table_->initWithDelegate(&rows_);
  table_->ReloadData(true);
  EXPECT_EQ(Active(), Visible(0));
  // 100 rows of 100 with gaps of 20 and padding 30 + 40.
  EXPECT_FLOAT_EQ(table_->content->size().y, 100 * 100 + 99 * 20 + 70);
  ExpectCellsShowTheirRows();
  size_t peak = Visible(0).size();

  // Down through the list in uneven steps, and back up.
  std::vector<float> offsets;
  // Steps of 37 and 53 are shorter than the 120 from one row to the next, so the visible range
  // always overlaps the previous one. A long jump behaves differently and has its own test.
  for (float y = 0; y < 11'000; y += 37) {
    offsets.push_back(y);
  }
  for (float y = 11'000; y > 0; y -= 53) {
    offsets.push_back(y);
  }
  for (float y : offsets) {
    Scroll(y);
    const float at = table_->content->anchoredPosition().y;  // the clamped offset
    SCOPED_TRACE(at);
    EXPECT_EQ(Active(), Visible(at));
    ExpectCellsShowTheirRows();
    peak = std::max(peak, Visible(at).size());
  }
  // Every view ever made is still the table's, either showing a cell or in the pool.
  EXPECT_EQ(static_cast<size_t>(table_->content->childCount()),
            table_->cellsActive.size() + table_->cellsPool.size());
  // Rows that leave must give up their views before new ones are made. The peak is six: at offset
  // 370 row 2 ends exactly at 370 and row 7 starts exactly at 870.
  EXPECT_LE(static_cast<size_t>(table_->content->childCount()), peak);
}

TEST_F(TableViewTest, ACellIsFilledOnlyWhenItGetsAView) {
  table_->initWithDelegate(&rows_);
  table_->ReloadData(true);
  const int built = rows_.builds;
  Scroll(0);
  table_->CheckAll();
  EXPECT_EQ(rows_.builds, built);  // visible cells are only placed again
  // At 131 the view reaches down to 631, and row 5 starts at 630, so it is just inside.
  Scroll(131);                     // row 0 leaves, rows 4 and 5 enter
  EXPECT_EQ(rows_.builds, built + 2);
  EXPECT_EQ(table_->CellWithIndex(0), nullptr);
  ASSERT_NE(table_->CellWithIndex(5), nullptr);
}

TEST_F(TableViewTest, AJumpBuildsTheFirstVisibleCellThenTheNextMoveExtends) {
  table_->initWithDelegate(&rows_);
  table_->ReloadData(true);
  Scroll(6000);
  // Rows 49 to 53 meet the view at 6000, yet one frame after the jump a single one of them is
  // active; the move of one unit below brings in the rest.
  EXPECT_EQ(Active().size(), 1u);
  EXPECT_TRUE(Visible(6000).contains(*Active().begin()));
  Scroll(6001);
  EXPECT_EQ(Active(), Visible(6001));
}

TEST_F(TableViewTest, GridGeometry) {
  struct Case {
    const char* name;
    int count;
    int each;
    float contentHeight;
    // Measured from the content's top left corner with y negative downwards. With three a row,
    // cell 3 opens the second row: x is 5 + 100 and y is -(30 + 120 + 50).
    Vec2 centreOf3;
  };
  // cell 200 x 100, gaps (10, 20), padding left 5, top 30, bottom 40
  const Case cases[] = {
      {"one a row", 10, 1, 10 * 100 + 9 * 20 + 70, {105, -(30 + 3 * 120 + 50)}},
      {"three a row", 10, 3, 4 * 100 + 3 * 20 + 70, {105, -(30 + 120 + 50)}},
      {"all in one row", 10, 0, 100 + 70, {5 + 3.5f * 200 + 30, -(30 + 50)}},
      {"empty, one a row", 0, 1, 100 + 70 - 100 - 20, {}},
      {"empty, three a row", 0, 3, 100 + 70, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows_.count = c.count;
    rows_.each = c.each;
    table_->initWithDelegate(&rows_);
    table_->ReloadData(true);
    EXPECT_FLOAT_EQ(table_->content->size().y, c.contentHeight);
    if (c.count > 3) {
      Node* cell = table_->CellWithIndex(3);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->anchoredPosition(), c.centreOf3);
      EXPECT_EQ(cell->size(), rows_.size);
    } else {
      EXPECT_TRUE(table_->cellsActive.empty());
    }
  }
  // With every cell in one row they are all visible together.
  rows_.count = 10;
  rows_.each = 0;
  table_->ReloadData(true);
  // Ten cells of 200 are far wider than the 400 view, so only the vertical position decides what
  // is active.
  EXPECT_EQ(table_->cellsActive.size(), 10u);
}

TEST_F(TableViewTest, AReloadKeepsTheOffsetUnlessReset) {
  table_->initWithDelegate(&rows_);
  table_->ReloadData(true);
  Scroll(2000);
  rows_.count = 60;
  table_->ReloadData(false);
  // Sixty rows are 7250 high, which allows offsets up to 6750, so 2000 remains valid.
  EXPECT_FLOAT_EQ(table_->content->anchoredPosition().y, 2000);
  EXPECT_EQ(Active(), Visible(2000));
  // Shorter than the offset: the scroll view's limits bring the content back to its end (650
  // high in a view of 500) and the cells follow.
  rows_.count = 5;
  table_->ReloadData(false);
  app_.RunFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(table_->content->anchoredPosition().y, 150);
  EXPECT_EQ(Active(), Visible(150));
  table_->ReloadData(true);
  EXPECT_FLOAT_EQ(table_->content->anchoredPosition().y, 0);

  // A second data source is ignored.
  Rows other;
  other.count = 3;
  table_->initWithDelegate(&other);
  table_->ReloadData(true);
  // The count is still that of rows_, not the 3 of the other source.
  EXPECT_EQ(table_->countAll, 5);
}

TEST_F(TableViewTest, ScrollingToACellCentresItWithinTheList) {
  table_->initWithDelegate(&rows_);
  table_->ReloadData(true);
  const float c = table_->content->size().y;
  struct Case {
    int index;
    float offset;
  };
  // Row 50 has its centre at 6080, so centring it gives 5830. Rows 0 and 1 would need a negative
  // offset and stop at 0; row 99 would need 11710 and stops at 11550, as does index 100, one past
  // the last.
  const Case cases[] = {
      {0, 0}, {1, 0}, {50, 30 + 50 * 120 + 50 - 250}, {99, c - 500}, {100, c - 500}};
  for (const Case& k : cases) {
    table_->ScrollToCellWithIndex(k.index);
    EXPECT_FLOAT_EQ(table_->content->anchoredPosition().y, k.offset) << k.index;
    // No frame is run in between: ScrollToCellWithIndex itself has to leave the whole visible
    // range active.
    EXPECT_EQ(Active(), Visible(k.offset));
  }
  rows_.count = 2;  // shorter than the view: not scrolled
  table_->ReloadData(true);
  table_->ScrollToCellWithIndex(1);
  EXPECT_FLOAT_EQ(table_->content->anchoredPosition().y, 0);
}

TEST_F(TableViewTest, DragsAreDroppedWhileAnimating) {
  table_->initWithDelegate(&rows_);
  table_->ReloadData(true);
  table_->isAnimating = true;
  auto& pointers = holder_.stage().ui().pointers();
  app_.RunFrame(1.0 / 60);
  pointers.Down(0, {0, 0}, {375, 667});
  pointers.Move(0, {0, 200}, {375, 867});
  pointers.Up(0, {0, 200}, {375, 867});
  EXPECT_FLOAT_EQ(table_->content->anchoredPosition().y, 0);
  table_->isAnimating = false;
  // The same gesture again, now expected to scroll, which shows that the flag and not the gesture
  // kept the content still before.
  pointers.Down(0, {0, 0}, {375, 667});
  pointers.Move(0, {0, 200}, {375, 867});
  pointers.Up(0, {0, 200}, {375, 867});
  EXPECT_GT(table_->content->anchoredPosition().y, 100);
}

TEST(TableViewAnimate, StepsLinearlyToItsEnd) {
  std::vector<std::pair<float, bool>> calls;
  auto animation = std::make_shared<ZylTableViewAnimate>(
      1.0f, [&calls](float v, bool done) { calls.emplace_back(v, done); }, 10, 20);
  // A quarter of the one second duration covers a quarter of the way from 10 to 20.
  EXPECT_FLOAT_EQ(animation->Update(0.25f), 12.5f);
  platform::Application app;
  app.Tasks().Start(ZylTableViewAnimate::Run(animation));
  // Ten frames make 2.5 seconds, well past the end, so a repeated final call would show up in the
  // count of done flags.
  for (int i = 0; i < 10; ++i) {
    app.RunFrame(0.25);
  }
  ASSERT_FALSE(calls.empty());
  EXPECT_TRUE(calls.back().second);
  EXPECT_FLOAT_EQ(calls.back().first, 20);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.second; }), 1);
}

// A chat of lines of two heights.
class Chat : public ZylFlowViewDelegate {
 public:
  void BuildCell(Node* cell, const std::string& value) override {
    cell->SetSize({400, value.size() % 2 == 0 ? 60.0f : 90.0f});
    cell->Find("label")->GetComponent<platform::Text>()->SetText(value);
  }
};

TEST_F(TableViewTest, TheFlowViewKeepsABoundedHistoryAndFollowsTheBottom) {
  EnsureTemplate("Test/ChatCell", [](Node* parent) {
    Node* cell = AddNode(parent, "cell", {400, 60});
    AddText(cell, "label", 20, {380, 40});
    return cell;
  });
  Node* root = AddNode(holder_.canvas(), "chat", {400, 500});
  root->AddComponent<platform::Mask>();
  auto* scroll = root->AddComponent<platform::ScrollView>();
  scroll->movement = platform::ScrollView::Movement::Clamped;
  Node* content = root->AddChild("content");
  // Anchored and pivoted at the top, the content grows downwards, and a positive y moves it up to
  // reveal later lines.
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  scroll->content = content;
  auto* flow = root->AddComponent<ZylFlowView>();
  flow->scrollRect = scroll;
  flow->contentTr = content;
  flow->cellTemplate = "Test/ChatCell";
  Chat chat;
  flow->Init(&chat, 20);
  float total = 0;
  for (int i = 1; i <= 30; ++i) {
    const std::string line = "line " + std::to_string(i) + (i % 3 == 0 ? "!" : "");
    flow->AddValue(line);
    total += line.size() % 2 == 0 ? 60 : 90;
  }
  app_.RunFrame(1.0 / 60);
  ASSERT_EQ(flow->cellDatas.size(), 20u);
  // IDs count from 1 and are not renumbered when old lines drop out: of 30 lines the last 20 stay,
  // 11 to 30.
  EXPECT_EQ(flow->cellDatas.front().ID, 11);
  float kept = 0;
  for (const auto& d : flow->cellDatas) {
    kept += d.height;
  }
  EXPECT_FLOAT_EQ(content->size().y, kept);
  // It follows the bottom: the newest line has a view, and only lines in view have one.
  ASSERT_FALSE(flow->activeCells.empty());
  EXPECT_EQ(flow->activeCells.back().first, 30);
  // Lines are at least 60 high, so a view of 500 can meet ten at most.
  EXPECT_LE(flow->activeCells.size(), 10u);
  // Seven kept lines of 60 and thirteen of 90 make 1590, so the bottom is at offset 1090.
  EXPECT_NEAR(content->anchoredPosition().y, kept - 500, 0.5f);
  const int views = content->childCount();

  // Up to the top: the oldest kept line gets a view; no new views are made.
  for (float y = content->anchoredPosition().y; y > 0; y -= 40) {
    content->SetAnchoredPosition({0, y});
    // No frame runs in this loop, so the test reports each move itself. Steps of 40 are shorter
    // than the lowest line.
    flow->OnScrollRectChanged(scroll->normalizedPosition());
  }
  content->SetAnchoredPosition({0, 0});
  flow->OnScrollRectChanged(scroll->normalizedPosition());
  EXPECT_EQ(flow->activeCells.front().first, 11);
  EXPECT_FALSE(flow->autoScrollToBottom);
  EXPECT_LE(content->childCount(), views + 2);
  for (const auto& [id, view] : flow->activeCells) {
    EXPECT_EQ(ui_test::TextOf(view->Find("label")).rfind("line " + std::to_string(id), 0), 0u);
  }

  // A reload with a filter keeps only what it returns.
  flow->Reload([](const std::string& v) -> std::optional<std::string> {
    if (v.back() == '!') {
      return v;
    }
    return std::nullopt;
  });
  EXPECT_EQ(flow->cellDatas.size(), 7u);
  // The seven kept lines are the multiples of 3 from 12 to 30. They get fresh IDs that continue
  // after 30 instead of keeping their old ones.
  EXPECT_EQ(flow->cellDatas.front().ID, 31);
  (void)total;
}

}  // namespace
}  // namespace ui
