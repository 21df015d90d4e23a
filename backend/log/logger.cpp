#include "backend/log/logger.h"

#include <charconv>
#include <ctime>

#include "backend/log/file_writer.h"
#include "backend/log/in_memory_writer.h"
#include "backend/log/log_cfg.h"
#include "backend/log/log_upload.h"
#include "backend/log/secret_mask.h"
#include "platform/core/application.h"
#include "platform/core/engine_log.h"
#include "platform/core/files.h"

namespace backend {
namespace {

std::mutex instanceLock;
std::shared_ptr<Logger> instance;  // guarded by instanceLock

struct Seams {
  std::mutex mutex;
  std::function<double()> clock;
  std::function<void()> quit;
  Logger::UploadStarter uploadStarter;
};

Seams& TheSeams() {
  static Seams seams;
  return seams;
}

double EngineTime() {
  std::function<double()> clock;
  {
    std::lock_guard lock(TheSeams().mutex);
    clock = TheSeams().clock;
  }
  if (clock) {
    return clock();
  }
  // Single precision, as the engine keeps its time.
  return platform::Application::Exists()
             ? static_cast<double>(static_cast<float>(platform::Application::Current().Time().time))
             : 0.0;
}

std::string LocalTimeText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

LogArg::LogArg(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text_.assign(buffer, result.ptr);
}

Logger::Logger(std::unique_ptr<IWriter> writer) : writer_(std::move(writer)) {}

// A hook left behind holds only a weak reference and does nothing once its logger is gone.
Logger::~Logger() = default;

std::shared_ptr<Logger> Logger::GetLogger() {
  std::lock_guard lock(instanceLock);
  if (instance) {
    return instance;
  }
  std::unique_ptr<IWriter> writer;
  if (LogToFile.load()) {
    writer = std::make_unique<FileWriter>(platform::Files::PersistentDataPath() / "log");
  } else {
    writer = std::make_unique<InMemoryWriter>(static_cast<int32_t>(Cfg::MaxUploadSize));
  }
  auto logger = std::make_shared<Logger>(std::move(writer));
  std::weak_ptr<Logger> weak = logger;
  logger->hookId_ = platform::EngineLog::AddHook(
      [weak](std::string_view text, std::string_view stackTrace, platform::LogType type) {
        if (auto self = weak.lock()) {
          self->OnEngineMessage(text, stackTrace, static_cast<int>(type));
        }
      });
  instance = logger;
  return logger;
}

std::shared_ptr<Logger> Logger::Current() {
  std::lock_guard lock(instanceLock);
  return instance;
}

void Logger::OnEngineMessage(std::string_view text, std::string_view stackTrace, int type) {
  auto logType = static_cast<platform::LogType>(type);
  if (logType == platform::LogType::Error) {
    Error("Error" + std::string(text));
    hasError_ = true;
  } else if (logType == platform::LogType::Exception) {
    Error("Exception" + std::string(text) + " " + std::string(stackTrace));
    hasException_ = true;
    hasError_ = true;
  }
}

void Logger::Output(std::string_view level, std::vector<LogArg> args) {
  std::vector<std::string> texts;
  texts.reserve(args.size());
  for (const LogArg& arg : args) {
    texts.push_back(arg.Text());
  }
  Write(level, texts);
}

void Logger::Write(std::string_view level, const std::vector<std::string>& texts) {
  std::string line = LocalTimeText();
  line += ' ';
  line += level;
  line += ' ';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) {
      line += ' ';
    }
    line += texts[i];
  }
  line += '\n';
  line = MaskSecrets(line);
  std::lock_guard lock(lock_);
  if (writer_) {
    writer_->Write(reinterpret_cast<const uint8_t*>(line.data()), 0,
                   static_cast<int32_t>(line.size()));
  }
}

void Logger::WriteError(const std::vector<std::string>& texts) {
  Write("[Error]", texts);
  Flush();
}

void Logger::WriteFatal(const std::vector<std::string>& texts) {
  Write("[Fatal]", texts);
  FatalEnd();
}

void Logger::Flush() {
  std::lock_guard lock(lock_);
  if (writer_) {
    writer_->Flush();
  }
}

void Logger::Dispose() {
  {
    std::lock_guard lock(lock_);
    if (writer_) {
      writer_->Flush();
      writer_->Dispose();
      writer_.reset();
    }
  }
  // Each logger's hook goes with it, so a later logger does not see engine messages twice.
  if (hookId_ >= 0) {
    platform::EngineLog::RemoveHook(hookId_);
    hookId_ = -1;
  }
  std::lock_guard lock(instanceLock);
  if (instance.get() == this) {
    instance.reset();
  }
}

std::string Logger::GetUploadData() {
  std::lock_guard lock(lock_);
  return writer_ ? writer_->GetUploadData() : std::string();
}

void Logger::FatalEnd() {
  Dispose();
  std::function<void()> quit;
  {
    std::lock_guard lock(TheSeams().mutex);
    quit = TheSeams().quit;
  }
  if (quit) {
    quit();
  } else if (platform::Application::Exists()) {
    platform::Application::Current().Quit();
  }
}

void Logger::Update() {
  double now = EngineTime();
  bool exception = hasException_.load();
  bool due = (hasError_.load() && now - lastUploadAt_ > Cfg::UploadCDSecond) ||
             (exception && isFirstException_);
  if (!due) {
    return;
  }
  UploadStarter starter;
  {
    std::lock_guard lock(TheSeams().mutex);
    starter = TheSeams().uploadStarter;
  }
  auto onSuccess = [] {
    GetLogger()->Info("上传日志成功");
    platform::EngineLog::Log("上传ok");
  };
  auto onError = [](int32_t, const std::string&) { GetLogger()->Error("上传日志失败"); };
  if (starter) {
    starter(onSuccess, onError);
  } else {
    LogUpload::Start(onSuccess, onError);
  }
  lastUploadAt_ = now;
  hasError_ = false;
  if (exception) {
    hasException_ = false;
    isFirstException_ = false;
  }
}

void Logger::SetEngineClock(std::function<double()> secondsSinceStart) {
  std::lock_guard lock(TheSeams().mutex);
  TheSeams().clock = std::move(secondsSinceStart);
}

void Logger::SetQuitHandler(std::function<void()> quit) {
  std::lock_guard lock(TheSeams().mutex);
  TheSeams().quit = std::move(quit);
}

void Logger::SetUploadStarter(UploadStarter starter) {
  std::lock_guard lock(TheSeams().mutex);
  TheSeams().uploadStarter = std::move(starter);
}

}  // namespace backend
