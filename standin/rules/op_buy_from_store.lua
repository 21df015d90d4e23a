-- Buys `num` units of the offer at position goods_id (from 1) of the shop's list. An offer with a
-- limit is sold out once bought that often; ad-stone offers are paid by the watched ad. A gold
-- offer grants what the farm yields in its num seconds, as the shop shows it.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")
local missions = require("mission_rules")
local store = require("store_rules")

local kAdsStone = 3
local kMissionBySubtype = { [1] = 5, [2] = 3, [3] = 4 }  -- gold, diamonds, energy bought

return function(player, req, ts)
  local shop = store.get(player, req.type, ts)
  if shop == nil then
    return nil, errors.BadStore, "unknown shop " .. tostring(req.type)
  end
  local offer = shop.items[req.goods_id]
  if offer == nil then
    return nil, errors.NoSuchOffer, "no offer " .. tostring(req.goods_id)
  end
  if req.num < 1 or req.num > 100 then
    return nil, errors.BadRequest, "bad count " .. tostring(req.num)
  end
  if offer.limit > 0 and offer.bought_times + req.num > offer.limit then
    return nil, errors.SoldOut, "the offer is sold out"
  end
  if offer.type ~= 1 or kMissionBySubtype[offer.subtype] == nil then
    return nil, errors.BadItems, "cannot sell this offer"
  end
  local answer = {}
  if offer.currency ~= kAdsStone and offer.currency ~= 0 then
    local paid, code, msg = items.pay(player, offer.currency, offer.price * req.num)
    if paid == nil then
      return nil, code, msg
    end
    answer[1] = paid
  end
  local amount = offer.num
  if offer.subtype == items.Gold then
    amount = formulas.goldWithTime(player, offer.num)
  end
  answer[#answer + 1] = items.grant(player, offer.subtype, formulas.clamp32(amount * req.num))
  offer.bought_times = formulas.clamp32(offer.bought_times + req.num)
  missions.addProgress(player, kMissionBySubtype[offer.subtype], req.num, ts)
  return { any_items = answer }
end
