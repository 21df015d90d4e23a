#pragma once

#include <string>

#include "standin/servers/services_server.h"

namespace standin {

// The parts of the services API, each registered under api ("/api/sg").
void RegisterAccountRoutes(httplib::Server& server, ServicesStore& store, const std::string& api);
void RegisterFeatureRoutes(httplib::Server& server, ServicesStore& store, const std::string& api,
                           const ServicesOptions& options);
// The records of one account: its zones and its real-name record; and the share page.
void RegisterRecordRoutes(httplib::Server& server, ServicesStore& store, const std::string& api);

}  // namespace standin
