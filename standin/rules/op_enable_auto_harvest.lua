-- Starts (enable) or stops the automatic harvest of one unlocked tree, or of every unlocked tree
-- for type 0. It runs from now for the automatic-harvest duration.
local errors = require("farm_errors")

return function(player, req, ts)
  local changed = {}
  if req.type == 0 then
    local types = {}
    for fruitType, tree in pairs(player.planting_trees) do
      if tree.level > 0 and tree.can_auto_harvest then
        types[#types + 1] = fruitType
      end
    end
    table.sort(types)
    for _, fruitType in ipairs(types) do
      changed[#changed + 1] = player.planting_trees[fruitType]
    end
    if #changed == 0 then
      return nil, errors.AutoHarvestLocked, "no tree has automatic harvest"
    end
  else
    local tree = player.planting_trees[req.type]
    if tree == nil or tree.level <= 0 then
      return nil, errors.NoTree, "no tree on plot " .. tostring(req.type)
    end
    if not tree.can_auto_harvest then
      return nil, errors.AutoHarvestLocked, "automatic harvest is locked"
    end
    changed[1] = tree
  end
  for _, tree in ipairs(changed) do
    tree.auto_harvest_start_at = req.enable and ts or 0
  end
  return { tree = changed }
end
