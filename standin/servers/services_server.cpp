/*
 * Sets up the routes of two hosts. RegisterServicesRoutes builds the API prefix and hands one
 * store to the account, feature and record parts, while RegisterConfigHostRoutes serves review
 * files from a data directory.
 */
#include "standin/servers/services_server.h"

#include "standin/servers/http_router.h"

#include <fstream>
#include <sstream>

#include "standin/servers/services_routes.h"

namespace standin {

void RegisterServicesRoutes(HttpRouter& server, ServicesStore& store,
                            const ServicesOptions& options) {
  // The default "sg" gives "/api/sg".
  const std::string api = "/api/" + options.moduleShort;
  RegisterAccountRoutes(server, store, api, options);
  RegisterFeatureRoutes(server, store, api, options);
  RegisterRecordRoutes(server, store, api);
}

void RegisterConfigHostRoutes(HttpRouter& server, const std::string& dataDir) {
  // A bundle is made of names joined by single dots: "a.b" matches, ".." and "a..b" do not, so no
  // path part can climb a directory.
  server.Get(R"(/([A-Za-z0-9_\-]+(?:\.[A-Za-z0-9_\-]+)*)/([A-Za-z0-9_\-]+)/review\.json)",
             [dataDir](const HttpRequest& req, HttpResponse& res) {
               const std::string file = dataDir + "/config/" + std::string(req.matches[1]) + "/" +
                                        std::string(req.matches[2]) + "/review.json";
               // Opened at each request, so an edited file is served without a restart.
               std::ifstream in(file, std::ios::binary);
               if (!in) {
                 // No file: no version of this bundle and channel is under review.
                 res.SetContent(R"({"version": ""})", "application/json");
                 return;
               }
               std::ostringstream text;
               text << in.rdbuf();
               res.SetContent(text.str(), "application/json");
             });
}

}  // namespace standin
