-- Finishes the running puzzle: its chains are replayed on the board of its random sequence,
-- with the steps bought during it, and only when every chain is accepted and the goals are met
-- the player wins a sapling of the puzzle's fruit type. The puzzle then ends.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")
local missions = require("mission_rules")
local sow = require("sow_rules")
local util = require("rules_util")

local kMissionSow = 2

return function(player, req, ts)
  local board = require("sow_board")
  if #player.rand_seq_for_sow == 0 then
    return nil, errors.NoPuzzle, "no puzzle is running"
  end
  local fruitType = player.growing_fruit_type
  local allowance = sow.allowance(player)
  local buys = allowance > 0 and player.added_step // allowance or 0
  local chains = {}
  for i, operation in ipairs(req.operations) do
    chains[i] = operation.points
  end
  local result, code, msg = board.replay(player.rand_seq_for_sow, sow.goals(fruitType), allowance,
                                         chains, buys, allowance)
  if result == nil then
    return nil, errors.BadPuzzle, tostring(msg)
  end
  if result.refused_at ~= nil then
    return nil, errors.ChainRefused,
        "chain " .. result.refused_at .. " is refused: " .. tostring(result.reason)
  end
  if not result.won then
    return nil, errors.GoalsNotMet, "the puzzle's goals are not met"
  end
  local saplings = util.saplings(player, fruitType)
  saplings.num = formulas.clamp32(saplings.num + 1)
  player.rand_seq_for_sow = {}
  player.growing_fruit_type = 0
  player.added_step = 0
  missions.addProgress(player, kMissionSow, 1, ts)
  return { items = { items.saplings(saplings, 1) } }
end
