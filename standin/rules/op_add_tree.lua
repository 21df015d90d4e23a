-- Adds saplings of one fruit type to the warehouse.
local util = require("rules_util")

return function(player, req, ts)
  if not util.isFruitType(req.type) then
    return nil, util.ErrBadFruitType, "bad fruit type " .. tostring(req.type)
  end
  if req.num <= 0 then
    return nil, util.ErrBadCount, "bad sapling count " .. tostring(req.num)
  end
  local tree = util.saplings(player, req.type)
  tree.num = tree.num + req.num
  return { item = util.treeItem(tree, req.num) }
end
