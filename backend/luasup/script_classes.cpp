#include "backend/luasup/script_classes.h"

#include "backend/api/error.h"
#include "backend/api/number_cast.h"
#include "backend/http/foreground_handler.h"
#include "backend/log/logger.h"

namespace backend {
namespace {

using platform::LuaArgs;
using platform::LuaClass;
using platform::LuaValue;

std::vector<std::string> Texts(const LuaArgs& args) {
  std::vector<std::string> texts;
  for (const LuaValue& arg : args) {
    texts.push_back(arg.ToText());
  }
  return texts;
}

LuaClass::Method Level(const char* level) {
  return [level](const LuaArgs& args) {
    Logger::GetLogger()->Write(level, Texts(args));
    return LuaArgs{};
  };
}

std::shared_ptr<const LuaClass> ErrorObject(std::shared_ptr<Error> error, bool readOnly) {
  auto object = std::make_shared<LuaClass>();
  object->name = "Error";
  object->properties["Code"] = {[error] { return LuaValue(int64_t{error->Code}); }, nullptr};
  object->properties["Msg"] = {[error] { return LuaValue(error->Msg); }, nullptr};
  if (!readOnly) {
    object->properties["Code"].set = [error](const LuaValue& value) {
      error->Code = TruncToInt32(value.AsNumber());
    };
    object->properties["Msg"].set = [error](const LuaValue& value) { error->Msg = value.ToText(); };
  }
  return object;
}

}  // namespace

std::shared_ptr<const LuaClass> LoggerScriptClass() {
  auto object = std::make_shared<LuaClass>();
  object->name = "Logger";
  object->methods["Debug"] = Level("[DEBUG]");
  object->methods["Trace"] = Level("[DEBUG]");
  object->methods["Info"] = Level("[Info]");
  object->methods["Warn"] = Level("[Warn]");
  object->methods["Error"] = [](const LuaArgs& args) {
    Logger::GetLogger()->WriteError(Texts(args));
    return LuaArgs{};
  };
  object->methods["Fatal"] = [](const LuaArgs& args) {
    Logger::GetLogger()->WriteFatal(Texts(args));
    return LuaArgs{};
  };
  object->methods["Dispose"] = [](const LuaArgs&) {
    Logger::GetLogger()->Dispose();
    return LuaArgs{};
  };
  object->methods["GetUploadData"] = [](const LuaArgs&) {
    return LuaArgs{LuaValue(Logger::GetLogger()->GetUploadData())};
  };
  std::weak_ptr<LuaClass> self = object;
  object->methods["GetLogger"] = [self](const LuaArgs&) {
    Logger::GetLogger();
    return LuaArgs{LuaValue(std::shared_ptr<const LuaClass>(self.lock()))};
  };
  object->methods["Update"] = [](const LuaArgs&) {
    Logger::GetLogger()->Update();
    return LuaArgs{};
  };
  object->properties["LogToFile"] = {
      [] { return LuaValue(Logger::LogToFile.load()); },
      [](const LuaValue& value) { Logger::LogToFile = value.AsBool(); }};
  return object;
}

std::shared_ptr<const LuaClass> ErrorScriptClass() {
  auto object = std::make_shared<LuaClass>();
  object->name = "Error";
  object->construct = [](const LuaArgs& args) {
    auto error = std::make_shared<Error>();
    if (!args.empty() && args[0].IsTable()) {
      if (const LuaValue* code = args[0].Field("code")) {
        error->Code = TruncToInt32(code->AsNumber());
      }
      if (const LuaValue* msg = args[0].Field("msg")) {
        error->Msg = msg->ToText();
      }
    }
    return LuaArgs{LuaValue(ErrorObject(error, false))};
  };
  auto ok = ErrorObject(std::make_shared<Error>(Error::Ok()), true);
  object->properties["Ok"] = {[ok] { return LuaValue(ok); }, nullptr};
  return object;
}

std::shared_ptr<const LuaClass> ForegroundHandlerScriptClass() {
  auto object = std::make_shared<LuaClass>();
  object->name = "ForegroundHandler";
  object->methods["NotifyMissionProgress"] = [](const LuaArgs& args) {
    auto at = [&args](size_t i) { return i < args.size() ? args[i].AsNumber() : 0.0; };
    ForegroundHandler::NotifyMissionProgress(TruncToInt32(at(0)), TruncToInt32(at(1)),
                                             TruncToInt32(at(2)));
    return LuaArgs{};
  };
  object->methods["NotifyStatisticData"] = [](const LuaArgs& args) {
    std::string key = !args.empty() ? args[0].ToText() : "";
    double value = args.size() > 1 ? args[1].AsNumber() : 0.0;
    ForegroundHandler::NotifyStatisticData(key, TruncToInt32(value));
    return LuaArgs{};
  };
  return object;
}

}  // namespace backend
