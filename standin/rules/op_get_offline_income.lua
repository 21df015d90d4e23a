-- Harvests for the player what the automatic harvest of each unlocked tree has picked since the
-- fruits on the tree were last counted: the whole ripening periods inside the harvest's run, of
-- which those before its start count at most the tree's level (a tree holds no more ripe). The
-- remainder of the period in progress stays on the tree.
local formulas = require("farm_formulas")
local items = require("farm_items")

return function(player, req, ts)
  local types = {}
  for fruitType, tree in pairs(player.planting_trees) do
    if tree.level > 0 and tree.can_auto_harvest then
      types[#types + 1] = fruitType
    end
  end
  table.sort(types)
  local trees, counts, gold = {}, {}, 0
  local runMs = formulas.autoPickMs(player)
  for _, fruitType in ipairs(types) do
    local tree = player.planting_trees[fruitType]
    local cycle = formulas.periodMs(player, fruitType, tree.level)
    local price = formulas.fruitPrice(player, fruitType, tree.level, false)
    local runEnd = math.min(ts, formulas.add64(tree.auto_harvest_start_at, runMs))
    if cycle > 0 and price ~= nil and runEnd > tree.last_fruit_mature_time then
      local earliest = formulas.sub64(tree.auto_harvest_start_at, formulas.mul64(tree.level, cycle))
      local from = math.max(tree.last_fruit_mature_time, earliest)
      local fruits = formulas.sub64(runEnd, from) // cycle
      if fruits > 0 then
        tree.last_fruit_mature_time = from + fruits * cycle
        fruits = formulas.clamp32(fruits)
        counts[fruitType] = fruits
        gold = formulas.add64(gold, fruits * price)
        trees[#trees + 1] = tree
      end
    end
  end
  local resp = { tree = trees, fruits_num = counts, items = {} }
  if gold > 0 then
    player.gold = formulas.add64(player.gold, gold)
    resp.items[1] = items.gold(player, gold)
  end
  player.last_offline_income_at = ts
  return resp
end
