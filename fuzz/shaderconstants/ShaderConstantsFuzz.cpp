// Shader byte code from material data through the constant-table and sampler readers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "platform/d9x/D3DX9.h"

// Returning 0 tells the fuzzer the run ended normally, and that includes input the readers refuse.
extern "C" int QORIN_FUZZ_ENTRY(shaderconstants)(const uint8_t* data, size_t size)
{
    using namespace platform::d9x;
    if (size > (1u << 20)) return 0;
    // Shader code is a token array: copy into aligned storage of exactly `size` bytes' worth.
    std::vector<DWORD> tokens((size + 3) / 4);
    // The vector starts zeroed, so 5 input bytes fill two DWORDs with three zero bytes at the end.
    // The test keeps an empty vector's possibly null pointer away from memcpy.
    if (size) std::memcpy(tokens.data(), data, size);
    const UINT bytes = static_cast<UINT>(size);

    ID3DXConstantTable* table = nullptr;
    if (SUCCEEDED(D3DXGetShaderConstantTable(tokens.data(), bytes, &table)) && table) {
        D3DXCONSTANTTABLE_DESC desc;
        if (SUCCEEDED(table->GetDesc(&desc))) {
            volatile std::size_t sink = std::strlen(desc.Creator);
            for (UINT i = 0; i < desc.Constants; ++i) {
                D3DXCONSTANT_DESC constant;
                UINT count = 1;
                // Count goes in as the room available, here one description.
                if (SUCCEEDED(table->GetConstantDesc(table->GetConstant(nullptr, i), &constant, &count))) {
                    sink = sink + std::strlen(constant.Name) + constant.RegisterIndex;
                    // Reading the last byte, index 15 when Bytes is 16, checks that the whole
                    // default value is readable.
                    if (constant.DefaultValue)
                        sink = sink + static_cast<const std::uint8_t*>(
                                          constant.DefaultValue)[constant.Bytes ? constant.Bytes - 1 : 0];
                }
            }
            (void)sink;
        }
        // The table is released even when GetDesc fails, because the reference is held from
        // creation on.
        table->Release();
    }

    const char* names[16] = {};
    UINT samplers = 0;
    if (SUCCEEDED(D3DXGetShaderSamplers(tokens.data(), bytes, names, &samplers))) {
        volatile std::size_t sink = 0;
        // The second bound keeps the index inside names whatever count came back, and slots left
        // null are skipped.
        for (UINT i = 0; i < samplers && i < 16; ++i)
            if (names[i]) sink = sink + std::strlen(names[i]);
        (void)sink;
    }
    return 0;
}
