-- Starts a sowing puzzle: a level of the map (unlocked by the star total, for energy; the rules
-- choose one of the level's three fruit types, the tutorial's own on its way) or the running
-- activity's puzzle (a free use, one through the reward button or diamonds). Answers the random
-- sequence of the board, after checking that it gives one.
local errors = require("farm_errors")
local formulas = require("farm_formulas")
local items = require("farm_items")
local refresh = require("refresh_rules")
local sow = require("sow_rules")

local kTutorialLastRipening = "GuideSlideMove"
local kApple, kGrape = 1, 2
local kFree, kDiamond, kAdsStone = 0, 2, 3

local function has(player, fruitType)
  local tree = player.planting_trees[fruitType]
  local saplings = player.warehouse and player.warehouse.trees[fruitType]
  return (tree ~= nil and tree.level > 0) or (saplings ~= nil and saplings.num > 0)
end

-- The fruit of the tutorial's puzzle on the first level, read from the record, since the game
-- sends a step's completion and the puzzle's start in no fixed order: apples until the first
-- apple tree is upgraded (the first two puzzles), then the grape it plants next. Nil once the
-- tutorial is past that or has it.
local function tutorialFruit(player, mapid, types)
  if mapid ~= 0 or player.client_setting[kTutorialLastRipening] ~= nil
      or types[1] ~= kApple or types[2] ~= kGrape then
    return nil
  end
  local apple = player.planting_trees[kApple]
  if apple == nil or apple.level <= 1 then
    return kApple
  end
  if not has(player, kGrape) then
    return kGrape
  end
  return nil
end

local function mapFruit(player, req, ts)
  local mapid = req.mapid
  local level = config.mapConfig[mapid + 1]
  if mapid < 0 or mapid >= formulas.trunc(config.maxMapID) or level == nil then
    return nil, errors.BadRequest, "no map level " .. tostring(mapid)
  end
  if formulas.stars(player) < formulas.trunc(level.needStar) then
    return nil, errors.LockedLevel, "the level is locked"
  end
  local types = {}
  for fruitType = 3 * mapid + 1, 3 * mapid + 3 do
    if sow.goals(fruitType) ~= nil and formulas.fruitRow(fruitType, 1) ~= nil then
      types[#types + 1] = fruitType
    end
  end
  if #types == 0 then
    return nil, errors.BadConfig, "the level sows no configured fruit"
  end
  local spent = formulas.spendEnergy(player, sow.EnergyCost, ts)
  if spent == nil then
    return nil, errors.NotEnoughEnergy, "not enough energy"
  end
  local fruitType = tutorialFruit(player, mapid, types)
  if fruitType ~= nil then
    return fruitType, { spent }
  end
  return sow.choose(player, ts, types), { spent }
end

local function activityFruit(player, req)
  local fruitType = req.type_id
  if fruitType <= formulas.trunc(config.fruitTypeSpecialStart) or not formulas.isPlotType(fruitType)
      or sow.goals(fruitType) == nil then
    return nil, errors.BadFruitType, "no activity of type " .. tostring(fruitType)
  end
  local times = player.activities_times[fruitType]
  if times == nil then
    times = { free = 0, ads = 0, diamond = 0 }
    player.activities_times[fruitType] = times
  end
  if req.currency_type == kFree then
    if times.free >= formulas.trunc(config.activityFreeTimes) then
      return nil, errors.NoUsesLeft, "no free puzzle left today"
    end
    times.free = formulas.clamp32(times.free + 1)
    return fruitType, {}
  elseif req.currency_type == kAdsStone then
    if times.ads >= formulas.trunc(config.activityAdsTimes) then
      return nil, errors.NoUsesLeft, "no puzzle through the reward button left today"
    end
    times.ads = formulas.clamp32(times.ads + 1)
    return fruitType, {}
  elseif req.currency_type == kDiamond then
    local paid, code, msg = items.pay(player, items.Diamond,
                                      math.max(0, formulas.trunc(config.activityCost)))
    if paid == nil then
      return nil, code, msg
    end
    times.diamond = formulas.clamp32(times.diamond + 1)
    return fruitType, { paid }
  end
  return nil, errors.BadRequest, "unknown currency " .. tostring(req.currency_type)
end

return function(player, req, ts)
  local board = require("sow_board")
  local block = refresh.run(player, ts)
  local fruitType, changed, msg
  if req.type_id == 0 then
    fruitType, changed, msg = mapFruit(player, req, ts)
  else
    fruitType, changed, msg = activityFruit(player, req)
  end
  if fruitType == nil then
    return nil, changed, msg
  end
  for _ = 1, sow.Attempts do
    local seq = sow.sequence(player, ts)
    if board.new(seq, sow.goals(fruitType), sow.allowance(player)) ~= nil then
      player.rand_seq_for_sow = seq
      player.growing_fruit_type = fruitType
      player.added_step = 0
      return { fruit_type = fruitType, items = changed, rand_seq = seq, refresh_sync = block }
    end
  end
  return nil, errors.BadPuzzle, "no board could be drawn"
end
