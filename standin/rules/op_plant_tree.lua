-- Plants a sapling from the warehouse on the plot of its fruit type.
local util = require("rules_util")

return function(player, req, ts)
  if not util.isFruitType(req.type) then
    return nil, util.ErrBadFruitType, "bad fruit type " .. tostring(req.type)
  end
  local planted = player.planting_trees[req.type]
  if planted ~= nil and planted.level > 0 then
    return nil, util.ErrAlreadyPlanted, "plot already planted"
  end
  local saplings = util.saplings(player, req.type)
  if saplings.num < 1 then
    return nil, util.ErrNoSapling, "no sapling of type " .. req.type
  end
  saplings.num = saplings.num - 1
  local tree = { type = req.type, level = 1, last_fruit_mature_time = ts,
                 can_auto_harvest = false, auto_harvest_start_at = 0 }
  player.planting_trees[req.type] = tree
  return { tree = tree, item = util.treeItem(saplings, -1) }
end
