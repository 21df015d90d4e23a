-- Deletes mails or handled notices by id, at most as many at once as the record keeps; an id
-- deleted before is refused.
local errors = require("farm_errors")
local mail = require("mail_rules")

return function(player, req, ts)
  if #req.email_ids == 0 or #req.email_ids > mail.MaxMarks then
    return nil, errors.BadRequest, "no mail, or too many, to delete"
  end
  for _, id in ipairs(req.email_ids) do
    if mail.has(player, mail.Deleted, id) then
      return nil, errors.UnknownMail, "mail " .. tostring(id) .. " is already deleted"
    end
  end
  for _, id in ipairs(req.email_ids) do
    mail.mark(player, mail.Deleted, id, ts)
  end
  return {}
end
