#include "game/puzzle/puzzle_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace game {
namespace {

// A type missing from more draws than this in a row is forced on the next draw.
constexpr int32_t kForcedAfter = 14;
constexpr char kRejectedBoardLog[] = "puzzle数据不符合规则，即将重新生成";

int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value <= std::numeric_limits<int32_t>::min()) {
    return std::numeric_limits<int32_t>::min();
  }
  if (value >= std::numeric_limits<int32_t>::max()) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// What decides every board drawn from here on: the read position and the four counters.
struct DrawState {
  size_t randomIndex;
  std::array<int32_t, PuzzleInfo::PuzzleCount> counters;
  auto operator<=>(const DrawState&) const = default;
};

}  // namespace

std::string_view PuzzleFaultText(PuzzleFault fault) {
  switch (fault) {
    case PuzzleFault::kNone:
      return "none";
    case PuzzleFault::kBadSize:
      return "bad_size";
    case PuzzleFault::kEmptySequence:
      return "empty_sequence";
    case PuzzleFault::kValueOutOfRange:
      return "bad_value";
    case PuzzleFault::kEndlessRegeneration:
      return "endless_regeneration";
  }
  return "unknown";
}

PuzzleFault PuzzleManager::CheckRandomList(const std::vector<uint64_t>& randomList) {
  if (randomList.empty()) {
    return PuzzleFault::kEmptySequence;
  }
  for (uint64_t value : randomList) {
    if ((value & 0xFFFFFFFFu) >= 0x80000000u) {
      return PuzzleFault::kValueOutOfRange;
    }
  }
  return PuzzleFault::kNone;
}

PuzzleManager::Start PuzzleManager::Create(int32_t columns, int32_t rows, int32_t fruitType,
                                           std::vector<uint64_t> randomList, PuzzleRules rules) {
  if (columns < 1 || rows < 1) {
    return {nullptr, PuzzleFault::kBadSize};
  }
  if (PuzzleFault fault = CheckRandomList(randomList); fault != PuzzleFault::kNone) {
    return {nullptr, fault};
  }
  std::unique_ptr<PuzzleManager> manager(
      new PuzzleManager(columns, rows, std::move(randomList), std::move(rules)));
  if (PuzzleFault fault = manager->Init(fruitType); fault != PuzzleFault::kNone) {
    return {nullptr, fault};
  }
  return {std::move(manager), PuzzleFault::kNone};
}

PuzzleManager::PuzzleManager(int32_t columns, int32_t rows, std::vector<uint64_t> randomList,
                             PuzzleRules rules)
    : x_(columns), y_(rows), randomList_(std::move(randomList)), rules_(std::move(rules)) {
  for (int32_t t = 0; t < PuzzleInfo::PuzzleCount; ++t) {
    const auto index = static_cast<size_t>(t);
    goals_[index] =
        index < rules_.fruitGoalslist.size() ? TruncateToInt32(rules_.fruitGoalslist[index]) : 0;
  }
}

PuzzleFault PuzzleManager::Init(int32_t fruitType) {
  fruitType_ = fruitType;
  goalFinishCount_ = 0;
  puzzleTypeList_.fill(0);
  puzzleGoalsList_.fill(0);
  stepCount_ = rules_.stepCount;
  stepBuyIndex_ = 0;
  isFinish_ = false;
  rejectedBoardCount_ = 0;
  playable_ = false;
  // The draw state takes finitely many values, so it either reaches an accepted board or comes
  // back to a start state already seen, after which the same rejected boards would repeat.
  std::set<DrawState> seen;
  for (;;) {
    if (!seen.insert(DrawState{randomIndex_, puzzleTypeList_}).second) {
      return PuzzleFault::kEndlessRegeneration;
    }
    InitPuzzleInfos();
    if (CheckPuzzleInfos()) {
      playable_ = true;
      return PuzzleFault::kNone;
    }
    ++rejectedBoardCount_;
    if (rules_.logError) {
      rules_.logError(kRejectedBoardLog);
    }
  }
}

void PuzzleManager::InitPuzzleInfos() {
  puzzleInfos_.assign(static_cast<size_t>(x_), PieceList(static_cast<size_t>(y_)));
  for (int32_t c = 0; c < x_; ++c) {
    for (int32_t r = 0; r < y_; ++r) {
      puzzleInfos_[static_cast<size_t>(c)][static_cast<size_t>(r)] = CreatePuzzleInfo(c, r);
    }
  }
}

bool PuzzleManager::CheckPuzzleInfos() const {
  for (int32_t c = 0; c < x_; ++c) {
    for (int32_t r = 0; r < y_; ++r) {
      const Piece& piece = puzzleInfos_[static_cast<size_t>(c)][static_cast<size_t>(r)];
      int32_t same = 0;
      for (const Piece& around : PuzzleInfoListAroundPuzzleInfo(piece, false)) {
        if (around->puzzleType == piece->puzzleType) {
          ++same;
        }
      }
      if (same >= 2) {
        return true;
      }
    }
  }
  return false;
}

PuzzleManager::Piece PuzzleManager::CreatePuzzleInfo(int32_t column, int32_t row) {
  int32_t type = -1;
  for (int32_t t = 0; t < PuzzleInfo::PuzzleCount; ++t) {
    if (puzzleTypeList_[static_cast<size_t>(t)] > kForcedAfter) {
      type = t;
      break;
    }
  }
  if (type < 0) {
    type = RandomTypeNext();
  }
  for (int32_t t = 0; t < PuzzleInfo::PuzzleCount; ++t) {
    int32_t& counter = puzzleTypeList_[static_cast<size_t>(t)];
    counter = t == type ? 0 : counter + 1;
  }
  return std::make_shared<PuzzleInfo>(type, column, row);
}

