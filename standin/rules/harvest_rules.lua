-- Picking fruits as the client advances its own copy before it asks: `num` 1 takes one ripe fruit,
-- 0 every whole ripe fruit (also none), at most the tree's level ripe at once, the ripening
-- shortened by its upgrade and by fast time, the fruit in progress kept. Each fruit fetches its
-- price with the value upgrade.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")

return function(player, req, ts)
  local tree = player.planting_trees[req.type]
  if tree == nil or tree.level <= 0 then
    return nil, errors.NoTree, "no tree on plot " .. tostring(req.type)
  end
  if req.num ~= 0 and req.num ~= 1 then
    return nil, errors.BadRequest, "bad fruit count " .. tostring(req.num)
  end
  local price = formulas.fruitPrice(player, tree.type, tree.level, false)
  if price == nil then
    return nil, errors.BadConfig, "no configuration for the tree's level"
  end
  local taken, last = formulas.harvestStep(player, tree, req.num, ts)
  tree.last_fruit_mature_time = last
  local gold = taken * price
  player.gold = formulas.add64(player.gold, gold)
  return { items = { items.gold(player, gold) }, tree = { tree } }
end
