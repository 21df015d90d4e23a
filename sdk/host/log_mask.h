#pragma once

#include <string>
#include <string_view>

namespace sdk {

// Hides secret values in a text about to be logged: a URL, a JSON body or reply, or a line that
// holds either. Masked are the values of the query parameters and JSON keys that carry a login
// token, password, verification or authorisation code, sign-in credential, ID number, real
// name, mobile number or e-mail address ("token=***", "\"password\":\"***\""). The numeric
// "code" that opens a reply envelope (its result) stays.
std::string MaskForLog(std::string_view text);

}  // namespace sdk
