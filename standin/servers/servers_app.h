#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace standin {

class ServicesStore;

// The stand-in servers of one run on loopback: the services server and the configuration host
// on http://127.0.0.1:port/. Start and Stop from one thread.
class ServersApp {
 public:
  struct Options {
    std::filesystem::path dataDir;
    int port = 20001;  // 0: any free port (tests)
    size_t maxRequestBytes = 64 * 1024;
  };

  ServersApp();
  ~ServersApp();
  ServersApp(const ServersApp&) = delete;
  ServersApp& operator=(const ServersApp&) = delete;

  // Opens the state, binds and listens on its own thread; false with *error set on failure.
  bool Start(const Options& options, std::string* error);
  void Stop();
  int Port() const { return port_; }
  std::string BaseUrl() const;
  ServicesStore& Store() { return *store_; }

 private:
  std::unique_ptr<ServicesStore> store_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace standin
