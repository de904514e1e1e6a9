/*
 * Lays out constant tables and shader token streams byte by byte, independent of the text
 * assembler. BuildCtab works out the section offsets first, then writes header, constant records,
 * type records and strings in that order, so the offsets hold only while the record sizes match
 * what is written. BuildShader wraps such a table in a comment between the version and the
 * instructions.
 */
#include "support/ShaderBlobs.h"

#include <cstring>

namespace testsupport {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace

// Overwrites in place and doesn't grow the vector; at() throws std::out_of_range when any of the
// four bytes lies past the end.
void Poke32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::vector<std::uint8_t> BuildCtab(const std::string& creator, std::uint32_t version, const std::string& target,
                                    const std::vector<CtabConstant>& constants)
{
    const std::uint32_t count = static_cast<std::uint32_t>(constants.size());
    const std::uint32_t infoOffset = 28;
    // With two constants the type records start at 28 + 40 = 68 and the strings at 68 + 32 = 100.
    const std::uint32_t typeOffset = infoOffset + 20 * count;
    std::uint32_t stringOffset = typeOffset + 16 * count;
    std::vector<std::uint8_t> strings;
    // Returns the string's offset within the finished table, not within the strings buffer, so it
    // can go straight into a record.
    auto addString = [&](const std::string& s) {
        const std::uint32_t at = stringOffset + static_cast<std::uint32_t>(strings.size());
        strings.insert(strings.end(), s.begin(), s.end());
        strings.push_back(0);
        return at;
    };
    const std::uint32_t creatorAt = addString(creator);
    const std::uint32_t targetAt = addString(target);
    std::vector<std::uint32_t> nameAt;
    for (const CtabConstant& c : constants)
        nameAt.push_back(addString(c.name));

    std::vector<std::uint8_t> out;
    Put32(out, 28);
    Put32(out, creatorAt);
    Put32(out, version);
    Put32(out, count);
    Put32(out, infoOffset);
    Put32(out, 0);
    Put32(out, targetAt);
    for (std::uint32_t i = 0; i < count; ++i) {
        const CtabConstant& c = constants[i];
        Put32(out, nameAt[i]);
        Put16(out, c.registerSet);
        Put16(out, c.registerIndex);
        Put16(out, c.registerCount);
        Put16(out, 0);
        // Each constant has its own type record, in the same order, even when two types are equal.
        Put32(out, typeOffset + 16 * i);
        Put32(out, 0);
    }
    for (const CtabConstant& c : constants) {
        Put16(out, c.typeClass);
        Put16(out, c.type);
        Put16(out, c.rows);
        Put16(out, c.columns);
        Put16(out, c.elements);
        Put16(out, 0);
        Put32(out, 0);
    }
    out.insert(out.end(), strings.begin(), strings.end());
    // The padding comes after the last string's terminating zero, so it does not become part of a
    // name.
    while (out.size() % 4)
        out.push_back(0xAB);
    return out;
}

// The version is the complete token, with the shader type tag included, and the instructions are
// copied unchanged. An empty table still produces a comment of one word, the tag.
std::vector<std::uint32_t> BuildShader(std::uint32_t version, const std::vector<std::uint8_t>& ctab,
                                       const std::vector<std::uint32_t>& instructions)
{
    std::vector<std::uint32_t> tokens{version};
    const std::uint32_t words = static_cast<std::uint32_t>((ctab.size() + 3) / 4);
    tokens.push_back(0xFFFEu | (words + 1) << 16);
    tokens.push_back(0x42415443u); // "CTAB"
    const std::size_t at = tokens.size();
    tokens.resize(at + words, 0);
    std::memcpy(tokens.data() + at, ctab.data(), ctab.size());
    tokens.insert(tokens.end(), instructions.begin(), instructions.end());
    tokens.push_back(0x0000FFFFu);
    return tokens;
}

} // namespace testsupport
