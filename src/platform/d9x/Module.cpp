/*
 * Provides the byte buffer that carries text results back to callers, the version check, two plane
 * helpers and the export table of the module. The preprocessor, disassembler and compile entry
 * points wrap their output with MakeTextBuffer. The table also takes the addresses of functions
 * defined in the other sources, so a new or renamed entry point has to be entered there by hand.
 */
#include <cmath>
#include <cstring>

#include "platform/d9x/D3DX9.h"
#include "platform/d9x/D3DXObjects.h"
#include "platform/kernel/ModuleRegistry.h"

namespace platform::d9x {

namespace {

// The vector starts zero-filled and is not resized afterwards, so the pointer handed out stays
// valid as long as the object lives.
class Buffer final : public RefCounted<ID3DXBuffer> {
public:
    explicit Buffer(DWORD size) : m_bytes(size) {}
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

// "abc" gives a buffer of size 4. The caller takes over the reference.
ID3DXBuffer* MakeTextBuffer(std::string_view text)
{
    auto* buffer = new Buffer(static_cast<DWORD>(text.size() + 1));
    std::memcpy(buffer->GetBufferPointer(), text.data(), text.size());
    static_cast<char*>(buffer->GetBufferPointer())[text.size()] = '\0';
    return buffer;
}

BOOL D3DXCheckVersion(UINT d3dSdkVersion, UINT d3dxSdkVersion)
{
    return d3dSdkVersion == D3D_SDK_VERSION && d3dxSdkVersion == D3DX_SDK_VERSION ? TRUE : FALSE;
}

// Size 0 is accepted and gives an empty buffer; otherwise the contents start as zeros.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer)
{
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = new Buffer(size);
    return D3D_OK;
}

D3DXPLANE* D3DXPlaneTransform(D3DXPLANE* out, const D3DXPLANE* plane, const D3DXMATRIX* matrix)
{
    // The plane as a row vector times the matrix (the matrix is the inverse transpose of the
    // point transform, as the caller prepares it).
    const D3DXPLANE p = *plane;
    // The plane was copied into p first, so out may point to the same object as plane.
    const auto& m = matrix->m;
    out->a = p.a * m[0][0] + p.b * m[1][0] + p.c * m[2][0] + p.d * m[3][0];
    out->b = p.a * m[0][1] + p.b * m[1][1] + p.c * m[2][1] + p.d * m[3][1];
    out->c = p.a * m[0][2] + p.b * m[1][2] + p.c * m[2][2] + p.d * m[3][2];
    out->d = p.a * m[0][3] + p.b * m[1][3] + p.c * m[2][3] + p.d * m[3][3];
    return out;
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* plane)
{
    // Copied for the same reason: out and plane may be one object.
    const D3DXPLANE p = *plane;
    // The length covers the normal alone, but d is divided by it too, which keeps the plane in
    // place: (0, 3, 4, 10) has length 5 and becomes (0, 0.6, 0.8, 2).
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    // A plane without a normal becomes all zeros, d included, instead of dividing by zero.
    if (length == 0.0f) {
        *out = D3DXPLANE{};
        return out;
    }
    *out = D3DXPLANE{p.a / length, p.b / length, p.c / length, p.d / length};
    return out;
}

// Callers find the functions by these strings, so the spelling is part of the interface, and so is
// each signature.
bool RegisterD3DX9Module()
{
    return RegisterModule({"d3dx9_42.dll",
                           {
                               ModuleExport("D3DXCheckVersion", &D3DXCheckVersion),
                               ModuleExport("D3DXCreateBuffer", &D3DXCreateBuffer),
                               ModuleExport("D3DXGetShaderConstantTable", &D3DXGetShaderConstantTable),
                               ModuleExport("D3DXGetShaderSamplers", &D3DXGetShaderSamplers),
                               ModuleExport("D3DXPlaneTransform", &D3DXPlaneTransform),
                               ModuleExport("D3DXPlaneNormalize", &D3DXPlaneNormalize),
                               ModuleExport("D3DXSaveTextureToFileA", &D3DXSaveTextureToFileA),
                               ModuleExport("D3DXFilterTexture", &D3DXFilterTexture),
                               ModuleExport("D3DXLoadSurfaceFromSurface", &D3DXLoadSurfaceFromSurface),
                               ModuleExport("D3DXPreprocessShader", &D3DXPreprocessShader),
                               ModuleExport("D3DXDisassembleShader", &D3DXDisassembleShader),
                               ModuleExport("D3DXCompileShader", &D3DXCompileShader),
                               ModuleExport("D3DXCompileShaderFromFileA", &D3DXCompileShaderFromFileA),
                           }});
}

} // namespace platform::d9x
