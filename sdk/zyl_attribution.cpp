#include "sdk/zyl_attribution.h"

namespace sdk {

void ZylAttribution::sendEvent(const std::string&, const std::map<std::string, std::string>&) {}

void ZylAttribution::setUserID(const std::string&) {}

}  // namespace sdk
