#include "backend/log/file_writer.h"

#include <ctime>
#include <system_error>

#include "backend/log/log_cfg.h"

namespace backend {

FileWriter::FileWriter(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[32];
  std::strftime(name, sizeof name, "%Y%m%d.log", &local);
  filePath_ = folder / name;
  writer_.open(filePath_, std::ios::binary | std::ios::app);
}

void FileWriter::Write(const uint8_t* data, int32_t offset, int32_t count) {
  if (count > 0) {
    writer_.write(reinterpret_cast<const char*>(data + offset), count);
  }
}

void FileWriter::Flush() {
  writer_.flush();
}

void FileWriter::Dispose() {
  writer_.close();
}

std::string FileWriter::GetUploadData() {
  writer_.flush();
  writer_.close();
  std::string result;
  std::ifstream reader(filePath_, std::ios::binary | std::ios::ate);
  if (reader) {
    std::streamoff length = reader.tellg();
    std::streamoff n = std::min<std::streamoff>(length, Cfg::MaxUploadSize);
    reader.seekg(length - n);
    result.resize(static_cast<size_t>(n));
    reader.read(result.data(), n);
    result.resize(static_cast<size_t>(reader.gcount()));
  }
  writer_.open(filePath_, std::ios::binary | std::ios::app);
  return result;
}

}  // namespace backend
