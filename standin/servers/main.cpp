// farm-servers --data DIR [--port N] [--rules DIR]: the stand-in servers on loopback; --rules is
// the folder of rule scripts that the game server runs and the download host publishes (the
// source tree's by default). Prints "ready" once every port listens; stops on SIGTERM or SIGINT.
// farm-servers --data DIR COMMAND [OPTIONS]: sets up mail, ad rewards, news or gift codes in the
// stores of DIR and exits (servers_commands.h).
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "standin/servers/servers_app.h"
#include "standin/servers/servers_commands.h"

namespace {

int Usage() {
  std::cerr << "usage: farm-servers --data DIR [--port N] [--rules DIR]\n"
               "       farm-servers --data DIR send-mail --player PID --content JSON [--id ID]\n"
               "           [--from NAME] [--sent SECONDS]\n"
               "       farm-servers --data DIR send-ad-reward --player PID --task ID\n"
               "       farm-servers --data DIR add-news --id ID --title JSON --content JSON\n"
               "           [--type N] [--start SECONDS] [--end SECONDS]\n"
               "       farm-servers --data DIR add-gift-code --code CODE [--mail JSON]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  standin::ServersApp::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) {
      if (options.dataDir.empty()) {
        return Usage();
      }
      return standin::RunServersCommand(options.dataDir, arg,
                                        std::vector<std::string>(argv + i + 1, argv + argc),
                                        std::cout, std::cerr);
    }
    if (arg == "--data" && i + 1 < argc) {
      options.dataDir = argv[++i];
    } else if (arg == "--rules" && i + 1 < argc) {
      options.rulesDir = argv[++i];
    } else if (arg == "--port" && i + 1 < argc) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 1 || port > 65534) {
        return Usage();
      }
      options.port = static_cast<int>(port);
    } else {
      return Usage();
    }
  }
  if (options.dataDir.empty()) {
    return Usage();
  }
  // Every thread inherits the mask, so the signals reach only sigwait below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  standin::ServersApp app;
  std::string error;
  if (!app.Start(options, &error)) {
    std::cerr << "farm-servers: " << error << '\n';
    return 1;
  }
  std::cout << "ready" << std::endl;
  int received = 0;
  sigwait(&signals, &received);
  app.Stop();
  return 0;
}
