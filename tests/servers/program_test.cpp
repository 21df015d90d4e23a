#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "standin/servers/game_store.h"
#include "standin/servers/services_store.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
};

// Runs farm-servers with args to its end.
ProgramRun RunProgram(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) {
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    std::vector<char*> argv{const_cast<char*>(FARM_SERVERS_PROGRAM)};
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execv(FARM_SERVERS_PROGRAM, argv.data());
    _exit(127);
  }
  close(out[1]);
  ProgramRun run;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
    run.out.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The commands write mail, ad rewards, news and gift codes into the stores of the data folder.
TEST(FarmServersProgramTest, CommandsSetUpWhatTheServersOffer) {
  testing_support::TempDir dir;
  const std::string data = dir.path().string();
  const std::string mail = R"({"objects":[{"type":1,"subtype":1,"num":5}],"title":{"En":"Hi"}})";
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  };
  const Case cases[] = {
      {{"--data", data, "send-mail", "--player", "1000001", "--content", mail}, 0, "1\n"},
      {{"--data", data, "send-mail", "--player", "1000001", "--content", mail, "--id", "40",
        "--from", "farm", "--sent", "1790000000"},
       0,
       "40\n"},
      {{"--data", data, "send-mail", "--player", "1000001", "--content", mail, "--id", "40"},
       1,
       ""},
      {{"--data", data, "send-mail", "--player", "1000001", "--content", "[1]"}, 1, ""},
      {{"--data", data, "send-mail", "--player", "x", "--content", mail}, 2, ""},
      {{"--data", data, "send-mail", "--content", mail}, 2, ""},
      {{"--data", data, "send-ad-reward", "--player", "1000001", "--task", "77"}, 0, ""},
      {{"--data", data, "send-ad-reward", "--player", "1000001", "--task", "77"}, 1, ""},
      {{"--data", data, "add-news", "--id", "9", "--title", R"({"En":"News"})", "--content",
        R"({"En":"Body"})", "--start", "100", "--end", "200"},
       0,
       ""},
      {{"--data", data, "add-news", "--id", "10", "--title", "News", "--content", "{}"}, 2, ""},
      {{"--data", data, "add-gift-code", "--code", "SPRING", "--mail", mail}, 0, ""},
      {{"--data", data, "add-gift-code", "--code", "SPRING", "--mail", "nope"}, 2, ""},
      {{"--data", data, "add-gift-code", "--code", "SPRING", "--shout", "x"}, 2, ""},
      {{"--data", data, "unknown-command"}, 2, ""},
      {{"send-mail", "--player", "1000001", "--content", mail}, 2, ""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(c.args);
    std::string shown;
    for (const std::string& arg : c.args) {
      shown += arg + " ";
    }
    EXPECT_EQ(run.exitCode, c.exitCode) << shown;
    EXPECT_EQ(run.out, c.out) << shown;
  }

  std::string error;
  auto game = standin::GameStore::Open(dir.path(), &error);
  ASSERT_TRUE(game) << error;
  const std::optional<standin::SentMail> sent = game->Mail(1000001, 40);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->from, "farm");
  EXPECT_EQ(sent->sentAt, 1790000000);
  EXPECT_EQ(sent->content, mail);
  EXPECT_TRUE(game->Mail(1000001, 1).has_value());
  EXPECT_TRUE(game->AdRewardOpen(1000001, 77));

  auto services = standin::ServicesStore::Open(dir.path(), &error);
  ASSERT_TRUE(services) << error;
  bool found = false;
  for (const auto& news : services->AllNews()) {
    if (news.id == 9) {
      found = true;
      EXPECT_EQ(news.title, R"({"En":"News"})");
      EXPECT_EQ(news.content, R"({"En":"Body"})");
      EXPECT_EQ(news.startAt, 100);
      EXPECT_EQ(news.endAt, 200);
    }
  }
  EXPECT_TRUE(found);
  auto account = services->CreateGuest("device-gift");
  ASSERT_TRUE(account.has_value());
  std::string gift;
  EXPECT_EQ(services->ExchangeCDKey(account->userId, "SPRING", &gift), 0);
  EXPECT_EQ(gift, mail);
}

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
