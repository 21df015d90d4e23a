#pragma once

#include <map>
#include <string>

namespace sdk {

// View helpers. Query decoding needs no view.
class ZylStatic {
 public:
  // The query of uri (after "?", up to "#") split at "&" and ";", each piece at "="; values of
  // a repeated key joined with ",". Values stay percent-encoded.
  static std::map<std::string, std::string> DecodeQueryParameters(const std::string& uri);
};

}  // namespace sdk
