-- The farm values that the client computes as well (energy, prices, ripening, durations, the
-- harvest step, stars). Both sides must give the same numbers on the same record and time, so
-- single-precision steps are rounded to 32-bit floats here exactly where the client computes in
-- float. Divisions by configuration values that may be 0 and casts to 32 bits are guarded.
local formulas = {}

local INT32_MIN, INT32_MAX = -2147483648, 2147483647

-- Rounds a number to the nearest 32-bit float. A single float operation done in double and
-- rounded once gives the same result as the float operation itself.
function formulas.f32(x)
  return (string.unpack("f", string.pack("f", x)))
end
local f32 = formulas.f32

-- Toward zero, clamped to 64 bits; NaN is 0.
function formulas.trunc(x)
  if math.type(x) == "integer" then
    return x
  end
  if x ~= x then
    return 0
  end
  if x >= 2 ^ 63 then
    return math.maxinteger
  end
  if x <= -(2 ^ 63) then
    return math.mininteger
  end
  return math.tointeger(x >= 0 and math.floor(x) or math.ceil(x))
end
local trunc = formulas.trunc

function formulas.clamp32(i)
  if i < INT32_MIN then
    return INT32_MIN
  end
  if i > INT32_MAX then
    return INT32_MAX
  end
  return i
end
local clamp32 = formulas.clamp32

function formulas.trunc32(x)
  return clamp32(trunc(x))
end
local trunc32 = formulas.trunc32

-- Integer division truncating toward zero; b must not be 0.
function formulas.tdiv(a, b)
  local q = a // b
  if a % b ~= 0 and (a < 0) ~= (b < 0) then
    q = q + 1
  end
  return q
end
local tdiv = formulas.tdiv

-- 64-bit addition that saturates instead of wrapping.
function formulas.add64(a, b)
  if b > 0 and a > math.maxinteger - b then
    return math.maxinteger
  end
  if b < 0 and a < math.mininteger - b then
    return math.mininteger
  end
  return a + b
end
local add64 = formulas.add64

-- 64-bit product that saturates instead of wrapping.
function formulas.mul64(a, b)
  if a == 0 or b == 0 then
    return 0
  end
  local negative = (a < 0) ~= (b < 0)
  if a == math.mininteger or b == math.mininteger
      or math.abs(a) > math.maxinteger // math.abs(b) then
    return negative and math.mininteger or math.maxinteger
  end
  return a * b
end

function formulas.sub64(a, b)
  if b == math.mininteger then
    return add64(add64(a, math.maxinteger), 1)
  end
  return add64(a, -b)
end
local sub64 = formulas.sub64

function formulas.itemLevel(player, itemType)
  return player.item_level[itemType] or 0
end
local itemLevel = formulas.itemLevel

-- The upgrade's per-level effect in percent; a missing entry has none.
local function increment(itemType)
  local item = config.upgradableItemMap[itemType]
  return item and item.increment or 0
end

function formulas.energyMax(player)
  return clamp32(trunc32(config.maxEnergy) + itemLevel(player, 5) + 10)
end

function formulas.energyNow(player, nowMs)
  local nowS = tdiv(nowMs, 1000)
  local period = trunc(config.energyRecoverDuration)
  local regained = 0
  if period > 0 then
    regained = tdiv(sub64(nowS, player.energy_ts), period)
  end
  local max = formulas.energyMax(player)
  local natural = regained > max and max or clamp32(regained)
  return clamp32(natural + player.buy_energy)
end

-- Spends energy: first what has been regained (moving the time stamp on by whole recovery
-- periods, so the recovery in progress is kept), then the stored energy. Returns the energy
-- entry of the answer, or nil when the player has less than `amount`.
function formulas.spendEnergy(player, amount, nowMs)
  if formulas.energyNow(player, nowMs) < amount then
    return nil
  end
  local nowS = tdiv(nowMs, 1000)
  local period = trunc(config.energyRecoverDuration)
  local fromRegained = 0
  if period > 0 then
    local max = formulas.energyMax(player)
    local regained = tdiv(sub64(nowS, player.energy_ts), period)
    if regained > max then
      -- A full bar stops recovering: count from the moment it became full.
      player.energy_ts = sub64(nowS, max * period)
      regained = max
    end
    fromRegained = math.max(0, math.min(amount, regained))
    player.energy_ts = add64(player.energy_ts, fromRegained * period)
  end
  player.buy_energy = clamp32(player.buy_energy - (amount - fromRegained))
  return { energy = { energy = player.buy_energy, energy_delta = -amount,
                      energy_ts = player.energy_ts } }
end

function formulas.addEnergy(player, amount)
  local before = player.buy_energy
  player.buy_energy = clamp32(player.buy_energy + amount)
  return { energy = { energy = player.buy_energy, energy_delta = player.buy_energy - before,
                      energy_ts = player.energy_ts } }
end

function formulas.fruitRow(fruitType, level)
  local fruit = config.fruitConfigMap[fruitType]
  return fruit and fruit.fruitConfigList and fruit.fruitConfigList[level]
end

-- Gold of one fruit; nil when the fruit type has no row for the level.
function formulas.fruitPrice(player, fruitType, level, base)
  local row = formulas.fruitRow(fruitType, level)
  if row == nil then
    return nil
  end
  local price = trunc32(row.value)
  if base then
    return price
  end
  local factor = f32(f32(f32(f32(increment(1)) * f32(itemLevel(player, 1))) / 100) + 1)
  local gold = f32(f32(f32(1.1) * factor) * f32(price))
  return trunc32(math.ceil(gold))
