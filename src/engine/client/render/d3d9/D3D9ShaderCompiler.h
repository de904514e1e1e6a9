// D3D9ShaderCompiler: the shader compiler object the client hands out through
// CreateShaderCompiler, for modules in the process that compile, preprocess and disassemble
// Direct3D 9 shaders.
//
// The order of the operations below is the interface shared with those modules and must not
// change. Results are 0, E_FAIL, E_INVALIDARG or E_NOINTERFACE; every failure of the D3DX
// functions becomes E_FAIL with their messages in the error text. There is no HLSL compiler
// on this platform, so compiling fails with "no HLSL compiler available". Reference counts
// are plain: one object is not shared between threads without outside locking.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"

class D3D9ShaderCompiler {
public:
    D3D9ShaderCompiler() = default;
    D3D9ShaderCompiler(const D3D9ShaderCompiler&) = delete;
    D3D9ShaderCompiler& operator=(const D3D9ShaderCompiler&) = delete;

    virtual std::uint32_t AddRef();
    virtual std::uint32_t Release();
    virtual RefString GetName();
    virtual std::int32_t GetVersionSuffix(std::uint32_t version, RefString& suffix);
    virtual std::int32_t GetProfile(std::uint32_t shaderType, std::uint32_t version, RefString& profile);
    virtual std::int32_t Preprocess(const RefString& source, RefString& preprocessed, RefString& errors);
    virtual std::int32_t CompileText(const RefString& source, std::uint32_t shaderType, std::uint32_t version,
                                     std::uint32_t flags, const RefString& entryPoint, std::uint32_t reserved1,
                                     std::uint32_t reserved2, BufferSlice& code, std::uint32_t reserved3,
                                     RefString& errors);
    virtual std::int32_t CompileFile(const RefString& path, std::uint32_t shaderType, std::uint32_t version,
                                     std::uint32_t flags, const RefString& entryPoint, std::uint32_t reserved1,
                                     std::uint32_t reserved2, BufferSlice& code, std::uint32_t reserved3,
                                     RefString& errors);
    virtual std::int32_t Disassemble(const BufferSlice& code, std::uint8_t colourCode, RefString& listing);
    virtual void* Reserved() { return nullptr; }

    // The D3DX flags of the program's compile flags.
    static std::uint32_t MapCompileFlags(std::uint32_t flags);
    std::uint32_t GetReferenceCount() const { return m_references; }

protected:
    virtual ~D3D9ShaderCompiler() = default;

private:
    std::int32_t Compile(const RefString& source, const RefString& path, std::uint32_t shaderType,
                         std::uint32_t version, std::uint32_t flags, const RefString& entryPoint, BufferSlice& code,
                         RefString& errors);
    std::uint32_t m_references = 1;
};

// The client's export for in-process modules: a new compiler in out (a different compiler
// held there is released first); always true.
bool CreateShaderCompiler(D3D9ShaderCompiler*& out);
