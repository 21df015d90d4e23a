-- The loaded player records, by player id.
local player_store = {}
local players = {}

function player_store.get(pid)
  return players[pid]
end

function player_store.put(pid, player)
  players[pid] = player
end

function player_store.copy(value)
  if type(value) ~= "table" then
    return value
  end
  local result = {}
  for k, v in pairs(value) do
    result[k] = player_store.copy(v)
  end
  return result
end

return player_store
