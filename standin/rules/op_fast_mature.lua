-- The tutorial's instant ripening: every fruit of the highest planted common fruit type is ripe
-- at once. The tutorial asks for it at two points, so it is granted twice at most (the uses are
-- counted in the record's count map under this operation's id), and only until the tutorial's
-- last ripening step is done.
local errors = require("farm_errors")
local formulas = require("farm_formulas")

local kLastStep = "GuideSlideMove"
local kUsesKey = 28
local kMaxUses = 2

return function(player, req, ts)
  if player.client_setting[kLastStep] ~= nil then
    return nil, errors.TutorialOver, "the tutorial has no ripening left"
  end
  local used = player.count[kUsesKey] or 0
  if used >= kMaxUses then
    return nil, errors.NoUsesLeft, "the tutorial's ripenings are used"
  end
  local chosen
  local commonMax = formulas.trunc(config.fruitTypeCommonMax)
  for fruitType, tree in pairs(player.planting_trees) do
    if fruitType >= 1 and fruitType <= commonMax and tree.level > 0
        and (chosen == nil or fruitType > chosen.type) then
      chosen = tree
    end
  end
  if chosen == nil then
    return nil, errors.NoTree, "no tree to ripen"
  end
  local cycle = formulas.cycleMs(player, chosen, ts)
  chosen.last_fruit_mature_time = formulas.sub64(ts, formulas.mul64(chosen.level, cycle))
  player.count[kUsesKey] = used + 1
  return { tree = chosen }
end