int32_t PuzzleManager::RandomTypeNext() {
  const uint64_t value = randomList_[randomIndex_];
  ++randomIndex_;
  if (randomIndex_ == randomList_.size()) {
    randomIndex_ = 0;
  }
  // Only the low half counts, read as a signed 32-bit number; Create has checked that it is not
  // negative, so the remainder is a type.
  const auto low = static_cast<int32_t>(static_cast<uint32_t>(value));
  return low % PuzzleInfo::PuzzleCount;
}

PuzzleManager::PieceList PuzzleManager::PuzzleInfoListAroundPuzzleInfo(const Piece& piece,
                                                                       bool fourSides) const {
  PieceList list;
  if (!piece) {
    return list;
  }
  static constexpr std::array<std::pair<int32_t, int32_t>, 8> kOffsets = {
      {{-1, 0}, {1, 0}, {0, 1}, {0, -1}, {-1, 1}, {-1, -1}, {1, 1}, {1, -1}}};
  const size_t count = fourSides ? 4 : 8;
  for (size_t i = 0; i < count; ++i) {
    if (Piece around = PuzzleInfoAt(piece->x + kOffsets[i].first, piece->y + kOffsets[i].second)) {
      list.push_back(std::move(around));
    }
  }
  return list;
}

PuzzleManager::PieceList PuzzleManager::PuzzleInfoListSameWithPuzzleInfo(const Piece& piece) const {
  PieceList list;
  if (!piece) {
    return list;
  }
  for (const PieceList& column : puzzleInfos_) {
    for (const Piece& other : column) {
      if (other->puzzleType == piece->puzzleType) {
        list.push_back(other);
      }
    }
  }
  return list;
}

PuzzleManager::Piece PuzzleManager::PuzzleInfoAt(int32_t column, int32_t row) const {
  if (column < 0 || column >= x_ || row < 0 || row >= y_ || puzzleInfos_.empty()) {
    return nullptr;
  }
  return puzzleInfos_[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

bool PuzzleManager::IsBoardPiece(const Piece& piece) const {
  return piece && PuzzleInfoAt(piece->x, piece->y) == piece;
}

std::optional<PuzzleManager::PieceList> PuzzleManager::DoPuzzleInfoList(const PieceList& chain) {
  // A chain longer than the board must repeat a piece.
  if (!playable_ || isFinish_ || stepCount_ < 1 || chain.size() < 3 ||
      chain.size() > static_cast<size_t>(x_) * static_cast<size_t>(y_)) {
    return std::nullopt;
  }
  for (const Piece& piece : chain) {
    if (!IsBoardPiece(piece)) {
      return std::nullopt;
    }
  }
  for (size_t i = 1; i < chain.size(); ++i) {
    const PuzzleInfo& before = *chain[i - 1];
    const PuzzleInfo& piece = *chain[i];
    if (before.puzzleType != piece.puzzleType || !before.IsAroundWithPuzzleInfo(piece) ||
        std::find(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(i), chain[i]) !=
            chain.begin() + static_cast<std::ptrdiff_t>(i)) {
      return std::nullopt;
    }
  }
  --stepCount_;
  for (size_t i = 0; i < chain.size(); ++i) {
    chain[i]->destroyIndex = static_cast<int32_t>(i);
    chain[i]->isDestroy = true;
  }
  const auto length = static_cast<int32_t>(chain.size());
  int32_t& removed = puzzleGoalsList_[static_cast<size_t>(chain.front()->puzzleType)];
  removed = SaturatingAdd(removed, length);
  UpdateGoals();
  return DoPuzzleInfoListNow(length);
}

void PuzzleManager::UpdateGoals() {
  goalFinishCount_ = 0;
  bool finished = true;
  for (size_t t = 0; t < goals_.size(); ++t) {
    if (puzzleGoalsList_[t] < goals_[t]) {
      finished = false;
    } else if (goals_[t] > 0) {
      ++goalFinishCount_;
    }
  }
  if (finished) {
    isFinish_ = true;
  }
}

PuzzleManager::PieceList PuzzleManager::DoPuzzleInfoListNow(int32_t chainLength) {
  PieceList created;
  for (int32_t c = 0; c < x_; ++c) {
    PieceList& column = puzzleInfos_[static_cast<size_t>(c)];
    for (int32_t j = 0; j < y_; ++j) {
      Piece& piece = column[static_cast<size_t>(j)];
      piece->destroyCount = chainLength;
      if (!piece->isDestroy) {
        continue;
      }
      int32_t l = j + 1;
      while (l < y_ && column[static_cast<size_t>(l)]->isDestroy) {
        column[static_cast<size_t>(l)]->destroyCount = chainLength;
        ++l;
      }
      if (l < y_) {
        // The survivor falls to row j; the removed piece goes up to be refilled later.
        std::swap(piece, column[static_cast<size_t>(l)]);
        piece->y = j;
        piece->destroyCount = chainLength;
        column[static_cast<size_t>(l)]->y = l;
        continue;
      }
      for (int32_t r = j; r < y_; ++r) {
        Piece fresh = CreatePuzzleInfo(c, r);
        fresh->destroyCount = chainLength;
        column[static_cast<size_t>(r)] = fresh;
        created.push_back(std::move(fresh));
      }
      break;
    }
  }
  return created;
}

void PuzzleManager::BuyStep(int32_t stepCount) {
  stepBuyIndex_ = SaturatingAdd(stepBuyIndex_, 1);
  stepCount_ = SaturatingAdd(stepCount_, stepCount);
}

}  // namespace game
