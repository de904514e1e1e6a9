// Byte comparison for golden vectors: a failure shows both sides as hex with the
// first differing offset, which is what one needs to find a wrong field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// "01 02 ff" → bytes; spaces and line breaks are ignored.
Bytes HexBytes(std::string_view hex);

// Hex dump, 16 bytes a line, with offsets.
std::string HexDump(std::span<const std::uint8_t> bytes);

::testing::AssertionResult BytesEqual(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual);

} // namespace testsupport

#define EXPECT_BYTES_EQ(expected, actual) EXPECT_TRUE(::testsupport::BytesEqual((expected), (actual)))
#define ASSERT_BYTES_EQ(expected, actual) ASSERT_TRUE(::testsupport::BytesEqual((expected), (actual)))
