-- The tutorial's instant ripening: every fruit of the highest planted common fruit type is ripe
-- at once. Offered only until the tutorial's last ripening step is done.
local errors = require("farm_errors")
local formulas = require("farm_formulas")

local kLastStep = "GuideSlideMove"

return function(player, req, ts)
  if player.client_setting[kLastStep] ~= nil then
    return nil, errors.TutorialOver, "the tutorial has no ripening left"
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
  chosen.last_fruit_mature_time = formulas.sub64(ts, chosen.level * cycle)
  return { tree = chosen }
end
