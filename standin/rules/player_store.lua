-- The loaded player records, by player id.
local player_store = {}
local players = {}

function player_store.get(pid)
  return players[pid]
end

function player_store.put(pid, player)
  players[pid] = player
end

return player_store
