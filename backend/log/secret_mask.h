#pragma once

#include <string>
#include <string_view>

namespace backend {

// Masks login tokens in a text bound for a log: the value of every JSON "token" member (as the
// message of a bound guest account carries one) and every occurrence of the current login
// token become "***".
std::string MaskSecrets(std::string_view text);

}  // namespace backend
