-- The sowing board, built from a puzzle's random sequence. The client's board model draws the
-- same pieces in the same order, so the chains it records replay here move for move: every draw,
-- the forced types, the regeneration of rejected boards and the column-wise refill order matter.
--
-- Coordinates are those of the chains' points: x the column (0 at the left), y the row (0 at the
-- bottom). Piece types are 0 to 3. Only the base, table, string and math libraries are used.

local M = {}

M.COLUMNS = 6
M.ROWS = 5
M.TYPES = 4

-- Why a board cannot be built; the client's model refuses the same sequences.
M.ERR_EMPTY_SEQUENCE = "empty_sequence"
M.ERR_BAD_VALUE = "bad_value"
M.ERR_ENDLESS = "endless_regeneration"

-- A type missing from more draws than this in a row is forced on the next draw.
local FORCED_AFTER = 14
local CELLS = M.COLUMNS * M.ROWS
local INT32_MIN = -0x80000000
local INT32_MAX = 0x7FFFFFFF

-- Truncates toward zero into the 32-bit range, as the client converts configuration numbers;
-- anything that is not a number (or NaN) counts as 0.
local function to_int32(v)
  if math.type(v) == "integer" then
    if v < INT32_MIN then return INT32_MIN end
    if v > INT32_MAX then return INT32_MAX end
    return v
  end
  if type(v) ~= "number" or v ~= v then return 0 end
  if v <= INT32_MIN then return INT32_MIN end
  if v >= INT32_MAX then return INT32_MAX end
  if v >= 0 then return math.floor(v) end
  return math.ceil(v)
end
M.to_int32 = to_int32

local function add_int32(a, b)
  local s = a + b
  if s < INT32_MIN then return INT32_MIN end
  if s > INT32_MAX then return INT32_MAX end
  return s
end

local function cell_index(x, y)
  return x * M.ROWS + y + 1
end

-- Checks a random sequence: a non-empty list of integers whose low 32 bits are below 2^31 (the
-- high half plays no part). Returns a validated copy, or nil, error code, message.
function M.check_sequence(seq)
  if type(seq) ~= "table" or #seq == 0 then
    return nil, M.ERR_EMPTY_SEQUENCE, "the random sequence is empty"
  end
  local copy = {}
  for i = 1, #seq do
    local v = seq[i]
    if type(v) == "number" then v = math.tointeger(v) else v = nil end
    if v == nil or (v & 0xFFFFFFFF) >= 0x80000000 then
      return nil, M.ERR_BAD_VALUE, string.format("random value %d gives no piece type", i)
    end
    copy[i] = v
  end
  return copy
end

local Board = {}
Board.__index = Board

-- One draw: a forced type first, else the next value of the sequence, used cyclically.
local function draw(b)
  local counters = b.counters
  local t
  for i = 1, M.TYPES do
    if counters[i] > FORCED_AFTER then
      t = i - 1
      break
    end
  end
  if t == nil then
    local v = b.seq[b.read_index + 1]
    b.read_index = b.read_index + 1
    if b.read_index == #b.seq then b.read_index = 0 end
    t = (v & 0xFFFFFFFF) % M.TYPES
  end
  for i = 1, M.TYPES do
    if i == t + 1 then counters[i] = 0 else counters[i] = counters[i] + 1 end
  end
  return t
end

local function fill(b)
  for x = 0, M.COLUMNS - 1 do
    for y = 0, M.ROWS - 1 do
      b.cells[cell_index(x, y)] = draw(b)
    end
  end
end

-- A board is accepted when some cell has two pieces of its own type among its eight neighbours.
local function accepted(b)
  local cells = b.cells
  for x = 0, M.COLUMNS - 1 do
    for y = 0, M.ROWS - 1 do
      local t = cells[cell_index(x, y)]
      local same = 0
      for dx = -1, 1 do
        for dy = -1, 1 do
          local nx, ny = x + dx, y + dy
          if (dx ~= 0 or dy ~= 0) and nx >= 0 and nx < M.COLUMNS and ny >= 0 and ny < M.ROWS
              and cells[cell_index(nx, ny)] == t then
            same = same + 1
          end
        end
      end
      if same >= 2 then return true end
    end
  end
  return false
end

local function draw_state(b)
  local c = b.counters
  return string.format("%d:%d:%d:%d:%d", b.read_index, c[1], c[2], c[3], c[4])
end

-- Builds the first accepted board.
--   seq   the random sequence (list of integers)
--   goals the goals per piece type, goals[t + 1] for type t (truncated; missing counts as 0)
--   steps the step allowance of the puzzle (truncated)
-- Returns the board, or nil, error code (M.ERR_*), message. The board's fields, read-only for
-- callers: steps, step_buys, finished, goal_finish_count, removed[t + 1], goals[t + 1],
-- read_index (0-based position of the next value), counters[t + 1], rejected (boards rejected).
function M.new(seq, goals, steps)
  local copy, code, message = M.check_sequence(seq)
  if copy == nil then return nil, code, message end
  local b = setmetatable({
    seq = copy,
    read_index = 0,
    counters = {0, 0, 0, 0},
    cells = {},
    removed = {0, 0, 0, 0},
    goals = {},
    steps = to_int32(steps),
    step_buys = 0,
    goal_finish_count = 0,
    finished = false,
    rejected = 0,
  }, Board)
  for i = 1, M.TYPES do
    b.goals[i] = to_int32(type(goals) == "table" and goals[i] or 0)
  end
  -- The draw state takes finitely many values: either a board is accepted or a start state
  -- comes round again, and from there the same rejected boards would repeat for ever.
  local seen = {}
  while true do
    local state = draw_state(b)
    if seen[state] then
      return nil, M.ERR_ENDLESS, "no board of this random sequence is accepted"
    end
    seen[state] = true
    fill(b)
    if accepted(b) then return b end
    b.rejected = b.rejected + 1
  end
