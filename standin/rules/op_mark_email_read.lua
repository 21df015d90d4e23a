-- Marks a mail read; a deleted mail is refused.
local errors = require("farm_errors")
local mail = require("mail_rules")

return function(player, req, ts)
  if mail.has(player, mail.Deleted, req.email_id) then
    return nil, errors.UnknownMail, "mail " .. tostring(req.email_id) .. " is deleted"
  end
  mail.mark(player, mail.Read, req.email_id, ts)
  return {}
end
