-- The common shop: a fixed list of offers whose purchase counts start over every day at
-- 00:00 UTC (or when refreshed for diamonds). The day the offers were made is kept under
-- "store<type>" in the player's last_op_at.
local formulas = require("farm_formulas")
local refresh = require("refresh_rules")

local store = {}

store.Common = 1
store.RefreshCost = 10  -- diamonds for fresh offers before the day is over

-- Resource offers: a gold offer's num is seconds of the farm's production; currency 3 is paid by
-- watching an ad.
local offers = {
  { id = 1, type = 1, subtype = 1, quality = 1, num = 600, price = 0, currency = 3, limit = 3 },
  { id = 2, type = 1, subtype = 2, quality = 2, num = 10, price = 0, currency = 3, limit = 2 },
  { id = 3, type = 1, subtype = 3, quality = 1, num = 5, price = 0, currency = 3, limit = 3 },
  { id = 4, type = 1, subtype = 1, quality = 2, num = 3600, price = 20, currency = 2, limit = 0 },
  { id = 5, type = 1, subtype = 3, quality = 2, num = 10, price = 15, currency = 2, limit = 5 },
}

local function freshItems()
  local list = {}
  for i, offer in ipairs(offers) do
    list[i] = { id = offer.id, type = offer.type, subtype = offer.subtype,
                quality = offer.quality, level = 0, num = offer.num, price = offer.price,
                currency = offer.currency, limit = offer.limit, bought_times = 0,
                free_times = 0, discount = 0 }
  end
  return list
end

-- Makes new offers and counts the refresh.
function store.renew(shop, dayStart, player, storeType)
  shop.items = freshItems()
  shop.refresh_times = formulas.clamp32((shop.refresh_times or 0) + 1)
  player.last_op_at["store" .. storeType] = dayStart
end

-- The shop's record with the offers of the current day; nil for an unknown shop.
function store.get(player, storeType, ts)
  if storeType ~= store.Common then
    return nil
  end
  local shop = player.stores[storeType]
  if shop == nil then
    shop = { items = {}, refresh_times = 0, version = 0 }
    player.stores[storeType] = shop
  end
  local dayStart = refresh.periodStart(ts // 1000, refresh.Period)
  if (player.last_op_at["store" .. storeType] or math.mininteger) < dayStart or #shop.items == 0 then
    store.renew(shop, dayStart, player, storeType)
  end
  return shop
end

function store.nextRefresh(ts)
  return refresh.periodStart(ts // 1000, refresh.Period) + refresh.Period
end

return store
