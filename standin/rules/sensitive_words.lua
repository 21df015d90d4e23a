-- Words the text filter of the client refuses in names and messages.
local words = { "admin", "gm", "moderator", "cheat", "hack" }

function GetSensitiveWords()
  local copy = {}
  for i, word in ipairs(words) do
    copy[i] = word
  end
  return copy
end
