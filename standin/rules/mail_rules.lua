-- The rules keep which mails and notices were claimed, deleted or read, as id -> time stamp
-- (ms) in the player's handled_notify under one key per kind. Mails themselves live on the
-- server; the rules only refuse a second claim and a claim or a mark of a deleted mail.
local mail = {}

mail.Claimed = 1
mail.Deleted = 2
mail.Read = 3
mail.AdsReward = 6  -- the notice type that announced the reward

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
  mail.handled(player, kind)[id] = ts
end

return mail
