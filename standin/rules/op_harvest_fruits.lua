-- Picks one ripe fruit (num 1) or every ripe fruit (num 0) of a plot for gold. Fruits ripen one
-- after another, each taking the level's matureTime, up to matureNum waiting on the tree.
local util = require("rules_util")

return function(player, req, ts)
  local tree = player.planting_trees[req.type]
  if tree == nil or tree.level <= 0 then
    return nil, util.ErrNoTree, "no tree on plot " .. tostring(req.type)
  end
  if req.num ~= 0 and req.num ~= 1 then
    return nil, util.ErrBadCount, "bad fruit count " .. tostring(req.num)
  end
  local level = util.levelConfig(tree.type, tree.level)
  local step = math.floor(level.matureTime * 1000)
  local capacity = math.floor(level.matureNum)
  local ripe = math.min((ts - tree.last_fruit_mature_time) // step, capacity)
  if ripe <= 0 then
    return nil, util.ErrNoRipeFruit, "no ripe fruit"
  end
  if ripe == capacity then
    tree.last_fruit_mature_time = math.max(tree.last_fruit_mature_time, ts - capacity * step)
  end
  local picked = req.num == 1 and 1 or ripe
  tree.last_fruit_mature_time = tree.last_fruit_mature_time + picked * step
  local gold = picked * math.floor(level.value)
  player.gold = player.gold + gold
  return { items = { { gold = { gold = player.gold, gold_delta = gold } } }, tree = { tree } }
end