end

-- The type on a cell, nil outside the board.
function Board:piece(x, y)
  if math.type(x) ~= "integer" or math.type(y) ~= "integer" or x < 0 or x >= M.COLUMNS
      or y < 0 or y >= M.ROWS then
    return nil
  end
  return self.cells[cell_index(x, y)]
end

-- A point's cell index, nil when it is not a cell. Absent coordinates are 0, as in a decoded
-- message whose field holds the default.
local function point_cell(p)
  if type(p) ~= "table" then return nil end
  local x, y = p.x or 0, p.y or 0
  if type(x) ~= "number" or type(y) ~= "number" then return nil end
  x, y = math.tointeger(x), math.tointeger(y)
  if x == nil or y == nil or x < 0 or x >= M.COLUMNS or y < 0 or y >= M.ROWS then return nil end
  return cell_index(x, y), x, y
end

local function update_goals(b)
  b.goal_finish_count = 0
  local finished = true
  for i = 1, M.TYPES do
    if b.removed[i] < b.goals[i] then
      finished = false
    elseif b.goals[i] > 0 then
      b.goal_finish_count = b.goal_finish_count + 1
    end
  end
  if finished then b.finished = true end
end

-- Survivors fall and keep their order; emptied cells are drawn column by column from the left,
-- in a column from the lowest emptied row up.
local function collapse(b, gone)
  local cells = b.cells
  for x = 0, M.COLUMNS - 1 do
    local low = 0
    for y = 0, M.ROWS - 1 do
      local i = cell_index(x, y)
      if not gone[i] then
        cells[cell_index(x, low)] = cells[i]
        low = low + 1
      end
    end
    for y = low, M.ROWS - 1 do
      cells[cell_index(x, y)] = draw(b)
    end
  end
end

-- Plays one chain: a list of points {x =, y =} in drawing order. Returns true and the number of
-- new pieces when accepted; false and a reason ("finished", "no_steps", "not_a_chain",
-- "too_short", "off_board", "type", "not_neighbour", "repeated") when refused, and then nothing
-- has changed.
function Board:play(points)
  if self.finished then return false, "finished" end
  if self.steps < 1 then return false, "no_steps" end
  if type(points) ~= "table" then return false, "not_a_chain" end
  local n = #points
  if n < 3 then return false, "too_short" end
  if n > CELLS then return false, "repeated" end
  local cells = {}
  local xs, ys = {}, {}
  for k = 1, n do
    local i, x, y = point_cell(points[k])
    if i == nil then return false, "off_board" end
    cells[k], xs[k], ys[k] = i, x, y
  end
  local t = self.cells[cells[1]]
  local gone = {[cells[1]] = true}
  for k = 2, n do
    if self.cells[cells[k]] ~= t then return false, "type" end
    local dx, dy = math.abs(xs[k] - xs[k - 1]), math.abs(ys[k] - ys[k - 1])
    if dx > 1 or dy > 1 or (dx == 0 and dy == 0) then return false, "not_neighbour" end
    if gone[cells[k]] then return false, "repeated" end
    gone[cells[k]] = true
  end
  self.steps = self.steps - 1
  self.removed[t + 1] = add_int32(self.removed[t + 1], n)
  update_goals(self)
  collapse(self, gone)
  return true, n
end

-- Adds the step allowance once more.
function Board:buy_step(allowance)
  self.step_buys = add_int32(self.step_buys, 1)
  self.steps = add_int32(self.steps, to_int32(allowance))
end

-- Replays the chains of a finished puzzle (a list of point lists, in the order accepted).
-- `buys` (optional) is how many times steps were added, each adding `allowance`; as on the
-- client, steps are added only when none are left. Returns a result table:
--   ok           every chain accepted and the goals met
--   won          the goals are met
--   accepted     chains accepted before the first refused one
--   refused_at   index of the first refused chain, or nil; replay stops there
--   reason       why it was refused
--   removed      pieces removed per type, removed[t + 1]
--   steps        steps left
-- or nil, error code, message when the sequence cannot give a board.
function M.replay(seq, goals, steps, chains, buys, allowance)
  local b, code, message = M.new(seq, goals, steps)
  if b == nil then return nil, code, message end
  local left = to_int32(buys or 0)
  local result = {accepted = 0}
  if type(chains) ~= "table" then chains = {} end
  for k = 1, #chains do
    if b.steps < 1 and left > 0 and not b.finished then
      b:buy_step(allowance)
      left = left - 1
    end
    local ok, reason = b:play(chains[k])
    if not ok then
      result.refused_at, result.reason = k, reason
      break
    end
    result.accepted = k
  end
  result.won = b.finished
  result.ok = result.refused_at == nil and b.finished
  result.removed = {table.unpack(b.removed)}
  result.steps = b.steps
  return result
end

return M
