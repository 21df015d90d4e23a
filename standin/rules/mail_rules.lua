-- The rules keep which mails and notices were claimed, deleted or read, as id -> time stamp
-- (ms) in the player's handled_notify under one key per kind. Mails themselves live on the
-- server; the rules only refuse a second claim and a claim or a mark of a deleted mail.
-- A kind keeps a bounded number of ids: the oldest read or deleted mark gives way to a new one,
-- while a claim beyond the bound is refused (mail.full), since a forgotten claim could be made
-- again.
local mail = {}

mail.Claimed = 1
mail.Deleted = 2
mail.Read = 3
mail.AdsReward = 6  -- the notice type that announced the reward

mail.MaxMarks = 256
mail.MaxClaims = 1024

local function isClaim(kind)
  return kind == mail.Claimed or kind == mail.AdsReward
end

local function count(handleds)
  local n = 0
  for _ in pairs(handleds) do
    n = n + 1
  end
  return n
end

-- Whether the kind has no room for another claim.
function mail.full(player, kind)
  local entry = player.handled_notify[kind]
  return entry ~= nil and count(entry.handleds) >= mail.MaxClaims
end

-- Forgets the oldest mark (the earliest time, then the lowest id).
local function forgetOldest(handleds)
  local oldestId, oldestAt
  for id, at in pairs(handleds) do
    if oldestAt == nil or at < oldestAt or (at == oldestAt and id < oldestId) then
      oldestId, oldestAt = id, at
    end
  end
  handleds[oldestId] = nil
end

function mail.handled(player, kind)
  local entry = player.handled_notify[kind]
  if entry == nil then
    entry = { handleds = {} }
    player.handled_notify[kind] = entry
  end
  return entry.handleds
end

function mail.has(player, kind, id)
  local entry = player.handled_notify[kind]
  return entry ~= nil and entry.handleds[id] ~= nil
end

function mail.mark(player, kind, id, ts)
  local handleds = mail.handled(player, kind)
  if handleds[id] == nil and not isClaim(kind) and count(handleds) >= mail.MaxMarks then
    forgetOldest(handleds)
  end
  handleds[id] = ts
end

return mail
