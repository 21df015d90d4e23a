#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"

namespace {

// The program prints "ready" once it listens and leaves cleanly on SIGTERM.
TEST(FarmServersProgramTest, ReadyLineAndCleanStop) {
  testing_support::TempDir dir;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(FARM_SERVERS_PROGRAM, FARM_SERVERS_PROGRAM, "--data", dir.path().c_str(), "--port", "0",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // Port 0 is refused: the command line takes real ports only.
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  close(out[0]);

  // The game server takes the port after the chosen one, which another test may hold: a start
  // that fails for it is tried again on another port.
  pid_t server = -1;
  FILE* lines = nullptr;
  char line[64] = {};
  for (int attempt = 0; attempt < 5 && server < 0; ++attempt) {
    const std::string port = std::to_string(testing_support::FreeLoopbackPort());
    ASSERT_EQ(pipe(out), 0);
    const pid_t started = fork();
    ASSERT_GE(started, 0);
    if (started == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execl(FARM_SERVERS_PROGRAM, FARM_SERVERS_PROGRAM, "--data", dir.path().c_str(), "--port",
            port.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    lines = fdopen(out[0], "r");
    if (fgets(line, sizeof line, lines) != nullptr) {
      server = started;
    } else {
      fclose(lines);
      waitpid(started, &status, 0);
    }
  }
  ASSERT_GT(server, 0) << "farm-servers never became ready";
  EXPECT_STREQ(line, "ready\n");
  kill(server, SIGTERM);
  ASSERT_EQ(waitpid(server, &status, 0), server);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  fclose(lines);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "services.db"));
}

}  // namespace
