#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "standin/servers/http_router.h"

namespace standin {

// What one connection may take of the server. Deadlines are for the whole step, however slowly
// its bytes arrive.
struct HttpLimits {
  size_t maxHeadBytes = 16 * 1024;  // request line and headers
  size_t maxBodyBytes = 64 * 1024;
  // From the moment the server waits for a request (a kept connection's idle time and a TLS
  // handshake included) to its last header line.
  std::chrono::milliseconds headDeadline{10'000};
  std::chrono::milliseconds bodyDeadline{10'000};   // from the head to the last body byte
  std::chrono::milliseconds writeDeadline{10'000};  // for writing one answer
  // Further connections are closed at once. A client fetches the script files all at once.
  size_t connectionsPerAddress = 128;
  size_t maxConnections = 512;
  int ioThreads = 2;      // sockets, all asynchronous
  int workerThreads = 8;  // handlers; a slow client never holds one
};

// An HTTP/1.1 server on one loopback port: reads each request with the limits above, then runs
// the router's handler on a worker thread. Refused before the body is read: any
// Transfer-Encoding (411; the client always sends a length), a Content-Encoding (415), a length
// over the limit (413), and whatever the router's head check refuses. Range requests are served
// whole. Every socket has TCP_NODELAY. Start and Stop from one thread.
class HttpServer {
 public:
  struct Tls {
    std::filesystem::path certificateFile;  // PEM chain
    std::filesystem::path keyFile;          // PEM private key
  };

  explicit HttpServer(HttpLimits limits);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens on 127.0.0.1:port (any free port for 0), with TLS when tls is given;
  // false with *error set when it cannot. Connections wait until Serve.
  bool Listen(int port, const Tls* tls, std::string* error);
  int Port() const { return port_; }
  // Serves the router's routes on threads of its own, after Listen.
  void Serve(HttpRouter router);
  // Stops accepting, waits for running handlers and closes every connection.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace standin
