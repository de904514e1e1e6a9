/*
 * Wraps the D3DX functions that preprocess, compile and disassemble shaders behind a
 * reference-counted object. CompileText and CompileFile both end in Compile, which builds a
 * profile name, translates the flags, calls D3DX and copies the bytecode into the caller's buffer.
 * D3DX hands back its results in buffers that must be released; TakeText does this for text, and
 * the methods do it themselves on their failure paths. A new object starts with one reference,
 * owned by whoever created it.
 */
#include "engine/client/render/d3d9/D3D9ShaderCompiler.h"

#include <cstring>
#include <new>

#include "platform/d9x/D3DX9.h"

using namespace platform::d9;
using namespace platform::d9x;

namespace shadercompiler_detail {

constexpr std::int32_t kScOk = 0;
// The casts keep the HRESULT bit patterns in a signed type, where failures are negative, which is
// why the methods test hr < 0.
constexpr std::int32_t kScFail = static_cast<std::int32_t>(0x80004005u);
constexpr std::int32_t kScInvalidArg = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t kScNoInterface = static_cast<std::int32_t>(0x80004002u);

// Moves a D3DX text buffer into a string, then releases the buffer and nulls the caller's pointer
// so it cannot be released twice. The copy stops at the first terminator or at the buffer's size:
// "abc" in a 4-byte buffer gives length 3. A null buffer leaves out untouched, so callers wanting
// empty text on that path must clear it first, as they do with errors.
void TakeText(ID3DXBuffer*& buffer, RefString& out)
{
    if (buffer == nullptr) return;
    const auto* text = static_cast<const char*>(buffer->GetBufferPointer());
    const DWORD size = buffer->GetBufferSize();
    DWORD length = 0;
    while (length < size && text[length] != '\0')
        ++length;
    out = RefString();
    out.Append(text, length);
    buffer->Release();
    buffer = nullptr;
}

} // namespace shadercompiler_detail

using namespace shadercompiler_detail;

std::uint32_t D3D9ShaderCompiler::AddRef()
{
    return ++m_references;
}

