#pragma once

#include <string>

#include "standin/servers/services_server.h"

namespace standin {

// The two halves of the services API, each registered under api ("/api/sg").
void RegisterAccountRoutes(HttpRouter& server, ServicesStore& store, const std::string& api,
                           const ServicesOptions& options);
void RegisterFeatureRoutes(HttpRouter& server, ServicesStore& store, const std::string& api,
                           const ServicesOptions& options);

}  // namespace standin
