#include "tests/support/loopback_server.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testing_support {
namespace {

// Runs openssl with the given arguments, without a shell.
void RunOpenssl(std::vector<std::string> args) {
  args.insert(args.begin(), "openssl");
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("cannot start openssl");
  }
  if (child == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    execvp("openssl", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("openssl failed: " + args.at(1));
  }
}

}  // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const std::filesystem::path& certificate,
                               const std::filesystem::path& key)
    : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())), tls_(true) {}

LoopbackServer::~LoopbackServer() {
  Stop();
}

void LoopbackServer::Start() {
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    throw std::runtime_error("cannot bind a loopback port");
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  for (int i = 0; i < 2000 && !server_->is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void LoopbackServer::Stop() {
  if (thread_.joinable()) {
    server_->stop();
    thread_.join();
  }
}

std::string LoopbackServer::Url(std::string_view path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         std::string(path);
}

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
  TestCertificates files{folder / "ca.pem", folder / "server.pem", folder / "server.key"};
  const std::string caKey = (folder / "ca.key").string();
  const std::string request = (folder / "server.csr").string();
  const std::string extensions = (folder / "server.ext").string();
  std::ofstream(extensions) << "subjectAltName=IP:127.0.0.1\n";
  RunOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", caKey, "-out", files.ca.string(), "-days", "2", "-subj",
              "/CN=Farm Test CA"});
  RunOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", files.key.string(), "-out", request, "-subj", "/CN=127.0.0.1"});
  RunOpenssl({"x509", "-req", "-in", request, "-CA", files.ca.string(), "-CAkey", caKey,
              "-CAcreateserial", "-out", files.certificate.string(), "-days", "2", "-extfile",
              extensions});
  return files;
}

}  // namespace testing_support
