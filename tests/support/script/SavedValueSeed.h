// Seeds of the saved-value fuzz targets: the 16-bit type id, then the value's saved form. Tests
// that own a value type's writer regenerate its seeds when QORIN_WRITE_FUZZ_SEEDS names the
// corpus folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

inline void WriteSavedValueSeed(const char* folder, const char* name, std::uint32_t typeId,
                                const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(typeId), static_cast<std::uint8_t>(typeId >> 8)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    std::FILE* f = std::fopen((std::string(folder) + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
