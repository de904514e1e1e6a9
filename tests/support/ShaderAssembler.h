// A small assembler for shader assembly text, so that tests, benchmarks and fuzz seeds write
// shaders as text instead of carrying binary fixtures. It reads what the disassembler lists
// (one instruction a line, "//" comments) and encodes the published token layout: version
// token, an optional "CTAB" comment with a hand-built constant table, instructions with their
// lengths from shader model 2 on, and the end token.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct AssembledShader {
    std::vector<std::uint32_t> tokens;
    std::string error; // "line N: ..." when assembly failed
    bool ok() const { return error.empty(); }
};

// `ctab` (from BuildCtab) becomes a comment right after the version token when not empty.
AssembledShader AssembleShader(const std::string& text, const std::vector<std::uint8_t>& ctab = {});

// Asserting shorthand for tests: the tokens, or a failed expectation and an empty vector.
std::vector<std::uint32_t> Asm(const std::string& text, const std::vector<std::uint8_t>& ctab = {});

} // namespace testsupport
