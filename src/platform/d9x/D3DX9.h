// The D3DX 9 functions the renderer calls, done on the CPU: version check, shader constant
// tables and sampler names read from the "CTAB" comment of shader byte code, plane helpers,
// DDS saving, mip filtering, surface loading with format conversion and DXT compression,
// a small shader preprocessor, and the disassembler and compiler entry points (which fail:
// there is no HLSL compiler and the byte-code listing comes with the shader translator).
//
// Shader byte code comes from material data, so the two readers of it take the blob's
// length in bytes (the only change to the D3DX argument lists): every token, comment,
// offset, count and string is checked against it, and a blob without a valid version token
// and end token, or with a comment longer than the blob, is refused with E_FAIL.
//
// The module "d3dx9_42.dll" exporting these functions is registered by RegisterD3DX9Module.
#pragma once

#include <cstdint>

#include "platform/d9/D3D9.h"

namespace platform::d9x {

using namespace platform::d9;

constexpr UINT D3DX_SDK_VERSION = 42;
constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_DITHER = 0x80000;

enum D3DXIMAGE_FILEFORMAT : std::uint32_t {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

enum D3DXREGISTER_SET : std::uint32_t { D3DXRS_BOOL = 0, D3DXRS_INT4 = 1, D3DXRS_FLOAT4 = 2, D3DXRS_SAMPLER = 3 };

enum D3DXPARAMETER_CLASS : std::uint32_t {
    D3DXPC_SCALAR = 0,
    D3DXPC_VECTOR = 1,
    D3DXPC_MATRIX_ROWS = 2,
    D3DXPC_MATRIX_COLUMNS = 3,
    D3DXPC_OBJECT = 4,
    D3DXPC_STRUCT = 5,
};

enum D3DXPARAMETER_TYPE : std::uint32_t {
    D3DXPT_VOID = 0,
    D3DXPT_BOOL = 1,
    D3DXPT_INT = 2,
    D3DXPT_FLOAT = 3,
    D3DXPT_SAMPLER = 10,
    D3DXPT_SAMPLER1D = 11,
    D3DXPT_SAMPLER2D = 12,
    D3DXPT_SAMPLER3D = 13,
    D3DXPT_SAMPLERCUBE = 14,
};

// Compile flags, numbered as D3DX numbers them.
constexpr DWORD D3DXSHADER_DEBUG = 0x1;
constexpr DWORD D3DXSHADER_SKIPVALIDATION = 0x2;
constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x4;
constexpr DWORD D3DXSHADER_PARTIALPRECISION = 0x20;
constexpr DWORD D3DXSHADER_NO_PRESHADER = 0x100;
constexpr DWORD D3DXSHADER_AVOID_FLOW_CONTROL = 0x200;
constexpr DWORD D3DXSHADER_PREFER_FLOW_CONTROL = 0x400;
constexpr DWORD D3DXSHADER_OPTIMIZATION_LEVEL3 = 0x8000;
constexpr DWORD D3DXSHADER_USE_LEGACY_D3DX9_31_DLL = 0x10000;

// The message every compile reports.
inline constexpr const char* kNoCompilerMessage = "no HLSL compiler available";

using D3DXHANDLE = const char*;

struct D3DXCONSTANTTABLE_DESC {
    const char* Creator = nullptr;
    DWORD Version = 0;
    UINT Constants = 0;
};

struct D3DXCONSTANT_DESC {
    const char* Name = nullptr;
    D3DXREGISTER_SET RegisterSet = D3DXRS_BOOL;
    UINT RegisterIndex = 0;
    UINT RegisterCount = 0;
    D3DXPARAMETER_CLASS Class = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE Type = D3DXPT_VOID;
    UINT Rows = 0;
    UINT Columns = 0;
    UINT Elements = 0;
    UINT StructMembers = 0;
    UINT Bytes = 0;
    const void* DefaultValue = nullptr;
};

struct D3DXMACRO {
    const char* Name = nullptr;
    const char* Definition = nullptr;
};

struct D3DXPLANE {
    float a = 0, b = 0, c = 0, d = 0;
};
using D3DXMATRIX = D3DMATRIX;

class ID3DXBuffer : public IUnknown9 {
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;
};

class ID3DXConstantTable : public IUnknown9 {
public:
    virtual HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) = 0;
    // Top-level constants only: a non-null parent (structure members) gives null.
    virtual D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) = 0;
    // Fills at most *count descriptions (one per constant) and sets *count to 1.
    virtual HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) = 0;
};