end

-- Seconds to ripen one fruit; nil without a row.
function formulas.matureTime(player, fruitType, level, base)
  local row = formulas.fruitRow(fruitType, level)
  if row == nil then
    return nil
  end
  local seconds = row.matureTime
  if base then
    return seconds
  end
  -- A divisor of 0 or below gives an infinite or negative time, which ripens nothing.
  return seconds / (increment(3) * itemLevel(player, 3) / 100 + 1)
end

-- Whether a ripening time lets fruits ripen at all.
function formulas.ripens(seconds)
  return seconds ~= nil and seconds > 0 and seconds < math.huge
end

-- The whole-millisecond ripening period without fast time; 0 when nothing ripens.
function formulas.periodMs(player, fruitType, level)
  local seconds = formulas.matureTime(player, fruitType, level, false)
  if not formulas.ripens(seconds) then
    return 0
  end
  return math.max(trunc(seconds * 1000), 0)
end

function formulas.matureTimeMs(player, fruitType, level, base)
  local seconds = formulas.matureTime(player, fruitType, level, base)
  return seconds and trunc(seconds * 1000)
end

function formulas.fastTimeDuration(player, base)
  if base then
    return config.fasttimeDuration
  end
  return config.fasttimeDuration * (1 + increment(2) * itemLevel(player, 2) / 100)
end

function formulas.fastTimeMs(player)
  return trunc(formulas.fastTimeDuration(player, false) * 1000)
end

function formulas.autoPickDuration(player, base)
  if base then
    return config.autoHarvestDuration
  end
  return config.autoHarvestDuration * (1 + increment(4) * itemLevel(player, 4) / 100)
end

function formulas.autoPickMs(player)
  return trunc(formulas.autoPickDuration(player, false) * 1000)
end

function formulas.isFastTimeNow(player, nowMs)
  local at = player.fast_time_at
  return at <= nowMs and nowMs <= add64(at, formulas.fastTimeMs(player))
end

function formulas.isAutoHarvestRunning(player, tree, nowMs)
  return tree.can_auto_harvest and sub64(nowMs, tree.auto_harvest_start_at) <= formulas.autoPickMs(player)
end

-- The harvest step of `num` fruits (0: all whole ripe ones) at nowMs, in single precision as the
-- client advances its copy before it asks. Returns the fruits taken and the new ripening start.
-- A cycle that is not positive (a ripening time or a speed-up of 0) ripens nothing, and a
-- ripening start in the future takes nothing and keeps the tree as it is.
function formulas.harvestStep(player, tree, num, nowMs)
  local seconds = formulas.matureTime(player, tree.type, tree.level, false)
  if seconds == nil then
    return 0, tree.last_fruit_mature_time
  end
  local cycle = f32(seconds)
  if formulas.isFastTimeNow(player, nowMs) then
    cycle = f32(cycle / f32(config.fasttimeSpeedUp))
  end
  local elapsed = sub64(nowMs, tree.last_fruit_mature_time)
  if not (cycle > 0 and cycle < math.huge) or elapsed < 0 then
    return 0, tree.last_fruit_mature_time
  end
  local ripe = f32(f32(f32(elapsed) / 1000) / cycle)
  if ripe > tree.level then
    ripe = f32(tree.level)
  end
  local taken
  if num > 0 and ripe >= num then
    taken = num
  else
    taken = math.tointeger(math.floor(ripe))
  end
  local keep = trunc32(f32(f32(cycle * f32(ripe - taken)) * 1000))
  return taken, sub64(nowMs, keep)
end

-- The integer ripening period in ms that the client's frame loop counts with, fast time
-- included; 0 when nothing ripens.
function formulas.cycleMs(player, tree, nowMs)
  local cycle = formulas.periodMs(player, tree.type, tree.level)
  if formulas.isFastTimeNow(player, nowMs) then
    local speedUp = trunc(config.fasttimeSpeedUp)
    cycle = speedUp > 0 and cycle // speedUp or 0
  end
  return math.max(cycle, 0)
end

-- The sum of the planted trees' levels, a 32-bit count as the client's.
function formulas.stars(player)
  local total = 0
  for _, tree in pairs(player.planting_trees) do
    if tree.level > 0 then
      total = total + tree.level
    end
  end
  return clamp32(total)
end

-- Whether the fruit type has a plot: 1 to the common maximum or above the special start up to
-- the special maximum.
function formulas.isPlotType(fruitType)
  return (fruitType >= 1 and fruitType <= trunc(config.fruitTypeCommonMax))
      or (fruitType > trunc(config.fruitTypeSpecialStart)
          and fruitType <= trunc(config.fruitTypeSpecialMax))
end

-- The gold that the planted trees yield in `seconds`, at least the store's minimum: what the shop
-- shows for a gold offer and what buying it grants.
function formulas.goldWithTime(player, seconds)
  local sum = 0
  for fruitType, tree in pairs(player.planting_trees) do
    if tree.level > 0 and formulas.isPlotType(fruitType) then
      local price = formulas.fruitPrice(player, fruitType, tree.level, false)
      local ripening = formulas.matureTime(player, fruitType, tree.level, false)
      if price ~= nil and formulas.ripens(ripening) then
        local periods = f32(f32(seconds) / f32(ripening))
        if periods == periods and periods < math.huge then
          periods = trunc32(math.floor(periods))
          sum = add64(sum, clamp32(price * periods))
        end
      end
    end
  end
  if config.storeMinGold > sum then
    return trunc(config.storeMinGold)
  end
  return sum
end

return formulas
