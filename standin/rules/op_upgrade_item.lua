-- Raises a global upgrade by one level, at the price and star total the configuration's two
-- formulas give for the current level, paid in the upgrade's currency.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")

return function(player, req, ts)
  local item = config.upgradableItemMap[req.type]
  if req.type < 1 or req.type > 6 or item == nil then
    return nil, errors.BadRequest, "unknown upgrade " .. tostring(req.type)
  end
  local level = formulas.itemLevel(player, req.type)
  if level >= formulas.trunc(item.maxLevel) then
    return nil, errors.MaxLevel, "the upgrade is at its highest level"
  end
  local stars = formulas.trunc(config:getUpgradeItemNeedStar(req.type, level))
  if formulas.stars(player) < stars then
    return nil, errors.NotEnoughStars, "needs " .. stars .. " stars"
  end
  local cost = math.max(0, formulas.trunc(config:getUpgradeItemCost(req.type, level)))
  local paid, code, msg = items.pay(player, formulas.trunc(item.currency), cost)
  if paid == nil then
    return nil, code, msg
  end
  local raised = formulas.clamp32(level + 1)
  player.item_level[req.type] = raised
  return { type = req.type, level = raised, items = { paid } }
end
