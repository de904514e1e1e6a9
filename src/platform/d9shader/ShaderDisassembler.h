// Listing of decoded shader byte code in assembly text: one instruction a line, indented by four
// spaces, registers and modifiers written the way the assembler of the test tree reads them
// back, so that assembling a listing gives the same instruction tokens again.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/d9shader/ShaderCode.h"

namespace platform::d9shader {

std::string Disassemble(const DecodedShader& shader);

// Decodes `tokens` as whatever kind the version token names and lists it; false (with the
// reason in `error`) when the stream does not validate.
bool DisassembleTokens(std::span<const std::uint32_t> tokens, std::string& text, std::string* error = nullptr);

// Name of a declaration usage ("position", "texcoord", ...), or nullptr for an unknown one.
const char* UsageName(std::uint8_t usage);

} // namespace platform::d9shader
