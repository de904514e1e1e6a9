/*
 * Converts between hex text and bytes and compares byte sequences for test assertions, with
 * BytesEqual using HexDump to print both sides when they differ.
 */
#include "support/Bytes.h"

#include <cstdio>
#include <stdexcept>

namespace testsupport {

Bytes HexBytes(std::string_view hex)
{
    Bytes out;
    int high = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') continue;
        else throw std::invalid_argument("HexBytes: not a hex digit");
        // high holds the first digit of a pair and is -1 between pairs: 'a' then '5' gives 10 << 4
        // | 5, or 0xa5. Whitespace does not reset it, so "0 1" is one byte.
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("HexBytes: odd number of digits");
    return out;
}

std::string HexDump(std::span<const std::uint8_t> bytes)
{
    std::string out;
    char buf[32];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % 16 == 0) {
            // Offset 16 starts a new line with 0010:, while the first line gets no leading break.
            // Empty input gives an empty string.
            std::snprintf(buf, sizeof buf, "%s%04zx:", i ? "\n" : "", i);
            out += buf;
        }
        std::snprintf(buf, sizeof buf, " %02x", bytes[i]);
        out += buf;
    }
    return out;
}

::testing::AssertionResult BytesEqual(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> actual)
{
    std::size_t n = std::min(expected.size(), actual.size());
    // Stays at the shorter length when the common part matches, so 4 expected bytes against 6 with
    // the same start report offset 4.
    std::size_t first = n;
    for (std::size_t i = 0; i < n; ++i) {
        if (expected[i] != actual[i]) {
            first = i;
            break;
        }
    }
    if (first == n && expected.size() == actual.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "bytes differ at offset " << first << " (expected " << expected.size()
                                         << " bytes, got " << actual.size() << ")\nexpected:\n"
                                         << HexDump(expected) << "\nactual:\n"
                                         << HexDump(actual);
}

} // namespace testsupport
