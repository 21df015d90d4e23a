-- The running sowing puzzle as the player record keeps it: its random sequence
-- (rand_seq_for_sow, empty while none runs), the fruit type it sows (growing_fruit_type) and the
-- steps added to it (added_step). Sequences come from a generator whose state is kept in the
-- record, so the game server, replaying the same operations, draws the same boards.
local formulas = require("farm_formulas")

local sow = {}

sow.EnergyCost = 1  -- energy a puzzle of the map takes
sow.SequenceLength = 32
sow.Attempts = 8  -- sequences tried before a start is refused

local kRandomKey = 1

-- `count` next generator values, each below 2^31 so that its low 32 bits read as a non-negative
-- piece draw on both sides; the generator's state is read and stored once.
local function nextValues(player, ts, count)
  local entry = player.randoms[kRandomKey]
  local state
  if entry ~= nil and #entry.state == 8 then
    state = string.unpack("<i8", entry.state)
  else
    state = ts ~ 0x5DEECE66D
  end
  local values = {}
  for i = 1, count do
    state = state * 6364136223846793005 + 1442695040888963407
    values[i] = state >> 33
  end
  player.randoms[kRandomKey] = { type = kRandomKey, state = string.pack("<i8", state) }
  return values
end

function sow.nextValue(player, ts)
  return nextValues(player, ts, 1)[1]
end

function sow.sequence(player, ts)
  return nextValues(player, ts, sow.SequenceLength)
end

function sow.goals(fruitType)
  local goals = config.fruitGoalsDic[fruitType]
  return goals and goals.fruitGoalslist
end

-- The step allowance of a puzzle, as the client counts it.
function sow.allowance(player)
  return math.max(0, formulas.clamp32(formulas.trunc32(config.maxStep) + formulas.itemLevel(player, 6)))
end

-- Weighted choice among the fruit types (weights from fruitWeightInMap, 1 where it has none).
function sow.choose(player, ts, types)
  local total = 0
  local weights = {}
  for i, fruitType in ipairs(types) do
    local weight = math.max(0, formulas.trunc((config.fruitWeightInMap or {})[fruitType] or 1))
    weights[i] = weight
    total = total + weight
  end
  if total <= 0 then
    return types[1]
  end
  local pick = sow.nextValue(player, ts) % total
  for i, weight in ipairs(weights) do
    if pick < weight then
      return types[i]
    end
    pick = pick - weight
  end
  return types[#types]
end

return sow
