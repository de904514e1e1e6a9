// Shader byte code put together from the published token layout, for tests and fuzz seeds:
// a version token, a "CTAB" comment holding a constant table, optional instruction tokens
// and the end token. Offsets inside the table are relative to the byte after the tag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct CtabConstant {
    std::string name;
    std::uint16_t registerSet = 2; // 0 bool, 1 int4, 2 float4, 3 sampler
    std::uint16_t registerIndex = 0;
    std::uint16_t registerCount = 1;
    std::uint16_t typeClass = 1; // vector
    std::uint16_t type = 3;      // float
    std::uint16_t rows = 1;
    std::uint16_t columns = 4;
    std::uint16_t elements = 1;
};

// The table's bytes (after the tag): 28-byte header, 20-byte constant records, 16-byte type
// records, then the creator, target and names, padded to whole tokens.
std::vector<std::uint8_t> BuildCtab(const std::string& creator, std::uint32_t version, const std::string& target,
                                    const std::vector<CtabConstant>& constants);

// The whole token stream: version, comment {"CTAB", table}, instructions, end token.
std::vector<std::uint32_t> BuildShader(std::uint32_t version, const std::vector<std::uint8_t>& ctab,
                                       const std::vector<std::uint32_t>& instructions = {});

// Writes a 32-bit little-endian value into a byte vector at an offset (for corrupting tables).
void Poke32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

} // namespace testsupport