std::uint32_t D3D9ShaderCompiler::Release()
{
    // The count is copied to a local because m_references is gone once the object deletes itself.
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

RefString D3D9ShaderCompiler::GetName()
{
    return RefString("D3D9 Shader Compiler");
}

// Version 4 is told apart from unknown numbers by its own result; 3 falls under default. On either
// failure the suffix is left empty.
std::int32_t D3D9ShaderCompiler::GetVersionSuffix(std::uint32_t version, RefString& suffix)
{
    suffix = RefString();
    switch (version) {
    case 0: suffix.Append("1_1"); return kScOk;
    case 1: suffix.Append("2_0"); return kScOk;
    case 2: suffix.Append("3_0"); return kScOk;
    case 4: return kScNoInterface;
    default: return kScInvalidArg;
    }
}

// Joins prefix and suffix: type 2 with version 1 gives "ps_2_0". If only the version is refused,
// profile still holds the bare prefix, so the result must be checked before using it.
std::int32_t D3D9ShaderCompiler::GetProfile(std::uint32_t shaderType, std::uint32_t version, RefString& profile)
{
    profile = RefString();
    const char* prefix = nullptr;
    switch (shaderType) {
    case 1: prefix = "vs_"; break;
    case 2: prefix = "ps_"; break;
    case 3: prefix = "gs_"; break;
    default: return kScInvalidArg;
    }
    profile = RefString(prefix);
    RefString suffix;
    const std::int32_t result = GetVersionSuffix(version, suffix);
    if (result != kScOk) return result;
    profile.Append(suffix.CStr());
    return kScOk;
}

std::int32_t D3D9ShaderCompiler::Preprocess(const RefString& source, RefString& preprocessed, RefString& errors)
{
    errors = RefString();
    ID3DXBuffer* output = nullptr;
    ID3DXBuffer* messages = nullptr;
    // The length passed counts the terminator.
    const HRESULT hr = D3DXPreprocessShader(source.CStr(), source.Length() + 1, nullptr, nullptr, &output, &messages);
    // Messages are taken before the result is tested, so warnings from a successful run reach the
    // caller too.
    TakeText(messages, errors);
    if (hr < 0) {
        if (output != nullptr) output->Release();
        return kScFail;
    }
    TakeText(output, preprocessed);
    return kScOk;
}

// Bit n of the input selects kMap[n]: flags 0x5 set bits 0 and 2, giving 0x1 | 0x200 = 0x201. Bit
// 8 maps to 0 and so has no effect, and bits from 10 up are ignored.
std::uint32_t D3D9ShaderCompiler::MapCompileFlags(std::uint32_t flags)
{
    static constexpr std::uint32_t kMap[10] = {0x1, 0x400, 0x200, 0x20, 0x4, 0x2, 0x100, 0x10000, 0, 0x8000};
    std::uint32_t mapped = 0;
    for (std::uint32_t bit = 0; bit < 10; ++bit)
        if ((flags & (1u << bit)) != 0) mapped |= kMap[bit];
    return mapped;
}

// Non-empty source text takes precedence over path. The finer results of GetProfile are folded
// into kScFail here, with errors left empty. On success the bytecode is copied into code, so
// nothing the caller receives depends on the D3DX buffer.
std::int32_t D3D9ShaderCompiler::Compile(const RefString& source, const RefString& path, std::uint32_t shaderType,
                                         std::uint32_t version, std::uint32_t flags, const RefString& entryPoint,
                                         BufferSlice& code, RefString& errors)
{
    errors = RefString();
    RefString profile;
    if (GetProfile(shaderType, version, profile) != kScOk) return kScFail;
    const DWORD mapped = MapCompileFlags(flags);
    ID3DXBuffer* shader = nullptr;
    ID3DXBuffer* messages = nullptr;
    HRESULT hr = E_FAIL;
    if (source.Length() > 0)
        hr = D3DXCompileShader(source.CStr(), source.Length() + 1, nullptr, nullptr, entryPoint.CStr(), profile.CStr(),
                               mapped, &shader, &messages, nullptr);
    else
        hr = D3DXCompileShaderFromFileA(path.CStr(), nullptr, nullptr, entryPoint.CStr(), profile.CStr(), mapped,
                                        &shader, &messages, nullptr);
    TakeText(messages, errors);
    // A success code without a shader buffer also counts as failure, since there would be nothing
    // to copy.
    if (hr < 0 || shader == nullptr) {
        if (shader != nullptr) shader->Release();
        return kScFail;
    }
    const DWORD size = shader->GetBufferSize();
    if (!code.Reserve(size, BufferSlice::kReserveGrowByPolicy)) {
        shader->Release();
        return kScFail;
    }
    std::memcpy(code.GetData(), shader->GetBufferPointer(), size);
    shader->Release();
    return kScOk;
}

// The unnamed parameters are accepted and ignored; they keep the call signature that the modules
// share.
std::int32_t D3D9ShaderCompiler::CompileText(const RefString& source, std::uint32_t shaderType, std::uint32_t version,
                                             std::uint32_t flags, const RefString& entryPoint, std::uint32_t,
                                             std::uint32_t, BufferSlice& code, std::uint32_t, RefString& errors)
{
    return Compile(source, RefString(), shaderType, version, flags, entryPoint, code, errors);
}

std::int32_t D3D9ShaderCompiler::CompileFile(const RefString& path, std::uint32_t shaderType, std::uint32_t version,
                                             std::uint32_t flags, const RefString& entryPoint, std::uint32_t,
                                             std::uint32_t, BufferSlice& code, std::uint32_t, RefString& errors)
{
    return Compile(RefString(), path, shaderType, version, flags, entryPoint, code, errors);
}

// Takes no length to D3DX, so code must hold a complete shader with its end token. Any non-zero
// colourCode asks for the coloured listing, and listing is left untouched on failure.
std::int32_t D3D9ShaderCompiler::Disassemble(const BufferSlice& code, std::uint8_t colourCode, RefString& listing)
{
    ID3DXBuffer* output = nullptr;
    const HRESULT hr = D3DXDisassembleShader(reinterpret_cast<const DWORD*>(code.GetData()),
                                             colourCode != 0 ? TRUE : FALSE, nullptr, &output);
    if (hr < 0) {
        if (output != nullptr) output->Release();
        return kScFail;
    }
    TakeText(output, listing);
    return kScOk;
}

// A failed allocation shows only as a null out, so callers must test the pointer and not the
// result. On entry out must be null or point to a live compiler, because its reference may be
// released here.
bool CreateShaderCompiler(D3D9ShaderCompiler*& out)
{
    D3D9ShaderCompiler* created = new (std::nothrow) D3D9ShaderCompiler();
    if (created == nullptr) {
        out = nullptr;
        return true;
    }
    if (out != nullptr && out != created) out->Release();
    out = created;
    return true;
}
