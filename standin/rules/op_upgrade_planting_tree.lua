-- Raises a planted tree by one level for the gold and saplings of its level's row. The ripening
-- start stays, so the fruits due are counted again at the new level.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")
local util = require("rules_util")

return function(player, req, ts)
  local tree = player.planting_trees[req.type]
  if tree == nil or tree.level <= 0 then
    return nil, errors.NoTree, "no tree on plot " .. tostring(req.type)
  end
  if tree.level >= formulas.trunc(config.treeMaxLevel) then
    return nil, errors.MaxLevel, "the tree is at its highest level"
  end
  local row = formulas.fruitRow(tree.type, tree.level)
  if row == nil or formulas.fruitRow(tree.type, tree.level + 1) == nil then
    return nil, errors.BadConfig, "no configuration for the next level"
  end
  local gold = formulas.trunc(row.upgradeCostPrice)
  local need = formulas.trunc32(row.upgradeCostTree)
  local saplings = util.saplings(player, tree.type)
  if player.gold < gold then
    return nil, errors.NotEnoughGold, "not enough gold"
  end
  if saplings.num < need then
    return nil, errors.NotEnoughSaplings, "not enough saplings"
  end
  local paid = items.pay(player, items.Gold, gold)
  saplings.num = saplings.num - need
  tree.level = formulas.clamp32(tree.level + 1)
  return { tree = tree, items = { paid, items.saplings(saplings, -need) } }
end
