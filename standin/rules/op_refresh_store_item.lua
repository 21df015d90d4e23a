-- New offers before the day is over, for diamonds.
local errors = require("farm_errors")
local items = require("farm_items")
local refresh = require("refresh_rules")
local store = require("store_rules")

return function(player, req, ts)
  local shop = store.get(player, req.type, ts)
  if shop == nil then
    return nil, errors.BadStore, "unknown shop " .. tostring(req.type)
  end
  local paid, code, msg = items.pay(player, items.Diamond, store.RefreshCost)
  if paid == nil then
    return nil, code, msg
  end
  store.renew(shop, refresh.periodStart(ts // 1000, refresh.Period), player, req.type)
  return { any_items = { paid } }
end
