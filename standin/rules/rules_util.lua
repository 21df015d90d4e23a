-- Helpers shared by the operations.
local util = {}

util.ErrBadFruitType = 1001
util.ErrNoSapling = 1002
util.ErrAlreadyPlanted = 1003
util.ErrNoTree = 1004
util.ErrNoRipeFruit = 1005
util.ErrBadCount = 1006

function util.isFruitType(t)
  if math.type(t) ~= "integer" then
    return false
  end
  return (t >= 1 and t <= config.fruitTypeCommonMax)
      or (t > config.fruitTypeSpecialStart and t <= config.fruitTypeSpecialMax)
end

function util.levelConfig(fruitType, level)
  local fruit = config.fruitConfigMap[fruitType]
  return fruit and fruit.fruitConfigList[level]
end

function util.saplings(player, fruitType)
  player.warehouse = player.warehouse or { trees = {} }
  player.warehouse.trees = player.warehouse.trees or {}
  local tree = player.warehouse.trees[fruitType]
  if tree == nil then
    tree = { type = fruitType, num = 0 }
    player.warehouse.trees[fruitType] = tree
  end
  return tree
end

function util.treeItem(tree, delta)
  return { tree = { tree = { type = tree.type, num = tree.num },
                    tree_delta = { type = tree.type, num = delta } } }
end

return util
