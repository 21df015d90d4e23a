#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

// CRC-32 (the reflected 0xEDB88320 polynomial), continued from `crc` (0 to start).
uint32_t Crc32(const void* data, size_t size, uint32_t crc = 0);

}  // namespace standin
