#pragma once

#include <string>

#include "standin/servers/services_server.h"

namespace standin {

// The parts of the services API, each registered under api ("/api/sg").
void RegisterAccountRoutes(HttpRouter& server, ServicesStore& store, const std::string& api,
                           const ServicesOptions& options);
void RegisterFeatureRoutes(HttpRouter& server, ServicesStore& store, const std::string& api,
                           const ServicesOptions& options);
// The records of one account: its zones and its real-name record; and the share page.
void RegisterRecordRoutes(HttpRouter& server, ServicesStore& store, const std::string& api);

}  // namespace standin
