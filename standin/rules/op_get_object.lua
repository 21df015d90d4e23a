-- Claims the attachments of a mail (type 0; the client lists them) or the reward of a watched ad
-- (type 6, the notice type; one use of the ads counter). Each mail or ad task is claimed once.
local errors = require("farm_errors")
local items = require("farm_items")
local mail = require("mail_rules")

return function(player, req, ts)
  if req.type == 0 then
    if #req.items == 0 then
      return nil, errors.BadItems, "mail " .. tostring(req.id) .. " has nothing to claim"
    end
    if mail.has(player, mail.Claimed, req.id) or mail.has(player, mail.Deleted, req.id) then
      return nil, errors.UnknownMail, "mail " .. tostring(req.id) .. " is claimed or deleted"
    end
    if mail.full(player, mail.Claimed) then
      return nil, errors.TooMany, "no room for another claim"
    end
    local granted, code, msg = items.grantAll(player, req.items)
    if granted == nil then
      return nil, code, msg
    end
    mail.mark(player, mail.Claimed, req.id, ts)
    mail.mark(player, mail.Read, req.id, ts)
    return { type = req.type, id = req.id, items = granted }
  elseif req.type == mail.AdsReward then
    if mail.has(player, mail.AdsReward, req.id) then
      return nil, errors.UnknownMail, "ad reward " .. tostring(req.id) .. " is claimed"
    end
    if mail.full(player, mail.AdsReward) then
      return nil, errors.TooMany, "no room for another claim"
    end
    mail.mark(player, mail.AdsReward, req.id, ts)
    player.ad_times = math.min(player.ad_times + 1, 2147483647)
    return { type = req.type, id = req.id,
             items = { { ads = { ads = player.ad_times, ads_delta = 1 } } } }
  end
  return nil, errors.BadRequest, "unknown claim type " .. tostring(req.type)
end
