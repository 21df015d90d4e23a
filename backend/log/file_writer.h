#pragma once

#include <filesystem>
#include <fstream>

#include "backend/log/log_writer.h"

namespace backend {

// Appends to the day's file "<folder>/yyyyMMdd.log" (the day the writer was made), creating the
// folder and file when missing.
class FileWriter : public IWriter {
 public:
  explicit FileWriter(const std::filesystem::path& folder);

  void Write(const uint8_t* data, int32_t offset, int32_t count) override;
  void Flush() override;
  void Dispose() override;
  // The file's last MaxUploadSize bytes; the file is reopened for appending afterwards.
  std::string GetUploadData() override;

  const std::filesystem::path& FilePath() const { return filePath_; }

 private:
  std::ofstream writer_;
  std::filesystem::path filePath_;
};

}  // namespace backend
