#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/screen/geometry.h"
#include "platform/screen/scroll_view.h"

namespace platform {
class Node;
}

namespace ui {

// Margins of a table's grid inside its content; left, top and bottom are used.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The data source of a ZylTableView, implemented by the list panel that owns the table.
class ZylTableViewDelegate {
 public:
  virtual ~ZylTableViewDelegate() = default;
  virtual int NumberOfCellsInTableView() = 0;
  // Cells per row; 0 puts every cell in one row.
  virtual int CountEach() = 0;
  // The template path of a new cell's view.
  virtual std::string CellUI() = 0;
  virtual platform::Vec2 CellSize() = 0;
  // x: gap between columns, y: gap between rows.
  virtual platform::Vec2 CellSpacing() = 0;
  virtual RectOffset Padding() = 0;
  // Fills the view with the data of cell index; a view may have shown another cell before, so
  // every part is set.
  virtual void BuildTableViewCell(platform::Node* cell, int index) = 0;
};

// The recycling list and grid: a vertical scroll view whose content (anchored at the top, its
// anchored y the scroll offset) holds a view only for the visible cells. Views of cells that
// leave the view go to a pool and are given to cells that enter it; none is destroyed while the
// table lives, so the pool grows to the most cells ever visible at once. A view is filled only
// when it is given to a cell. Main thread only; the data source must outlive the table (the
// panel that owns both).
class ZylTableView : public platform::ScrollView {
 public:
  enum class ScrollToCellType { Force = 0, Up = 1, Down = 2 };
  enum class ScrollToCellPositionType { Top = 0, Mid = 1, Bottom = 2 };

  ZylTableViewDelegate* tableViewDelegate = nullptr;
  std::vector<platform::Node*> cellsPool;      // hidden views, in the order they were hidden
  std::map<int, platform::Node*> cellsActive;  // cell index to its view
  int countAll = 0;
  bool isAnimating = false;  // drags are dropped while set

  // Binds the data source once; later calls, even with another source, are ignored.
  void initWithDelegate(ZylTableViewDelegate* del);
  // Takes the count again, pools every view, keeps the offset unless isReset, sizes the
  // content and builds the visible cells.
  void ReloadData(bool isReset);
  platform::Node* CellWithIndex(int index) const;
  // Scrolls so that the cell is centred where the list allows it.
  void ScrollToCellWithIndex(int index);
  void ScrollToCellWithIndex(int /*index*/, ScrollToCellType /*scrollType*/,
                             ScrollToCellPositionType /*posType*/) {}
  // The scroll position changed: the cells at the edges of the visible run are checked.
  void OnValueChange(platform::Vec2 normalized);
  void CheckAll();
  platform::Vec2 CellSize();

  void OnBeginDrag(const platform::PointerEvent& e) override;
  void OnDrag(const platform::PointerEvent& e) override;
  void OnEndDrag(const platform::PointerEvent& e) override;

 private:
  struct Slot {
    float top = 0;  // measured down from the content's top
    float bottom = 0;
    platform::Vec2 centre;
  };
  Slot SlotOf(int index);
  void CheckBorder();
  bool CheckIndex(int index);
  void UpdateContent();
  void HideCells();
  void HideCellWithIndex(int index, bool autoRemove);
  void BuildCellWithIndex(int index);
  float ViewportHeight() const;
};

// A table view filling parent, with its content (named "content") anchored at the top.
ZylTableView* AddTableView(platform::Node* parent, const char* name, platform::Vec2 size,
                           platform::Vec2 position = {});

}  // namespace ui
