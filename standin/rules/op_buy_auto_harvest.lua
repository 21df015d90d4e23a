-- Unlocks the automatic harvest of a tree for good, for diamonds, from the configured level on.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")

return function(player, req, ts)
  local tree = player.planting_trees[req.type]
  if tree == nil or tree.level <= 0 then
    return nil, errors.NoTree, "no tree on plot " .. tostring(req.type)
  end
  if tree.can_auto_harvest then
    return nil, errors.AlreadyUnlocked, "automatic harvest is already unlocked"
  end
  if tree.level < formulas.trunc(config.autoHarvestLevel) then
    return nil, errors.TreeLevelTooLow, "the tree's level is too low"
  end
  local price = config.autoHarvestCostMap[req.type]
  if price == nil then
    return nil, errors.BadConfig, "no price for fruit type " .. tostring(req.type)
  end
  local paid, code, msg = items.pay(player, items.Diamond, math.max(0, formulas.trunc(price)))
  if paid == nil then
    return nil, code, msg
  end
  tree.can_auto_harvest = true
  return { items = { paid } }
end
