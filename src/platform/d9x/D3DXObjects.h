// Pieces shared by the D3DX sources: the buffer and the parsed constant table (also what
// the fuzz target drives).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d9/RefCounted.h"
#include "platform/d9x/D3DX9.h"

namespace platform::d9x {

using platform::d9::RefCounted;

// A buffer holding `text` and a terminating zero (the size counts the zero).
ID3DXBuffer* MakeTextBuffer(std::string_view text);

struct ParsedConstant {
    std::string name;
    DWORD nameOffset = 0; // in the CTAB block
    D3DXCONSTANT_DESC desc;
    std::vector<std::uint8_t> defaultValue;
};

struct ParsedConstantTable {
    std::string creator;
    DWORD version = 0;
    std::vector<ParsedConstant> constants;
};

// Walks the token stream for the CTAB comment: E_FAIL for a bad version token, a comment
// longer than the blob or a missing end token; S_OK with a null block when there is no table.
HRESULT FindConstantTableBlock(const DWORD* function, UINT sizeInBytes, const std::uint8_t** block, std::size_t* size);
// Parses a CTAB block (the bytes after the tag); E_FAIL when anything points outside it.
HRESULT ParseConstantTable(const std::uint8_t* block, std::size_t size, ParsedConstantTable* table);

} // namespace platform::d9x
