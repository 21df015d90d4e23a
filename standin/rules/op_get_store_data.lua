-- The shop's offers of the day and when they are renewed.
local errors = require("farm_errors")
local store = require("store_rules")

return function(player, req, ts)
  local shop = store.get(player, req.type, ts)
  if shop == nil then
    return nil, errors.BadStore, "unknown shop " .. tostring(req.type)
  end
  return { goods = shop.items, refreshed_times = shop.refresh_times,
           next_refresh_time = store.nextRefresh(ts) }
end
