-- Payments and grants of the player's holdings, each answered with the holding's new value and
-- its change (an AnyItem table). Totals saturate instead of wrapping; changes are clamped to the
-- 32 bits of their fields.
local formulas = require("farm_formulas")
local errors = require("farm_errors")

local items = {}

-- Currencies and resources share their numbers here: 1 gold, 2 diamonds.
items.Gold = 1
items.Diamond = 2
items.Energy = 3

function items.gold(player, delta)
  return { gold = { gold = player.gold, gold_delta = formulas.clamp32(delta) } }
end

function items.diamond(player, delta)
  return { diamond = { diamond = player.diamond, diamond_delta = formulas.clamp32(delta) } }
end

function items.saplings(tree, delta)
  return { tree = { tree = { type = tree.type, num = tree.num },
                    tree_delta = { type = tree.type, num = delta } } }
end

-- Takes `amount` of gold (1) or diamonds (2). Returns the entry, or nil, code, message.
function items.pay(player, currency, amount)
  if amount < 0 then
    return nil, errors.BadConfig, "negative price"
  end
  if currency == items.Gold then
    if player.gold < amount then
      return nil, errors.NotEnoughGold, "not enough gold"
    end
    player.gold = player.gold - amount
    return items.gold(player, -amount)
  elseif currency == items.Diamond then
    if player.diamond < amount then
      return nil, errors.NotEnoughDiamond, "not enough diamonds"
    end
    player.diamond = player.diamond - amount
    return items.diamond(player, -amount)
  end
  return nil, errors.BadConfig, "unknown currency " .. tostring(currency)
end

-- Grants `amount` of resource gold (1), diamonds (2) or energy (3). Returns the entry, or nil,
-- code, message for another resource or a negative amount.
function items.grant(player, resource, amount)
  if math.type(amount) ~= "integer" or amount < 0 then
    return nil, errors.BadItems, "bad amount " .. tostring(amount)
  end
  if resource == items.Gold then
    player.gold = formulas.add64(player.gold, amount)
    return items.gold(player, amount)
  elseif resource == items.Diamond then
    player.diamond = formulas.add64(player.diamond, amount)
    return items.diamond(player, amount)
  elseif resource == items.Energy then
    return formulas.addEnergy(player, amount)
  end
  return nil, errors.BadItems, "unknown resource " .. tostring(resource)
end

-- Grants a list of {type, subtype, num} objects, each a resource (type 1). Returns the entries,
-- or nil, code, message; nothing is granted when any object is refused.
function items.grantAll(player, objects)
  for _, object in ipairs(objects) do
    if object.type ~= 1 or object.subtype < 1 or object.subtype > 3 or object.num < 0 then
      return nil, errors.BadItems, "cannot grant item " .. tostring(object.type) .. "/"
          .. tostring(object.subtype)
    end
  end
  local granted = {}
  for _, object in ipairs(objects) do
    granted[#granted + 1] = items.grant(player, object.subtype, object.num)
  end
  return granted
end

return items