BOOL D3DXCheckVersion(UINT d3dSdkVersion, UINT d3dxSdkVersion);

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

// The constant table of shader byte code of `sizeInBytes` bytes; E_FAIL when the code or its
// table is malformed or the code has no table.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, UINT sizeInBytes, ID3DXConstantTable** table);
// Sampler names by sampler register: *count = one past the highest sampler register the
// table names; `samplers` (16 entries, may be null) receives the names, null for registers
// without one. The names point into `function`.
HRESULT D3DXGetShaderSamplers(const DWORD* function, UINT sizeInBytes, const char** samplers, UINT* count);

D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* plane, const D3DXMATRIX* matrix);
D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* plane);

// Only D3DXIFF_DDS is written (2D and cube textures, every level); other file formats give
// D3DERR_INVALIDCALL.
HRESULT D3DXSaveTextureToFileA(const char* path, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY* palette);
// Rebuilds every level below `sourceLevel` from the one above it; D3DX_DEFAULT is the box filter.
HRESULT D3DXFilterTexture(IDirect3DBaseTexture9* texture, const PALETTEENTRY* palette, UINT sourceLevel, DWORD filter);
// Converts and scales between surfaces of the null runtime. Filters: NONE (no scaling: the
// part outside the source reads as transparent black), POINT, LINEAR, TRIANGLE, BOX, with
// D3DX_DEFAULT meaning TRIANGLE | DITHER; the dither flag is accepted and changes nothing.
// A non-zero colour key turns matching source pixels (A8R8G8B8) into transparent black.
// Rectangles on block-compressed surfaces must lie on block boundaries (or the surface edge).
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const PALETTEENTRY* destPalette, const RECT* destRect,
                                   IDirect3DSurface9* source, const PALETTEENTRY* sourcePalette, const RECT* sourceRect,
                                   DWORD filter, D3DCOLOR colorKey);

// A preprocessor for shader text: #define (object- and function-like), #undef, #if, #ifdef,
// #ifndef, #elif, #else, #endif, #error, #pragma and #line (passed through); #include fails
// (there is no include handler). Comments are removed and lines spliced. Errors come back as
// "(line): error: text" lines in `errors` with E_FAIL.
HRESULT D3DXPreprocessShader(const char* source, UINT length, const D3DXMACRO* defines, void* include,
                             ID3DXBuffer** shaderText, ID3DXBuffer** errors);
// The assembly listing of validated shader byte code, headed by the given comment lines and
// the constant table's registers; D3DERR_INVALIDCALL for code that does not validate. The
// colour-coded form is not produced (plain text either way).
HRESULT D3DXDisassembleShader(const DWORD* shader, BOOL colorCode, const char* comments, ID3DXBuffer** disassembly);
// E_FAIL with kNoCompilerMessage in `errors`.
HRESULT D3DXCompileShader(const char* source, UINT length, const D3DXMACRO* defines, void* include,
                          const char* function, const char* profile, DWORD flags, ID3DXBuffer** shader,
                          ID3DXBuffer** errors, ID3DXConstantTable** constantTable);
HRESULT D3DXCompileShaderFromFileA(const char* path, const D3DXMACRO* defines, void* include, const char* function,
                                   const char* profile, DWORD flags, ID3DXBuffer** shader, ID3DXBuffer** errors,
                                   ID3DXConstantTable** constantTable);

// Registers "d3dx9_42.dll" with the functions above. False when already registered.
bool RegisterD3DX9Module();

} // namespace platform::d9x
