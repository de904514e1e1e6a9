#include "platform/d9gl/GlRuntime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/d9/CpuRuntime.h"
#include "platform/d9gl/FixedFunction.h"
#include "platform/d9gl/GlApi.h"
#include "platform/d9gl/GlFormats.h"
#include "platform/d9shader/ShaderCache.h"
#include "platform/d9x/Dxt.h"
#include "platform/kernel/ModuleRegistry.h"
#include "platform/window/WindowSystem.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#endif

namespace platform::d9gl {

using namespace platform::d9;
using namespace platform::d9::cpu;

namespace {

// The context and its entry points, shared by the back end and every OpenGL name it made:
// names die with their objects, which may outlive the device.
struct GlShared {
    std::shared_ptr<GlContext> context;
    GlApi gl;
};

struct GlTextureData final : GpuData {
    std::shared_ptr<GlShared> shared;
    GLuint name = 0;
    GLenum target = GL_TEXTURE_2D;
    GlFormat format;
    bool decodeOnCpu = false; // block formats without S3TC in the driver
    bool needMips = false;    // automatic mipmaps to regenerate before sampling
    ~GlTextureData() override
    {
        if (name) shared->gl.DeleteTextures(1, &name);
    }
};

// A surface that is not a texture level (back buffer, depth buffer): a texture for colour so
// that it can be sampled by Present, a renderbuffer for depth. A multisampled colour surface
// draws into a multisampled renderbuffer and keeps the texture as its resolved copy.
struct GlSurfaceData final : GpuData {
    std::shared_ptr<GlShared> shared;
    GLuint texture = 0;
    GLuint renderbuffer = 0;
    GLuint multisampled = 0; // colour renderbuffer of a multisampled surface
    bool resolved = true;    // the texture holds what was drawn into `multisampled`
    GLsizei width = 0, height = 0;
    GlFormat format;
    ~GlSurfaceData() override
    {
        if (texture) shared->gl.DeleteTextures(1, &texture);
        if (renderbuffer) shared->gl.DeleteRenderbuffers(1, &renderbuffer);
        if (multisampled) shared->gl.DeleteRenderbuffers(1, &multisampled);
    }
};

// Sample counts offered as D3DMULTISAMPLE_n: the powers of two the driver has (OpenGL may
// round other counts up, which would not be the n samples asked for).
std::vector<GLsizei> SampleCounts(GLint maxSamples)
{
    std::vector<GLsizei> counts;
    for (GLsizei n = 2; n <= std::min<GLint>(maxSamples, 16); n *= 2)
        counts.push_back(n);
    return counts;
}

// Samples of a surface: D3DMULTISAMPLE_n is n; NONMASKABLE's quality level q picks the q-th
// count offered.
GLsizei SamplesOf(const D3DSURFACE_DESC& desc, const std::vector<GLsizei>& counts)
{
    if (desc.MultiSampleType == D3DMULTISAMPLE_NONE) return 0;
    if (desc.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE)
        return counts.empty() ? 0 : counts[std::min<std::size_t>(desc.MultiSampleQuality, counts.size() - 1)];
    return static_cast<GLsizei>(desc.MultiSampleType);
}

struct GlBufferData final : GpuData {
    std::shared_ptr<GlShared> shared;
    GLuint name = 0;
    ~GlBufferData() override
    {
        if (name) shared->gl.DeleteBuffers(1, &name);
    }
};

struct GlProgram {
    GLuint name = 0;
    // The device state's change stamps it last received (0: none yet): per transform, and the
    // environment with the view and the viewport its light positions and point scale follow.
    std::uint64_t worldSerial = 0, viewSerial = 0, projectionSerial = 0, viewportSerial = 0;
    std::uint64_t environmentSerial = 0, environmentViewSerial = 0, environmentViewportSerial = 0;
    // Uniform locations, looked up once.
    GLint world, worldView, worldViewProj, proj, normalMatrix, viewport, halfPixel, texMatrix, matDiffuse, matAmbient,
        matSpecular, matEmissive, matPower, globalAmbient, lightDiffuse, lightSpecular, lightAmbient, lightPosition,
        lightDirection, lightAtten, lightSpot, fog, clipPlanes, point, pointScale, tFactor, constant, alphaRef,
        fogColor;
};

// A shader object's validated code, an entry of the back end's shader cache.
struct GlShaderData final : GpuData {
    std::shared_ptr<d9shader::CachedShader> entry;
};

// What a vertex/pixel pair is linked for: the two shaders and the draw states their
// translations depend on.
struct ShaderProgramKey {
    const d9shader::CachedShader* vertex = nullptr; // null: the fixed-function half of `fixed`
    const d9shader::CachedShader* pixel = nullptr;
    FixedFunctionKey fixed{};       // zero when both halves are shaders
    std::uint32_t samplerTypes = 0; // pixel shader 1.x: the bound textures' types, 2 bits a stage
    std::uint8_t clipPlanes = 0;    // D3DRS_CLIPPLANEENABLE
    std::uint8_t alphaFunc = 0;     // 0 when the alpha test is off
    bool operator==(const ShaderProgramKey&) const = default;
};

struct ShaderProgramKeyHash {
    std::size_t operator()(const ShaderProgramKey& k) const
    {
        std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.vertex) * 0x9E3779B97F4A7C15ull;
        h ^= reinterpret_cast<std::uintptr_t>(k.pixel) + 0x7F4A7C15ull + (h << 6) + (h >> 2);
        h ^= (std::uint64_t{k.samplerTypes} << 16 | std::uint64_t{k.clipPlanes} << 8 | k.alphaFunc) *
             0xC2B2AE3D27D4EB4Full;
        if (!k.vertex || !k.pixel) h ^= HashKey(k.fixed) + (h << 7);
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// A linked pair of translated shaders. It binds by what the translator reported: attribute
// locations are the vertex shader's input registers, uniforms the names it declared.
struct ShaderProgram {
    GLuint name = 0; // 0: the pair cannot be drawn (reported once)
    std::shared_ptr<const d9shader::TranslatedShader> vertex, pixel; // null: a fixed-function half
    GlProgram fixed;                                                 // uniforms of a fixed-function half
    GLint vsConstF = -1, psConstF = -1, vsConstI = -1, posFixup = -1, clipPlanes = -1, alphaRef = -1, bumpEnv = -1,
          bumpLuminance = -1;
    GLsizei vsConstCount = 0, psConstCount = 0;
    // What it last received.
    std::vector<float> sentVsF, sentPsF;
    std::vector<int> sentVsI;
    std::array<float, 4> sentFixup{};
};

std::array<float, 4> ColourOf(D3DCOLOR c)
{
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

// Row i of the product is b's rows weighted by row i of a, summed in the textbook order; the
// compiler does a row's four sums at once, and the result is not zeroed first (a draw that
// moves the world matrix makes one product).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    std::array<float, 16> r;
    for (std::size_t i = 0; i < 4; ++i) {
        float row[4];
        for (std::size_t j = 0; j < 4; ++j)
            row[j] = a.m[i][0] * b.m[0][j];
        for (std::size_t k = 1; k < 4; ++k)
            for (std::size_t j = 0; j < 4; ++j)
                row[j] += a.m[i][k] * b.m[k][j];
        std::memcpy(&r[i * 4], row, sizeof row);
    }
    return std::bit_cast<D3DMATRIX>(r);
}

// The inverse transpose of the upper 3×3 (row-vector convention), for normals.
D3DMATRIX NormalMatrix(const D3DMATRIX& m)
{
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2], d = m.m[1][0], e = m.m[1][1], f = m.m[1][2],
                g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    D3DMATRIX r;
    r.m[3][3] = 1.0f;
    if (std::fabs(det) < 1e-20f) return r;
    const float s = 1.0f / det;
    // Cofactor matrix divided by the determinant is the inverse transpose.
    r.m[0][0] = (e * i - f * h) * s;
    r.m[0][1] = -(d * i - f * g) * s;
    r.m[0][2] = (d * h - e * g) * s;
    r.m[1][0] = -(b * i - c * h) * s;
    r.m[1][1] = (a * i - c * g) * s;
    r.m[1][2] = -(a * h - b * g) * s;
    r.m[2][0] = (b * f - c * e) * s;
    r.m[2][1] = -(a * f - c * d) * s;
    r.m[2][2] = (a * e - b * d) * s;
    // Rows of the cofactor matrix are the inverse's columns; in row-vector form the normal
    // matrix is the transpose of the inverse, which is the cofactor matrix itself.
    return r;
}

std::array<float, 4> TransformPoint(const D3DVECTOR& v, const D3DMATRIX& m, float w)
{
    std::array<float, 4> r{};
    for (int j = 0; j < 4; ++j)
        r[static_cast<std::size_t>(j)] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + w * m.m[3][j];
    return r;
}

GLenum CompareFunc(DWORD f)
{
    static constexpr GLenum kFuncs[] = {GL_ALWAYS, GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f < 9 ? kFuncs[f] : GL_ALWAYS;
}

GLenum StencilOp(DWORD op)
{
    static constexpr GLenum kOps[] = {GL_KEEP, GL_KEEP,      GL_ZERO,   GL_REPLACE, GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op < 9 ? kOps[op] : GL_KEEP;
}

GLenum BlendFactor(DWORD b)
{
    static constexpr GLenum kFactors[] = {GL_ONE,
                                          GL_ZERO,
                                          GL_ONE,
                                          GL_SRC_COLOR,
                                          GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA,
                                          GL_ONE_MINUS_DST_ALPHA,
                                          GL_DST_COLOR,
                                          GL_ONE_MINUS_DST_COLOR,
                                          GL_SRC_ALPHA_SATURATE,
                                          GL_SRC_ALPHA,
                                          GL_ONE_MINUS_SRC_ALPHA,
                                          GL_CONSTANT_COLOR,
                                          GL_ONE_MINUS_CONSTANT_COLOR};
    return b < 16 ? kFactors[b] : GL_ONE;
}

GLenum BlendEquation(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLint AddressMode(DWORD mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRRORED_REPEAT; // no core equivalent of mirror-once
    default: return GL_REPEAT;
    }
}

// The clip-space offset every vertex program adds (times w): half a pixel right and down,
// less 1/128 of a pixel, so that Direct3D's pixel centres land on OpenGL's and edges that
// fall exactly on pixel centres follow Direct3D's top-left rule whatever rule the
// rasteriser has.
std::array<float, 4> HalfPixel(const D3DVIEWPORT9& v)
{
    constexpr float kShift = 1.0f - 1.0f / 64.0f;
    return {kShift / static_cast<float>(std::max<DWORD>(1, v.Width)),
            -kShift / static_cast<float>(std::max<DWORD>(1, v.Height)), 0.0f, 0.0f};
}

// Vertices a primitive count needs.
std::uint64_t VertexCountOf(D3DPRIMITIVETYPE type, std::uint64_t primitives)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    default: return primitives + 2;
    }
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
    std::uint32_t bytes;
};

bool AttributeFormatOf(BYTE type, AttributeFormat& out)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1: out = {1, GL_FLOAT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_FLOAT2: out = {2, GL_FLOAT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_FLOAT3: out = {3, GL_FLOAT, GL_FALSE, 12}; return true;
    case D3DDECLTYPE_FLOAT4: out = {4, GL_FLOAT, GL_FALSE, 16}; return true;
    // D3DCOLOR is stored B, G, R, A in memory.
    case D3DDECLTYPE_D3DCOLOR: out = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    case D3DDECLTYPE_UBYTE4: out = {4, GL_UNSIGNED_BYTE, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT2: out = {2, GL_SHORT, GL_FALSE, 4}; return true;
    case D3DDECLTYPE_SHORT4: out = {4, GL_SHORT, GL_FALSE, 8}; return true;
    case D3DDECLTYPE_UBYTE4N: out = {4, GL_UNSIGNED_BYTE, GL_TRUE, 4}; return true;
    default: return false;
    }
}

const char* const kAttributeNames[kAttrCount] = {
    "aPosition",  "aBlendWeight", "aBlendIndices", "aNormal",    "aPointSize", "aColor0",
    "aColor1",    "aTexCoord0",   "aTexCoord1",    "aTexCoord2", "aTexCoord3", "aTexCoord4",
    "aTexCoord5", "aTexCoord6",   "aTexCoord7",    "aTangent"};

GLuint CompileProgram(const GlApi& gl, const std::string& vertex, const std::string& fragment, std::string* error)
{
    auto compile = [&](GLenum kind, const std::string& text) -> GLuint {
        const GLuint shader = gl.CreateShader(kind);
        const char* source = text.c_str();
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            if (error) *error = log;
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vs);
    gl.AttachShader(program, fs);
    for (GLuint i = 0; i < kAttrCount; ++i)
        gl.BindAttribLocation(program, i, kAttributeNames[i]);
    gl.BindFragDataLocation(program, 0, "fragColor");
    gl.LinkProgram(program);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = log;
        gl.DeleteProgram(program);
        return 0;
    }
    return program;
}

// ---- queries ------------------------------------------------------------------------------

class GlQuery final : public NullObject<IDirect3DQuery9> {
public:
    GlQuery(std::shared_ptr<GlShared> shared, D3DQUERYTYPE type) : m_shared(std::move(shared)), m_type(type)
    {
        if (m_type == D3DQUERYTYPE_OCCLUSION || m_type == D3DQUERYTYPE_TIMESTAMP) m_shared->gl.GenQueries(1, &m_name);
    }
    ~GlQuery() override
    {
        const GlApi& gl = m_shared->gl;
        if (m_active) gl.EndQuery(GL_SAMPLES_PASSED);
        if (m_name) gl.DeleteQueries(1, &m_name);
        if (m_fence) gl.DeleteSync(m_fence);
    }
    HRESULT Issue(DWORD flags) override
    {
        const GlApi& gl = m_shared->gl;
        if ((flags & D3DISSUE_BEGIN) && m_type == D3DQUERYTYPE_OCCLUSION) {
            if (m_active) gl.EndQuery(GL_SAMPLES_PASSED);
            gl.BeginQuery(GL_SAMPLES_PASSED, m_name);
            m_active = true;
            m_ended = false;
        }
        if (flags & D3DISSUE_END) {
            if (m_type == D3DQUERYTYPE_OCCLUSION) {
                if (!m_active) return D3D_OK; // an end without a begin counts nothing, as Direct3D's
                gl.EndQuery(GL_SAMPLES_PASSED);
                m_active = false;
            } else if (m_type == D3DQUERYTYPE_TIMESTAMP) {
                gl.QueryCounter(m_name, GL_TIMESTAMP);
            } else if (m_type == D3DQUERYTYPE_EVENT) {
                if (m_fence) gl.DeleteSync(m_fence);
                m_fence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            }
            m_ended = true;
        }
        return D3D_OK;
    }
    HRESULT GetData(void* data, DWORD size, DWORD flags) override
    {
        const GlApi& gl = m_shared->gl;
        if (!m_ended) return S_FALSE;
        std::uint64_t value = 0;
        DWORD expected = 4;
        switch (m_type) {
        case D3DQUERYTYPE_OCCLUSION:
        case D3DQUERYTYPE_TIMESTAMP: {
            GLuint available = 0;
            gl.GetQueryObjectuiv(m_name, GL_QUERY_RESULT_AVAILABLE, &available);
            if (!available) {
                if (flags & D3DGETDATA_FLUSH) gl.Flush();
                return S_FALSE;
            }
            GLuint64 result = 0;
            gl.GetQueryObjectui64v(m_name, GL_QUERY_RESULT, &result);
            value = result;
            if (m_type == D3DQUERYTYPE_TIMESTAMP) expected = 8;
            break;
        }
        case D3DQUERYTYPE_EVENT: {
            const GLenum state = gl.ClientWaitSync(m_fence, (flags & D3DGETDATA_FLUSH) ? GL_SYNC_FLUSH_COMMANDS_BIT : 0, 0);
            if (state == GL_TIMEOUT_EXPIRED) return S_FALSE;
            value = TRUE;
            break;
        }
        // OpenGL timestamps are nanoseconds and never disjoint.
        case D3DQUERYTYPE_TIMESTAMPFREQ: value = 1'000'000'000, expected = 8; break;
        case D3DQUERYTYPE_TIMESTAMPDISJOINT: value = FALSE; break;
        }
        if (size == 0) return D3D_OK;
        if (!data || size != expected) return D3DERR_INVALIDCALL;
        if (expected == 8) {
            std::memcpy(data, &value, 8);
        } else {
            const std::uint32_t v = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
            std::memcpy(data, &v, 4);
        }
        return D3D_OK;
    }

private:
    std::shared_ptr<GlShared> m_shared;
    D3DQUERYTYPE m_type;
    GLuint m_name = 0;
    GLsync m_fence = nullptr;
    bool m_active = false;
    bool m_ended = false;
};

// ---- the back end -------------------------------------------------------------------------

const char* const kPresentVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";
// Copies the back buffer texel for texel through the gamma lookup (one row, 256 8-bit entries).
const char* const kPresentFragment = R"(#version 330 core
uniform sampler2D uBack;
uniform sampler2D uGamma;
out vec4 fragColor;
void main() {
    vec4 c = texelFetch(uBack, ivec2(gl_FragCoord.xy), 0);
    ivec3 i = ivec3(clamp(c.rgb, 0.0, 1.0) * 255.0 + 0.5);
    fragColor = vec4(texelFetch(uGamma, ivec2(i.r, 0), 0).r, texelFetch(uGamma, ivec2(i.g, 0), 0).g,
                     texelFetch(uGamma, ivec2(i.b, 0), 0).b, 1.0);
}
)";

// Draw the back buffer into the window texel for texel, flipped (the window's rows count from
// the bottom): as it is where the gamma ramp maps every value to itself, else through the lookup.
const char* const kWindowFragment = R"(#version 330 core
uniform sampler2D uBack;
uniform int uLastRow;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    fragColor = vec4(texelFetch(uBack, ivec2(p.x, uLastRow - p.y), 0).rgb, 1.0);
}
)";
const char* const kWindowGammaFragment = R"(#version 330 core
uniform sampler2D uBack;
uniform sampler2D uGamma;
uniform int uLastRow;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 c = texelFetch(uBack, ivec2(p.x, uLastRow - p.y), 0);
    ivec3 i = ivec3(clamp(c.rgb, 0.0, 1.0) * 255.0 + 0.5);
    fragColor = vec4(texelFetch(uGamma, ivec2(i.r, 0), 0).r, texelFetch(uGamma, ivec2(i.g, 0), 0).g,
                     texelFetch(uGamma, ivec2(i.b, 0), 0).b, 1.0);
}
)";

// Whether the gamma pass would write every 8-bit value back unchanged: the top 8 bits of each
// ramp entry (what the display shows) are its own index.
bool IsIdentityRamp(const D3DGAMMARAMP& ramp)
{
    for (const WORD* channel : {ramp.red, ramp.green, ramp.blue})
        for (std::uint32_t i = 0; i < 256; ++i)
            if (std::uint32_t{channel[i]} >> 8 != i) return false;
    return true;
}

constexpr GLenum kUploadUnit = GL_TEXTURE0 + 15;
// Vertex texture samplers read from units past the pixel samplers' (nothing is bound there:
// vertex texture fetch is not offered, so they read zero).
constexpr GLint kVertexSamplerUnit = static_cast<GLint>(kSamplerCount);

using ShaderInputs = std::vector<d9shader::ShaderInput>;

// Translation options of this back end: Direct3D's depth range and pixel centres in clip
// space (ARB_clip_control keeps z in 0..1; d3d_posFixup carries the half-pixel offset).
d9shader::TranslateOptions VertexOptions(std::uint8_t clipPlanes, std::vector<d9shader::ShaderSemantic> linked)
{
    d9shader::TranslateOptions o;
    o.positionFixup = true;
    o.depthZeroToOne = true;
    o.clipPlanes = clipPlanes;
    o.linkedInputs = std::move(linked);
    return o;
}

d9shader::TranslateOptions PixelOptions(std::uint8_t alphaFunc, std::uint32_t samplerTypes)
{
    d9shader::TranslateOptions o;
    o.alphaFunc = alphaFunc;
    for (std::size_t stage = 0; stage < 16; ++stage) {
        const std::uint32_t t = (samplerTypes >> (stage * 2)) & 3;
        o.samplerTypes[stage] = t == 2   ? d9shader::TextureType::Cube
                                : t == 3 ? d9shader::TextureType::Volume
                                         : d9shader::TextureType::Tex2D;
    }
    return o;
}

// The attribute location of a declaration element: the fixed-function layout, or the input
// register of the translated vertex shader that declared the element's semantic (-1: unused).
int LocationOf(const D3DVERTEXELEMENT9& e, const ShaderInputs* inputs)
{
    if (!inputs) return AttributeLocation(e.Usage, e.UsageIndex);
    for (const d9shader::ShaderInput& in : *inputs)
        if (in.semantic.usage == e.Usage && in.semantic.index == e.UsageIndex)
            return in.reg < kAttrCount ? static_cast<int>(in.reg) : -1;
    return -1;
}

class GlBackend final : public GpuBackend {
public:
    GlBackend(std::shared_ptr<GlShared> shared) : m_shared(std::move(shared)), gl(m_shared->gl) {}
    ~GlBackend() override
    {
        for (GlProgram& p : m_programs)
            gl.DeleteProgram(p.name);
        for (auto& [key, p] : m_shaderPrograms)
            if (p.name) gl.DeleteProgram(p.name);
        gl.DeleteProgram(m_presentProgram);
        for (const WindowProgram& p : m_windowPrograms)
            gl.DeleteProgram(p.name);
        gl.DeleteFramebuffers(1, &m_drawFbo);
        gl.DeleteFramebuffers(1, &m_readFbo);
        gl.DeleteFramebuffers(1, &m_resolveFbo);
        gl.DeleteFramebuffers(1, &m_frontFbo);
        gl.DeleteTextures(1, &m_frontTexture);
        gl.DeleteTextures(1, &m_gammaTexture);
        gl.DeleteSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
        gl.DeleteVertexArrays(1, &m_vao);
    }

    bool Init(std::string* error)
    {
        gl.ClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        gl.GenVertexArrays(1, &m_vao);
        gl.BindVertexArray(m_vao);
        gl.GenFramebuffers(1, &m_drawFbo);
        gl.GenFramebuffers(1, &m_readFbo);
        gl.GenFramebuffers(1, &m_resolveFbo);
        GLint maxSamples = 0;
        gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        m_sampleCounts = SampleCounts(maxSamples);
        gl.GenFramebuffers(1, &m_frontFbo);
        gl.GenSamplers(static_cast<GLsizei>(m_samplers.size()), m_samplers.data());
        gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl.Enable(GL_PROGRAM_POINT_SIZE);
        gl.GenTextures(1, &m_gammaTexture);
        gl.ActiveTexture(kUploadUnit);
        gl.BindTexture(GL_TEXTURE_2D, m_gammaTexture);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        m_presentProgram = CompileProgram(gl, kPresentVertex, kPresentFragment, error);
        if (!m_presentProgram) return false;
        for (std::size_t i = 0; i < m_windowPrograms.size(); ++i) {
            WindowProgram& p = m_windowPrograms[i];
            p.name = CompileProgram(gl, kPresentVertex, i == 0 ? kWindowFragment : kWindowGammaFragment, error);
            if (!p.name) return false;
            gl.UseProgram(p.name);
            gl.Uniform1i(gl.GetUniformLocation(p.name, "uBack"), 0);
            if (i == 1) gl.Uniform1i(gl.GetUniformLocation(p.name, "uGamma"), 1);
            p.lastRow = gl.GetUniformLocation(p.name, "uLastRow");
        }
        gl.UseProgram(0);
        m_maxAnisotropy = 1;
        if (gl.anisotropic) {
            GLint value = 1;
            gl.GetIntegerv(0x84FF /* GL_MAX_TEXTURE_MAX_ANISOTROPY */, &value);
            m_maxAnisotropy = std::max(1, value);
        }
        return true;
    }

    GlDeviceStats stats;
    NullFaults noFaults; // OpenGL devices are never lost

    // ---- hooks ----

    void Download(NullSurface& s) override
    {
        if (!s.gpuNewer) return;
        m_repeat.valid = false;
        s.gpuNewer = false;
        GlFormat format;
        if (!GetGlFormat(s.Desc().Format, format) || format.depth || format.compressed) return;
        BindReadSurface(s);
        gl.ReadPixels(0, 0, static_cast<GLsizei>(s.Desc().Width), static_cast<GLsizei>(s.Desc().Height), format.format,
                      format.type, s.Bits());
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }

    void Clear(NullDevice& device, const std::vector<RECT>& areas, DWORD flags, D3DCOLOR colour, float z,
               DWORD stencil) override
    {
        m_repeat.valid = false;
        BindTargets(device);
        NullSurface* target = device.RenderTarget(0);
        NullSurface* depth = device.DepthStencil();
        GLbitfield bits = 0;
        if ((flags & D3DCLEAR_TARGET) && target) bits |= GL_COLOR_BUFFER_BIT;
        if ((flags & D3DCLEAR_ZBUFFER) && depth) bits |= GL_DEPTH_BUFFER_BIT;
        if ((flags & D3DCLEAR_STENCIL) && depth) bits |= GL_STENCIL_BUFFER_BIT;
        if (!bits) return;
        const auto c = ColourOf(colour);
        gl.ClearColor(c[0], c[1], c[2], c[3]);
        gl.ClearDepth(std::clamp(z, 0.0f, 1.0f));
        gl.ClearStencil(static_cast<GLint>(stencil & 0xFF));
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.DepthMask(GL_TRUE);
        gl.StencilMask(0xFF);
        gl.Enable(GL_SCISSOR_TEST);
        for (const RECT& r : areas) {
            if (r.right <= r.left || r.bottom <= r.top) continue;
            gl.Scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
            gl.Clear(bits);
        }
        m_renderStatesValid = false; // masks and scissor changed behind the shadow copy
        MarkDrawn(target, depth);
    }

    HRESULT Draw(NullDevice& device, const DrawCall& call) override;

    HRESULT Present(NullSwapChain& chain, NullSurface& back, const D3DGAMMARAMP& gamma) override
    {
        m_repeat.valid = false;
        const GLsizei w = static_cast<GLsizei>(back.Desc().Width), h = static_cast<GLsizei>(back.Desc().Height);
        GLuint backTexture = SurfaceTexture(back);
        if (!backTexture) return D3D_OK;
        if (std::memcmp(&gamma, &m_uploadedGamma, sizeof gamma) != 0 || !m_gammaValid) {
            // An 8-bit display shows the top 8 bits of each 16-bit entry, as a display adapter's
            // lookup does: the ramp i << 8 is the identity as much as i * 257 is.
            std::array<std::uint8_t, 256 * 3>& rgb = m_gammaTable;
            for (int i = 0; i < 256; ++i) {
                rgb[static_cast<std::size_t>(i) * 3] = static_cast<std::uint8_t>(gamma.red[i] >> 8);
                rgb[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint8_t>(gamma.green[i] >> 8);
                rgb[static_cast<std::size_t>(i) * 3 + 2] = static_cast<std::uint8_t>(gamma.blue[i] >> 8);
            }
            BindForEdit(GL_TEXTURE_2D, m_gammaTexture);
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
            m_uploadedGamma = gamma;
            m_gammaValid = true;
            m_identityGamma = IsIdentityRamp(gamma);
        }
        if (w != m_frontWidth || h != m_frontHeight) {
            if (!m_frontTexture) gl.GenTextures(1, &m_frontTexture);
            BindForEdit(GL_TEXTURE_2D, m_frontTexture);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl.BindFramebuffer(GL_FRAMEBUFFER, m_frontFbo);
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_frontTexture, 0);
            m_frontWidth = w;
            m_frontHeight = h;
        }
        int dw = 0, dh = 0;
        m_shared->context->GetDrawableSize(dw, dh);
        // Where the window is the back buffer's size, it is drawn from the back buffer directly
        // (through the lookup unless the ramp changes nothing), and the front copy is the back
        // buffer's pixels as they are (a copy, no shading): the ramp is applied to them, and
        // their alpha read as opaque, only when they are read back.
        const bool direct =
            dw == w && dh == h && !back.Owner() && EnsureSurface(back).format.internalFormat == GL_RGBA8;
        m_frontAsIs = direct;
        m_frontTable = m_gammaTable;
        m_frontIdentity = m_identityGamma;
        m_boundTargets = {};
        gl.Disable(GL_SCISSOR_TEST);
        gl.Disable(GL_BLEND);
        gl.Disable(GL_DEPTH_TEST);
        gl.Disable(GL_STENCIL_TEST);
        gl.Disable(GL_CULL_FACE);
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_renderStatesValid = false;
        m_viewportValid = false;
        if (direct) {
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backTexture, 0);
            gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_frontFbo);
            gl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.Viewport(0, 0, w, h);
            const WindowProgram& program = m_windowPrograms[m_identityGamma ? 0 : 1];
            gl.UseProgram(program.name);
            m_currentProgram = program.name;
            gl.Uniform1i(program.lastRow, h - 1);
            gl.ActiveTexture(GL_TEXTURE0);
            gl.BindTexture(GL_TEXTURE_2D, backTexture);
            gl.BindSampler(0, 0);
            m_boundTextures[0] = {};
            m_boundSamplerState[0].fill(0xFFFFFFFFu);
            if (!m_identityGamma) {
                ++stats.gammaPasses;
                gl.ActiveTexture(GL_TEXTURE0 + 1);
                gl.BindTexture(GL_TEXTURE_2D, m_gammaTexture);
                gl.BindSampler(1, 0);
                m_boundTextures[1] = {};
                m_boundSamplerState[1].fill(0xFFFFFFFFu);
            }
            gl.DrawArrays(GL_TRIANGLES, 0, 3);
            m_shared->context->SwapBuffers();
            (void)chain;
            return D3D_OK;
        }
        // Back buffer → front copy through the gamma ramp, in Direct3D orientation.
        ++stats.gammaPasses;
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_frontFbo);
        gl.Viewport(0, 0, w, h);
        gl.UseProgram(m_presentProgram);
        m_currentProgram = m_presentProgram;
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, backTexture);
        gl.BindSampler(0, 0);
        gl.ActiveTexture(GL_TEXTURE0 + 1);
        gl.BindTexture(GL_TEXTURE_2D, m_gammaTexture);
        gl.BindSampler(1, 0);
        m_boundTextures[0] = m_boundTextures[1] = {};
        m_boundSamplerState[0].fill(0xFFFFFFFFu);
        m_boundSamplerState[1].fill(0xFFFFFFFFu);
        gl.Uniform1i(gl.GetUniformLocation(m_presentProgram, "uBack"), 0);
        gl.Uniform1i(gl.GetUniformLocation(m_presentProgram, "uGamma"), 1);
        gl.DrawArrays(GL_TRIANGLES, 0, 3);
        // Front copy → window, flipped: the window's origin is its lower-left corner.
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frontFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.BlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT,
                           dw == w && dh == h ? GL_NEAREST : GL_LINEAR);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_shared->context->SwapBuffers();
        (void)chain;
        return D3D_OK;
    }

    HRESULT GetFrontBufferData(NullSwapChain& chain, NullSurface& dest) override
    {
        m_repeat.valid = false;
        const D3DDISPLAYMODE& desktop = chain.Desktop();
        for (std::uint32_t y = 0; y < desktop.Height; ++y)
            std::fill_n(reinterpret_cast<std::uint32_t*>(dest.Row(y)), desktop.Width, 0xFF000000u);
        if (!m_frontTexture) return D3D_OK;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(m_frontWidth) * static_cast<std::size_t>(m_frontHeight));
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_frontFbo);
        gl.ReadPixels(0, 0, m_frontWidth, m_frontHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // A plain copy of the back buffer gets the ramp of its present here, as the gamma pass
        // would have given it; the screen has no alpha.
        if (m_frontAsIs)
            for (std::uint32_t& pixel : pixels) {
                if (!m_frontIdentity) {
                    const std::uint32_t r = m_frontTable[((pixel >> 16) & 0xFF) * 3];
                    const std::uint32_t g = m_frontTable[((pixel >> 8) & 0xFF) * 3 + 1];
                    const std::uint32_t b = m_frontTable[(pixel & 0xFF) * 3 + 2];
                    pixel = (r << 16) | (g << 8) | b;
                }
                pixel |= 0xFF000000u;
            }
        const std::uint32_t w = std::min<std::uint32_t>(static_cast<std::uint32_t>(m_frontWidth), desktop.Width);
        const std::uint32_t h = std::min<std::uint32_t>(static_cast<std::uint32_t>(m_frontHeight), desktop.Height);
        for (std::uint32_t y = 0; y < h; ++y)
            std::memcpy(dest.Row(y), pixels.data() + std::size_t{y} * static_cast<std::size_t>(m_frontWidth),
                        std::size_t{w} * 4);
        return D3D_OK;
    }

    bool AcceptShader(SerialTag& shader, const std::vector<DWORD>& tokens, d9shader::ShaderType type) override
    {
        std::string error;
        std::shared_ptr<d9shader::CachedShader> entry = m_shaderCache.Acquire(tokens, type, &error);
        // Translated once with the options most draws use: code the translator cannot express
        // fails here instead of at every draw.
        const bool vertex = type == d9shader::ShaderType::Vertex;
        if (!entry ||
            !d9shader::ShaderCache::Translation(*entry, vertex ? VertexOptions(0, {}) : PixelOptions(0, 0), &error)) {
            std::fprintf(stderr, "%s shader refused: %s\n", vertex ? "vertex" : "pixel", error.c_str());
            return false;
        }
        auto data = std::make_unique<GlShaderData>();
        data->entry = std::move(entry);
        shader.gpu = std::move(data);
        return true;
    }

    IDirect3DQuery9* CreateQuery(D3DQUERYTYPE type) override
    {
        switch (type) {
        case D3DQUERYTYPE_EVENT:
        case D3DQUERYTYPE_OCCLUSION:
        case D3DQUERYTYPE_TIMESTAMP:
        case D3DQUERYTYPE_TIMESTAMPDISJOINT:
        case D3DQUERYTYPE_TIMESTAMPFREQ: return new GlQuery(m_shared, type);
        }
        return nullptr;
    }

private:
    // The textures bound to the stages, remade only when a binding changes (the device's
    // serials of them differ): per stage its store (null for none or a foreign texture) and
    // its kind (0 none, 1 2D, 2 cube); `stages` has a bit for every stage with a store.
    struct TextureBindings {
        bool valid = false;
        std::array<std::uint32_t, kSamplerCount> serials{};
        std::array<TextureStore*, kSamplerCount> stores{};
        std::array<std::uint8_t, kSamplerCount> kinds{};
        std::uint32_t stages = 0;
    };

    // ---- resources ----

    void BindForEdit(GLenum target, GLuint name)
    {
        gl.ActiveTexture(kUploadUnit);
        gl.BindTexture(target, name);
    }

    GlTextureData& EnsureTexture(TextureStore& store)
    {
        auto* data = static_cast<GlTextureData*>(store.gpu.get());
        if (!data) {
            auto created = std::make_unique<GlTextureData>();
            data = created.get();
            data->shared = m_shared;
            data->target = store.Faces() == 6 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            GetGlFormat(store.Format(), data->format);
            if (data->format.compressed && !gl.s3tc) {
                data->decodeOnCpu = true;
                GetGlFormat(D3DFMT_A8R8G8B8, data->format);
            }
            gl.GenTextures(1, &data->name);
            BindForEdit(data->target, data->name);
            const NullSurface* top = store.Surface(0, 0);
            const bool autoMips = (store.Usage() & D3DUSAGE_AUTOGENMIPMAP) != 0;
            const UINT levels = autoMips ? FullMipCount(top->Desc().Width, top->Desc().Height) : store.Levels();
            for (UINT face = 0; face < store.Faces(); ++face)
                for (UINT level = 0; level < levels; ++level) {
                    const GLenum target = data->target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face
                                                                              : GL_TEXTURE_2D;
                    const GLsizei w = static_cast<GLsizei>(MipSize(top->Desc().Width, level));
                    const GLsizei h = static_cast<GLsizei>(MipSize(top->Desc().Height, level));
                    if (data->format.compressed) {
                        std::vector<std::uint8_t> zero(
                            static_cast<std::size_t>(SurfaceBytes(store.Format(), static_cast<std::uint32_t>(w),
                                                                  static_cast<std::uint32_t>(h))));
                        gl.CompressedTexImage2D(target, static_cast<GLint>(level), data->format.internalFormat, w, h, 0,
                                                static_cast<GLsizei>(zero.size()), zero.data());
                    } else {
                        gl.TexImage2D(target, static_cast<GLint>(level), static_cast<GLint>(data->format.internalFormat),
                                      w, h, 0, data->format.format, data->format.type, nullptr);
                    }
                }
            gl.TexParameteri(data->target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
            gl.TexParameteriv(data->target, GL_TEXTURE_SWIZZLE_RGBA, data->format.swizzle);
            store.gpu = std::move(created);
            store.dirty = true;
        }
        if (store.dirty) {
            BindForEdit(data->target, data->name);
            for (UINT face = 0; face < store.Faces(); ++face)
                for (UINT level = 0; level < store.Levels(); ++level) {
                    NullSurface* s = store.Surface(face, level);
                    if (!s->cpuNewer) continue;
                    UploadLevel(*data, *s, data->target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face
                                                                               : GL_TEXTURE_2D);
                    s->cpuNewer = false;
                    if (level == 0 && (store.Usage() & D3DUSAGE_AUTOGENMIPMAP)) data->needMips = true;
                }
            store.dirty = false;
        }
        return *data;
    }

    void UploadLevel(const GlTextureData& data, NullSurface& s, GLenum target)
    {
        ++stats.textureUploads;
        const D3DSURFACE_DESC& d = s.Desc();
        const GLint level = static_cast<GLint>(s.Level());
        if (data.decodeOnCpu) {
            std::vector<D3DCOLOR> pixels(std::size_t{d.Width} * d.Height);
            platform::d9x::DecodeDxtImage(d.Format, s.Bits(), s.Pitch(), d.Width, d.Height, pixels.data(), d.Width);
            gl.TexSubImage2D(target, level, 0, 0, static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height), GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        } else if (data.format.compressed) {
            gl.CompressedTexImage2D(target, level, data.format.internalFormat, static_cast<GLsizei>(d.Width),
                                    static_cast<GLsizei>(d.Height), 0,
                                    static_cast<GLsizei>(SurfaceBytes(d.Format, d.Width, d.Height)), s.Bits());
        } else {
            gl.TexSubImage2D(target, level, 0, 0, static_cast<GLsizei>(d.Width), static_cast<GLsizei>(d.Height),
                             data.format.format, data.format.type, s.Bits());
        }
    }

    // The colour texture of a surface that is not a texture level (0 for depth), created and
    // brought up to date with the CPU copy.
    GlSurfaceData& EnsureSurface(NullSurface& s)
    {
        auto* data = static_cast<GlSurfaceData*>(s.gpu.get());
        if (!data) {
            auto created = std::make_unique<GlSurfaceData>();
            data = created.get();
            data->shared = m_shared;
            GetGlFormat(s.Desc().Format, data->format);
            const GLsizei w = static_cast<GLsizei>(s.Desc().Width), h = static_cast<GLsizei>(s.Desc().Height);
            data->width = w;
            data->height = h;
            const GLsizei samples = SamplesOf(s.Desc(), m_sampleCounts);
            if (data->format.depth) {
                gl.GenRenderbuffers(1, &data->renderbuffer);
                gl.BindRenderbuffer(GL_RENDERBUFFER, data->renderbuffer);
                gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, data->format.internalFormat, w, h);
            } else {
                if (samples > 0) {
                    gl.GenRenderbuffers(1, &data->multisampled);
                    gl.BindRenderbuffer(GL_RENDERBUFFER, data->multisampled);
                    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, data->format.internalFormat, w, h);
                }
                gl.GenTextures(1, &data->texture);
                BindForEdit(GL_TEXTURE_2D, data->texture);
                gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(data->format.internalFormat), w, h, 0,
                              data->format.format, data->format.type, nullptr);
                gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
                gl.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, data->format.swizzle);
                // A surface the CPU never wrote holds one pixel everywhere: the texture is cleared
                // to it, so a render target drawn only by the GPU never gets CPU pixels (a window's
                // worth each) just to upload them once.
                if (ClearToUniformPixel(s, *data)) {
                    if (data->multisampled) Blit(*data, false);
                    data->resolved = true;
                } else {
                    s.cpuNewer = true;
                }
            }
            s.gpu = std::move(created);
        }
        if (s.cpuNewer && data->texture) {
            BindForEdit(GL_TEXTURE_2D, data->texture);
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(s.Desc().Width),
                             static_cast<GLsizei>(s.Desc().Height), data->format.format, data->format.type, s.Bits());
            ++stats.textureUploads;
            // Every sample of a multisampled surface takes the pixel the CPU wrote.
            if (data->multisampled) Blit(*data, false);
            data->resolved = true;
        }
        s.cpuNewer = false;
        return *data;
    }

    // Fills a new surface's texture with the pixel it holds while it has no CPU storage; false
    // when the CPU pixels must be uploaded instead (they exist, or the format has no clear
    // colour that writes exactly those bytes).
    bool ClearToUniformPixel(NullSurface& s, const GlSurfaceData& data)
    {
        if (s.HasStorage() || data.format.format != GL_BGRA || data.format.type != GL_UNSIGNED_INT_8_8_8_8_REV)
            return false;
        // Without a uniform pixel the storage would be made all zero.
        std::array<float, 4> rgba{};
        if (const std::uint8_t* pixel = s.UniformPixel()) {
            // Bytes in memory order B, G, R, A; n / 255 converts back to n exactly.
            rgba = {pixel[2] / 255.0f, pixel[1] / 255.0f, pixel[0] / 255.0f, pixel[3] / 255.0f};
        }
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data.texture, 0);
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_renderStatesValid = false;
        gl.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
        return true;
    }

    // Copies between a multisampled surface's renderbuffer and its texture: `resolve` averages
    // the samples into the texture, otherwise the texture's pixels go to every sample.
    void Blit(const GlSurfaceData& data, bool resolve)
    {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        if (resolve) {
            gl.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, data.multisampled);
            gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data.texture, 0);
        } else {
            gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, data.texture, 0);
            gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, data.multisampled);
        }
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
        // Blits honour the scissor test and the colour mask is the draw state's: both are reset
        // and re-applied at the next draw.
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_renderStatesValid = false;
        gl.BlitFramebuffer(0, 0, data.width, data.height, 0, 0, data.width, data.height, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
    }

    // The texture of a surface, resolved first when it is multisampled.
    GLuint SurfaceTexture(NullSurface& s)
    {
        if (TextureStore* store = s.Owner()) return EnsureTexture(*store).name;
        GlSurfaceData& data = EnsureSurface(s);
        if (data.multisampled && !data.resolved) {
            Blit(data, true);
            data.resolved = true;
        }
        return data.texture;
    }

    void Attach(GLenum framebuffer, GLenum attachment, NullSurface* s)
    {
        if (!s) {
            gl.FramebufferTexture2D(framebuffer, attachment, GL_TEXTURE_2D, 0, 0);
            return;
        }
        if (TextureStore* store = s->Owner()) {
            GlTextureData& t = EnsureTexture(*store);
            const GLenum target =
                t.target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + s->Face() : GL_TEXTURE_2D;
            gl.FramebufferTexture2D(framebuffer, attachment, target, t.name, static_cast<GLint>(s->Level()));
            return;
        }
        GlSurfaceData& d = EnsureSurface(*s);
        if (d.renderbuffer || d.multisampled)
            gl.FramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER,
                                       d.multisampled ? d.multisampled : d.renderbuffer);
        else
            gl.FramebufferTexture2D(framebuffer, attachment, GL_TEXTURE_2D, d.texture, 0);
    }

    void BindReadSurface(NullSurface& s)
    {
        if (!s.Owner()) {
            // Multisampled pixels are read from the resolved copy.
            const GLuint texture = SurfaceTexture(s);
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        } else {
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
            Attach(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, &s);
        }
        gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    }

    void BindTargets(NullDevice& device)
    {
        NullSurface* target = device.RenderTarget(0);
        NullSurface* depth = device.DepthStencil();
        const std::array<std::uint32_t, 2> serials{target ? target->Serial() : 0, depth ? depth->Serial() : 0};
        // Pixels written through the CPU since the last draw are uploaded before drawing over them.
        if (target && target->cpuNewer) SurfaceTexture(*target);
        if (target && target->Owner() && target->Owner()->dirty) EnsureTexture(*target->Owner());
        if (serials == m_boundTargets) return;
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
        Attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        if (depth) {
            GlFormat f;
            GetGlFormat(depth->Desc().Format, f);
            Attach(GL_FRAMEBUFFER, f.internalFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                   depth);
        }
        m_hasStencil = depth && (depth->Desc().Format == D3DFMT_D24S8 || depth->Desc().Format == D3DFMT_D24X4S4 ||
                                 depth->Desc().Format == D3DFMT_D15S1);
        m_boundTargets = serials;
        m_renderStatesValid = false;
    }

    void MarkDrawn(NullSurface* target, NullSurface* depth)
    {
        if (target) {
            target->gpuNewer = true;
            if (!target->Owner()) static_cast<GlSurfaceData*>(target->gpu.get())->resolved = false;
            if (TextureStore* store = target->Owner())
                if (store->Usage() & D3DUSAGE_AUTOGENMIPMAP) static_cast<GlTextureData*>(store->gpu.get())->needMips = true;
        }
        if (depth) depth->gpuNewer = false; // depth never reads back: nothing on the CPU side to refresh
    }

    // The buffer's OpenGL copy, made or refreshed when its CPU copy changed; it is bound to
    // `target` only to upload.
    template <typename Buffer> GLuint EnsureBuffer(Buffer& buffer, GLenum target)
    {
        auto* data = static_cast<GlBufferData*>(buffer.gpu.get());
        const bool fresh = data == nullptr;
        if (fresh) {
            auto created = std::make_unique<GlBufferData>();
            data = created.get();
            data->shared = m_shared;
            gl.GenBuffers(1, &data->name);
            buffer.gpu = std::move(created);
        }
        if (buffer.Dirty() || fresh) {
            BindBuffer(target, buffer.Serial(), data->name);
            const std::size_t size = buffer.Size();
            const std::size_t begin = fresh ? 0 : std::min(buffer.dirtyBegin, size);
            const std::size_t end = fresh ? size : std::min(buffer.dirtyEnd, size);
            const GLenum usage = (buffer.Description().Usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
            if (fresh || buffer.discarded || (begin == 0 && end == size)) {
                // A whole or discarded buffer gets fresh storage: the driver need not wait for draws using the old.
                gl.BufferData(target, static_cast<GLsizeiptr>(size), buffer.Data(), usage);
                stats.bufferBytesUploaded += size;
            } else {
                gl.BufferSubData(target, static_cast<GLintptr>(begin), static_cast<GLsizeiptr>(end - begin),
                                 buffer.Data() + begin);
                stats.bufferBytesUploaded += end - begin;
            }
            ++stats.bufferUploads;
            buffer.ClearDirty();
        }
        return data->name;
    }

    // The array and element bindings are remembered by buffer serial, not OpenGL name: a
    // released buffer's name is handed out again to the next one, and OpenGL has dropped the
    // binding of the deleted buffer, so only the serial tells the two apart.
    void BindBuffer(GLenum target, std::uint32_t serial, GLuint name)
    {
        std::uint32_t& bound = target == GL_ARRAY_BUFFER ? m_boundArrayBuffer : m_boundElementBuffer;
        if (bound == serial) return;
        gl.BindBuffer(target, name);
        bound = serial;
        ++stats.bufferBinds;
    }

    // ---- draw pieces (GlDraw below) ----
    bool Repeat(NullDevice& device, const DrawCall& call, HRESULT& result);
    void ArmRepeat(NullDevice& device, const DrawCall& call, GlProgram& program, const TextureBindings& textures,
                   bool wideIndices);
    static bool IndicesInRange(const NullIndexBuffer& indices, const DrawCall& call, std::uint64_t vertexCount);
    bool Layout(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>*& elements);
    const VertexInputs& LayoutInputs(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements);
    const FixedFunctionKey& FixedKeyOf(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements,
                                       const std::uint8_t* kinds, D3DPRIMITIVETYPE type);
    HRESULT CheckRanges(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements, const DrawCall& call,
                        std::uint64_t vertexCount, const ShaderInputs* inputs);
    struct VertexLimitMemo;
    const VertexLimitMemo& VertexLimit(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements,
                                       const ShaderInputs* inputs);
    void ApplyRenderStates(const NullDeviceState& s);
    void ApplyViewport(const NullDeviceState& s);
    const TextureBindings& Textures(NullDevice& device);
    void BindTextures(NullDevice& device, const TextureBindings& textures, std::size_t count);
    ShaderProgram* ShaderProgramFor(NullDevice& device, const FixedFunctionKey* fixed);
    void UploadShaderUniforms(ShaderProgram& p, const NullDeviceState& s);
    GlProgram* FixedFunctionProgram(const FixedFunctionKey& key);
    GlProgram FixedFunctionUniforms(GLuint name);
    void UploadUniforms(GlProgram& p, const NullDeviceState& s);
    void UploadWorldTransforms(GlProgram& p, const NullDeviceState& s, bool world);
    void UploadViewport(GlProgram& p, const NullDeviceState& s);
    const D3DMATRIX& ViewProjection(const NullDeviceState& s);
    void SetupAttributes(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements,
                         const ShaderInputs* inputs);

    std::shared_ptr<GlShared> m_shared;
    const GlApi& gl;
    // A fixed-function draw that repeats the last one with nothing moved but the world matrix
    // and the range it draws needs none of the lookups, comparisons and bindings of a draw: it
    // sends the transform and draws. What it reads is kept here, in two cache lines, instead
    // of across the device, its state, the resources and the memos: the device's stamps it
    // was made under (everything a draw reads is stamped; a draw that moved anything but the
    // world takes the whole path and makes the block again), and the resources whose CPU
    // copies may change under the same bindings. The bound resources are the device's own
    // references, so they live while the stamps stand still; every other hook of the back
    // end (clears, presents, read-backs) drops the block.
    struct RepeatDraw {
        // First line: what says whether the draw repeats.
        bool valid = false;
        bool indexed = false;
        bool wideIndices = false;
        std::uint8_t bufferCount = 0, storeCount = 0;
        std::uint8_t type = D3DPT_TRIANGLELIST;
        std::uint16_t mode = GL_TRIANGLES;
        GLint transform = -1; // the program's combined transform; -1: it takes UploadUniforms
        std::uint64_t environment = 0, stream = 0, binding = 0, view = 0, projection = 0, viewport = 0;
        // Second line: what a draw of one or two vertex buffers into the same target reads.
        std::uint64_t world = 0;    // the world stamp the combined transform was sent for
        std::uint64_t vertices = 0; // how many vertices from vertex 0 the streams hold
        NullSurface* target = nullptr;
        TextureStore* targetStore = nullptr; // the target's texture, when it is a texture level
        std::array<NullVertexBuffer*, 2> buffers{};
        PFNGLUNIFORMMATRIX4FVPROC uniformMatrix4fv = nullptr;
        PFNGLDRAWARRAYSPROC drawArrays = nullptr;
        // Third line: indexed and textured draws, programs that take UploadUniforms.
        PFNGLDRAWELEMENTSBASEVERTEXPROC drawElementsBaseVertex = nullptr;
        NullIndexBuffer* indices = nullptr;
        GlProgram* program = nullptr;
        std::array<TextureStore*, 4> stores{};
    };
    static_assert(offsetof(RepeatDraw, world) == 64 && offsetof(RepeatDraw, drawElementsBaseVertex) == 128);
    alignas(64) RepeatDraw m_repeat;
    // View × projection × the half-pixel offset, with the stamps it was made under (0: never;
    // stamps are never 0), for the programs that take one matrix.
    struct ViewProjectionMemo {
        D3DMATRIX matrix;
        std::uint64_t view = 0, projection = 0, viewport = 0;
    };
    alignas(64) ViewProjectionMemo m_viewProjection;
    GLuint m_vao = 0, m_drawFbo = 0, m_readFbo = 0, m_resolveFbo = 0, m_frontFbo = 0, m_frontTexture = 0,
           m_gammaTexture = 0;
    std::vector<GLsizei> m_sampleCounts;
    GLuint m_presentProgram = 0, m_currentProgram = 0;
    // The window drawn from the back buffer as it is (0) and through the gamma lookup (1).
    struct WindowProgram {
        GLuint name = 0;
        GLint lastRow = -1;
    };
    std::array<WindowProgram, 2> m_windowPrograms{};
    // The ramp last uploaded, 8 bits an entry, and whether it maps every value to itself; the
    // front copy holds the back buffer's pixels as they are, to be read through `m_frontTable`
    // (the ramp of that present) with an opaque alpha.
    std::array<std::uint8_t, 256 * 3> m_gammaTable{};
    bool m_identityGamma = false;
    bool m_frontAsIs = false, m_frontIdentity = false;
    std::array<std::uint8_t, 256 * 3> m_frontTable{};
    GLsizei m_frontWidth = 0, m_frontHeight = 0;
    D3DGAMMARAMP m_uploadedGamma;
    bool m_gammaValid = false;
    std::array<GLuint, kSamplerCount> m_samplers{};
    std::array<std::array<DWORD, kSamplerStateCount>, kSamplerCount> m_boundSamplerState{};
    struct BoundTexture {
        GLenum target = 0;
        GLuint name = 0;
    };
    std::array<BoundTexture, kSamplerCount> m_boundTextures{};
    GLint m_maxAnisotropy = 1;
    std::array<std::uint32_t, 2> m_boundTargets{};
    bool m_hasStencil = false;
    // Shadow of what was last sent to OpenGL.
    bool m_renderStatesValid = false;
    std::array<DWORD, kRenderStateCount> m_appliedStates{};
    std::uint64_t m_appliedEnvironment = 0;
    bool m_viewportValid = false;
    D3DVIEWPORT9 m_appliedViewport;
    RECT m_appliedScissor{};
    // Vertex setup last specified: the layout (declaration serial or FVF), the shader inputs
    // that placed its elements, and per stream the buffer's serial, offset and stride. Serials
    // are never reused, so a re-created buffer or declaration never matches a stale entry.
    struct AttributeStream {
        std::uint32_t buffer = 0, offset = 0, stride = 0;
        bool operator==(const AttributeStream&) const = default;
    };
    struct AttributeKey {
        std::uint32_t declaration = 0;
        DWORD fvf = 0;
        const ShaderInputs* inputs = nullptr;
        std::uint32_t streams = 0; // the streams the layout names
        std::array<AttributeStream, 16> stream{};
        bool operator==(const AttributeKey&) const = default;
    };
    AttributeKey m_attributeKey;
    bool m_attributesValid = false;
    std::uint64_t m_attributeStreamSerial = 0; // the device's layout and stream stamp the key was made under
    std::uint32_t m_enabledAttributes = 0;
    std::uint32_t m_boundArrayBuffer = 0, m_boundElementBuffer = 0;
    // Fixed-function programs.
    FixedFunctionCache m_cache;
    std::vector<GlProgram> m_programs;
    // The serial of the declaration the current draw reads (0: its FVF), set by Layout.
    std::uint32_t m_drawDeclaration = 0;
    // What the last layout (declaration serial, or FVF) offers the fixed-function stages.
    std::uint32_t m_inputsDeclaration = 0;
    DWORD m_inputsFvf = 0;
    bool m_inputsValid = false;
    VertexInputs m_layoutInputs;
    // The last fixed-function key with what it was made from, and its program (-1: not yet
    // looked up). Every state the key reads is stamped by the environment serial, so while the
    // stamp, the layout, the texture kinds, the point/other primitive choice and the presence
    // of a pixel shader stand still, the key and its program serve again without being made,
    // hashed or compared.
    struct FixedKeyMemo {
        bool valid = false;
        std::uint64_t environment = 0;
        std::uint32_t declaration = 0;
        DWORD fvf = 0;
        bool points = false, pixelShader = false;
        std::array<std::uint8_t, kTextureStageCount> kinds{};
        FixedFunctionKey key{};
        int program = -1;
    };
    FixedKeyMemo m_fixedMemo;
    TextureBindings m_textures;
    // How many vertices, counted from vertex 0, the bound streams hold for every element the
    // draws read (all of them when no element has a stride), with what it was made from: the
    // layout and the stream bindings carry one stamp, the inputs are the program's, and a
    // buffer's size never changes. `refused`: an element the draws read has no buffer or no
    // format, and every draw is refused.
    struct VertexLimitMemo {
        bool valid = false;
        std::uint64_t streamSerial = 0;
        std::uint32_t declaration = 0;
        DWORD fvf = 0;
        const ShaderInputs* inputs = nullptr;
        bool refused = false;
        std::uint64_t vertices = 0;
    };
    VertexLimitMemo m_vertexLimit;
    // Declarations made from FVFs.
    std::unordered_map<DWORD, std::vector<D3DVERTEXELEMENT9>> m_fvfLayouts;
    std::unordered_map<DWORD, UINT> m_fvfStrides;
    DWORD m_lastFvf = 0;
    const std::vector<D3DVERTEXELEMENT9>* m_lastFvfLayout = nullptr;
    std::uint8_t m_clipPlanes = 0;
    // Shader byte code decoded once per device; linked pairs by shaders and draw states.
    d9shader::ShaderCache m_shaderCache;
    std::unordered_map<ShaderProgramKey, ShaderProgram, ShaderProgramKeyHash> m_shaderPrograms;
};

// Direct3D's front faces wind clockwise on screen; the upper-left origin keeps that sense.
constexpr GLenum kDirect3DFrontFace = GL_CW;

bool GlBackend::Layout(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>*& elements)
{
    if (NullDeclaration* declaration = device.OwnDeclaration()) {
        elements = &declaration->Elements();
        m_drawDeclaration = declaration->Serial();
        return true;
    }
    m_drawDeclaration = 0;
    const DWORD fvf = device.State().fvf;
    // Draws come in runs of one FVF: the last one's layout serves without a lookup.
    if (m_lastFvfLayout != nullptr && fvf == m_lastFvf) {
        elements = m_lastFvfLayout;
        return true;
    }
    auto found = m_fvfLayouts.find(fvf);
    if (found == m_fvfLayouts.end()) {
        std::vector<D3DVERTEXELEMENT9> list;
        UINT stride = 0;
        if (!FvfToElements(fvf, list, stride) || list.empty()) return false;
        found = m_fvfLayouts.emplace(fvf, std::move(list)).first;
        m_fvfStrides[fvf] = stride;
    }
    elements = &found->second;
    m_lastFvf = fvf;
    m_lastFvfLayout = elements; // the map's entries stay where they are while it grows
    return true;
}

const VertexInputs& GlBackend::LayoutInputs(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements)
{
    const std::uint32_t declaration = m_drawDeclaration;
    const DWORD fvf = declaration ? 0 : device.State().fvf;
    if (!m_inputsValid || declaration != m_inputsDeclaration || fvf != m_inputsFvf) {
        m_layoutInputs = InputsOf(elements);
        m_inputsDeclaration = declaration;
        m_inputsFvf = fvf;
        m_inputsValid = true;
    }
    return m_layoutInputs;
}

const FixedFunctionKey& GlBackend::FixedKeyOf(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements,
                                              const std::uint8_t* kinds, D3DPRIMITIVETYPE type)
{
    const NullDeviceState& state = device.State();
    const bool points = type == D3DPT_POINTLIST, pixelShader = device.PixelShader() != nullptr;
    const DWORD fvf = m_drawDeclaration ? 0 : state.fvf;
    FixedKeyMemo& memo = m_fixedMemo;
    if (memo.valid && memo.environment == state.environmentSerial && memo.declaration == m_drawDeclaration &&
        memo.fvf == fvf && memo.points == points && memo.pixelShader == pixelShader &&
        std::memcmp(memo.kinds.data(), kinds, kTextureStageCount) == 0)
        return memo.key;
    memo.key = MakeFixedFunctionKey(state, LayoutInputs(device, elements), kinds, type, pixelShader);
    memo.environment = state.environmentSerial;
    memo.declaration = m_drawDeclaration;
    memo.fvf = fvf;
    memo.points = points;
    memo.pixelShader = pixelShader;
    std::memcpy(memo.kinds.data(), kinds, kTextureStageCount);
    memo.program = -1;
    memo.valid = true;
    return memo.key;
}

HRESULT GlBackend::CheckRanges(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements, const DrawCall& call,
                               std::uint64_t vertexCount, const ShaderInputs* inputs)
{
    std::int64_t first = call.startVertex;
    std::uint64_t count = vertexCount;
    if (call.indexed) {
        NullIndexBuffer* indices = device.OwnIndices();
        if (!indices || !IndicesInRange(*indices, call, vertexCount)) return D3DERR_INVALIDCALL;
        first = std::int64_t{call.baseVertex} + call.minIndex;
        count = call.vertexCount;
        if (first < 0) return D3DERR_INVALIDCALL;
    }
    const VertexLimitMemo& limit = VertexLimit(device, elements, inputs);
    if (limit.refused || static_cast<std::uint64_t>(first) + count > limit.vertices) return D3DERR_INVALIDCALL;
    return D3D_OK;
}

// The indices the draw reads lie in the buffer and each names a vertex of the range the draw
// declared.
bool GlBackend::IndicesInRange(const NullIndexBuffer& indices, const DrawCall& call, std::uint64_t vertexCount)
{
    if (call.vertexCount == 0) return false;
    const bool wide = indices.Description().Format == D3DFMT_INDEX32;
    const std::uint64_t size = wide ? 4 : 2;
    if ((std::uint64_t{call.startIndex} + vertexCount) * size > indices.Size()) return false;
    const std::uint8_t* base = indices.Data() + std::uint64_t{call.startIndex} * size;
    const std::uint64_t low = call.minIndex, high = std::uint64_t{call.minIndex} + call.vertexCount;
    if (wide) {
        for (std::uint64_t i = 0; i < vertexCount; ++i) {
            std::uint32_t v;
            std::memcpy(&v, base + i * 4, 4);
            if (v < low || v >= high) return false;
        }
    } else {
        for (std::uint64_t i = 0; i < vertexCount; ++i) {
            std::uint16_t v;
            std::memcpy(&v, base + i * 2, 2);
            if (v < low || v >= high) return false;
        }
    }
    return true;
}

const GlBackend::VertexLimitMemo& GlBackend::VertexLimit(NullDevice& device,
                                                         const std::vector<D3DVERTEXELEMENT9>& elements,
                                                         const ShaderInputs* inputs)
{
    VertexLimitMemo& memo = m_vertexLimit;
    const std::uint64_t streamSerial = device.State().streamSerial;
    const DWORD fvf = m_drawDeclaration ? 0 : device.State().fvf;
    if (memo.valid && memo.streamSerial == streamSerial && memo.declaration == m_drawDeclaration && memo.fvf == fvf &&
        memo.inputs == inputs)
        return memo;
    memo = {true, streamSerial, m_drawDeclaration, fvf, inputs, false, ~std::uint64_t{0}};
    for (const D3DVERTEXELEMENT9& e : elements) {
        if (LocationOf(e, inputs) < 0) continue;
        AttributeFormat format;
        const NullVertexBuffer* buffer = e.Stream < 16 ? device.Stream(e.Stream).own : nullptr;
        if (!buffer || !AttributeFormatOf(e.Type, format)) {
            memo.refused = true;
            return memo;
        }
        // Vertex v is read up to offset + v·stride + element offset + size.
        const NullDevice::StreamBinding& stream = device.Stream(e.Stream);
        const std::uint64_t reach = std::uint64_t{stream.offset} + e.Offset + format.bytes;
        const std::uint64_t size = buffer->Size();
        const std::uint64_t vertices = reach > size      ? 0
                                       : stream.stride == 0 ? ~std::uint64_t{0}
                                                            : (size - reach) / stream.stride + 1;
        memo.vertices = std::min(memo.vertices, vertices);
    }
    return memo;
}

void GlBackend::ApplyRenderStates(const NullDeviceState& s)
{
    const auto& rs = s.renderStates;
    // Render states change only with a new environment stamp: an unchanged stamp skips the
    // comparison of the whole table.
    if (m_renderStatesValid && s.environmentSerial == m_appliedEnvironment) return;
    m_appliedEnvironment = s.environmentSerial;
    if (m_renderStatesValid && rs == m_appliedStates) return;
    const bool depth = m_boundTargets[1] != 0;
    if (rs[D3DRS_ZENABLE] && depth)
        gl.Enable(GL_DEPTH_TEST);
    else
        gl.Disable(GL_DEPTH_TEST);
    gl.DepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    gl.DepthMask(rs[D3DRS_ZWRITEENABLE] && depth ? GL_TRUE : GL_FALSE);
    if (rs[D3DRS_STENCILENABLE] && m_hasStencil) {
        gl.Enable(GL_STENCIL_TEST);
        const GLint ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
        const GLuint mask = rs[D3DRS_STENCILMASK];
        gl.StencilFuncSeparate(GL_FRONT, CompareFunc(rs[D3DRS_STENCILFUNC]), ref, mask);
        gl.StencilOpSeparate(GL_FRONT, StencilOp(rs[D3DRS_STENCILFAIL]), StencilOp(rs[D3DRS_STENCILZFAIL]),
                             StencilOp(rs[D3DRS_STENCILPASS]));
        const bool twoSided = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
        gl.StencilFuncSeparate(GL_BACK, CompareFunc(rs[twoSided ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref,
                               mask);
        gl.StencilOpSeparate(GL_BACK, StencilOp(rs[twoSided ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                             StencilOp(rs[twoSided ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                             StencilOp(rs[twoSided ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
        gl.StencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        gl.Disable(GL_STENCIL_TEST);
    }
    gl.FrontFace(kDirect3DFrontFace);
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        break;
    default: gl.Disable(GL_CULL_FACE); break;
    }
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        gl.Enable(GL_BLEND);
        DWORD src = rs[D3DRS_SRCBLEND], dst = rs[D3DRS_DESTBLEND];
        if (src == D3DBLEND_BOTHSRCALPHA) src = D3DBLEND_SRCALPHA, dst = D3DBLEND_INVSRCALPHA;
        if (src == D3DBLEND_BOTHINVSRCALPHA) src = D3DBLEND_INVSRCALPHA, dst = D3DBLEND_SRCALPHA;
        gl.BlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(src), BlendFactor(dst));
        gl.BlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
        const auto c = ColourOf(rs[D3DRS_BLENDFACTOR]);
        gl.BlendColor(c[0], c[1], c[2], c[3]);
    } else {
        gl.Disable(GL_BLEND);
    }
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    gl.ColorMask(mask & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE, mask & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE,
                 mask & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE, mask & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE);
    gl.PolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                      : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                                : GL_FILL);
    const float bias = std::bit_cast<float>(rs[D3DRS_DEPTHBIAS]);
    const float slope = std::bit_cast<float>(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
    if (bias != 0.0f || slope != 0.0f) {
        // Direct3D's bias is in depth units; OpenGL's in steps of a 24-bit buffer.
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(slope, bias * 16777215.0f);
    } else {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
    }
    if (rs[D3DRS_SCISSORTESTENABLE])
        gl.Enable(GL_SCISSOR_TEST);
    else
        gl.Disable(GL_SCISSOR_TEST);
    // Multisampled targets only: without samples OpenGL ignores it.
    if (rs[D3DRS_MULTISAMPLEANTIALIAS])
        gl.Enable(GL_MULTISAMPLE);
    else
        gl.Disable(GL_MULTISAMPLE);
    m_appliedStates = rs;
    m_renderStatesValid = true;
    m_viewportValid = false; // the scissor rectangle follows the scissor test
}

void GlBackend::ApplyViewport(const NullDeviceState& s)
{
    if (m_viewportValid && s.viewport == m_appliedViewport && s.scissor.left == m_appliedScissor.left &&
        s.scissor.top == m_appliedScissor.top && s.scissor.right == m_appliedScissor.right &&
        s.scissor.bottom == m_appliedScissor.bottom)
        return;
    const D3DVIEWPORT9& v = s.viewport;
    gl.Viewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                static_cast<GLsizei>(v.Height));
    gl.DepthRange(v.MinZ, v.MaxZ);
    const RECT& r = s.scissor;
    gl.Scissor(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
    m_appliedViewport = v;
    m_appliedScissor = r;
    m_viewportValid = true;
}

// A bound texture stays the same object while its serial does (the device holds it), so its
// store and kind are looked up once per binding, not per draw.
const GlBackend::TextureBindings& GlBackend::Textures(NullDevice& device)
{
    TextureBindings& t = m_textures;
    const auto& serials = device.State().textures;
    std::array<std::uint32_t, kSamplerCount> bound;
    std::copy_n(serials.begin(), kSamplerCount, bound.begin());
    if (t.valid && SameBytes(t.serials, bound)) return t;
    t.valid = true;
    t.stages = 0;
    for (std::size_t stage = 0; stage < kSamplerCount; ++stage) {
        t.serials[stage] = serials[stage];
        IDirect3DBaseTexture9* texture = device.Texture(stage);
        TextureStore* store = texture ? StoreOf(texture) : nullptr;
        t.stores[stage] = store;
        t.kinds[stage] = !store ? 0 : texture->GetType() == D3DRTYPE_CUBETEXTURE ? 2 : 1;
        if (store) t.stages |= 1u << stage;
    }
    return t;
}

void GlBackend::BindTextures(NullDevice& device, const TextureBindings& textures, std::size_t count)
{
    const NullDeviceState& state = device.State();
    const std::uint32_t stages = textures.stages & ((1u << count) - 1);
    for (std::uint32_t left = stages; left != 0; left &= left - 1) {
        const auto stage = static_cast<std::size_t>(std::countr_zero(left));
        GlTextureData& data = EnsureTexture(*textures.stores[stage]);
        BoundTexture& bound = m_boundTextures[stage];
        if (bound.name != data.name || bound.target != data.target || data.needMips) {
            gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
            gl.BindTexture(data.target, data.name);
            if (data.needMips) {
                gl.GenerateMipmap(data.target);
                data.needMips = false;
            }
            bound = {data.target, data.name};
        }
        const auto& ss = state.samplerStates[stage];
        if (ss == m_boundSamplerState[stage]) continue;
        const GLuint sampler = m_samplers[stage];
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(ss[D3DSAMP_ADDRESSU]));
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(ss[D3DSAMP_ADDRESSV]));
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(ss[D3DSAMP_ADDRESSW]));
        const bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        const bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
        if (ss[D3DSAMP_MIPFILTER] == D3DTEXF_POINT)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (ss[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR)
            minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
        gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(ss[D3DSAMP_MIPMAPLODBIAS]));
        gl.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(ss[D3DSAMP_MAXMIPLEVEL]));
        if (gl.anisotropic) {
            const bool anisotropic =
                ss[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || ss[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            const DWORD wanted = anisotropic ? std::max<DWORD>(1, ss[D3DSAMP_MAXANISOTROPY]) : 1;
            gl.SamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY,
                                 static_cast<float>(std::min<DWORD>(wanted, static_cast<DWORD>(m_maxAnisotropy))));
        }
        const auto border = ColourOf(ss[D3DSAMP_BORDERCOLOR]);
        gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border.data());
        gl.BindSampler(static_cast<GLuint>(stage), sampler);
        m_boundSamplerState[stage] = ss;
    }
}

// Where a program's fixed-function uniforms are (-1 for those it lacks); its samplers are
// bound to their stages' units.
GlProgram GlBackend::FixedFunctionUniforms(GLuint name)
{
    GlProgram p;
    p.name = name;
    auto at = [&](const char* uniform) { return gl.GetUniformLocation(name, uniform); };
    p.world = at("uWorld");
    p.worldView = at("uWorldView");
    p.worldViewProj = at("uWorldViewProj");
    p.proj = at("uProj");
    p.normalMatrix = at("uNormalMatrix");
    p.viewport = at("uViewport");
    p.halfPixel = at("uHalfPixel");
    p.texMatrix = at("uTexMatrix");
    p.matDiffuse = at("uMatDiffuse");
    p.matAmbient = at("uMatAmbient");
    p.matSpecular = at("uMatSpecular");
    p.matEmissive = at("uMatEmissive");
    p.matPower = at("uMatPower");
    p.globalAmbient = at("uGlobalAmbient");
    p.lightDiffuse = at("uLightDiffuse");
    p.lightSpecular = at("uLightSpecular");
    p.lightAmbient = at("uLightAmbient");
    p.lightPosition = at("uLightPosition");
    p.lightDirection = at("uLightDirection");
    p.lightAtten = at("uLightAtten");
    p.lightSpot = at("uLightSpot");
    p.fog = at("uFog");
    p.clipPlanes = at("uClipPlanes");
    p.point = at("uPoint");
    p.pointScale = at("uPointScale");
    p.tFactor = at("uTFactor");
    p.constant = at("uConstant");
    p.alphaRef = at("uAlphaRef");
    p.fogColor = at("uFogColor");
    gl.UseProgram(name);
    m_currentProgram = name;
    for (int s = 0; s < 8; ++s) {
        const std::string sampler = "uSampler" + std::to_string(s);
        const GLint location = at(sampler.c_str());
        if (location >= 0) gl.Uniform1i(location, s);
    }
    return p;
}

GlProgram* GlBackend::FixedFunctionProgram(const FixedFunctionKey& key)
{
    // The key of the memo: its program once looked up is kept beside it.
    const bool memoKey = &key == &m_fixedMemo.key;
    if (memoKey && m_fixedMemo.program >= 0) return &m_programs[static_cast<std::size_t>(m_fixedMemo.program)];
    const int found = m_cache.Find(key);
    if (found >= 0) {
        if (memoKey) m_fixedMemo.program = found;
        return &m_programs[static_cast<std::size_t>(found)];
    }
    const GlslPair glsl = GenerateFixedFunctionGlsl(key);
    std::string error;
    const GLuint name = CompileProgram(gl, glsl.vertex, glsl.fragment, &error);
    if (!name) {
        std::fprintf(stderr, "fixed-function program failed: %s\n", error.c_str());
        return nullptr;
    }
    ++stats.programsCompiled;
    m_programs.push_back(FixedFunctionUniforms(name));
    m_cache.Insert(key, static_cast<int>(m_programs.size() - 1));
    if (memoKey) m_fixedMemo.program = static_cast<int>(m_programs.size() - 1);
    return &m_programs.back();
}

void GlBackend::UploadUniforms(GlProgram& p, const NullDeviceState& s)
{
    // The device stamps each group when a setter changes it: a draw sends only the uniforms of
    // the groups that changed since this program last received them. A draw that only moves
    // the world matrix sends the world and what follows from it (world-view, normal matrix).
    const bool worldChanged = p.worldSerial != s.worldSerial;
    const bool viewChanged = p.viewSerial != s.viewSerial;
    if (p.worldViewProj >= 0) {
        // A program that needs nothing in camera space takes the whole transform in one matrix.
        if (worldChanged || viewChanged || p.projectionSerial != s.projectionSerial ||
            p.viewportSerial != s.viewportSerial) {
            p.worldSerial = s.worldSerial;
            p.viewSerial = s.viewSerial;
            p.projectionSerial = s.projectionSerial;
            p.viewportSerial = s.viewportSerial;
            const D3DMATRIX worldViewProj = Multiply(s.world, ViewProjection(s));
            gl.UniformMatrix4fv(p.worldViewProj, 1, GL_FALSE, &worldViewProj.m[0][0]);
        }
    } else if (worldChanged || viewChanged) {
        p.worldSerial = s.worldSerial;
        p.viewSerial = s.viewSerial;
        UploadWorldTransforms(p, s, worldChanged);
    }
    if (p.worldViewProj < 0 && p.projectionSerial != s.projectionSerial) {
        p.projectionSerial = s.projectionSerial;
        gl.UniformMatrix4fv(p.proj, 1, GL_FALSE, &s.projection.m[0][0]);
    }
    if (p.worldViewProj < 0 && p.viewportSerial != s.viewportSerial) {
        p.viewportSerial = s.viewportSerial;
        UploadViewport(p, s);
    }
    if (p.environmentSerial == s.environmentSerial && p.environmentViewSerial == s.viewSerial &&
        p.environmentViewportSerial == s.viewportSerial)
        return;
    p.environmentSerial = s.environmentSerial;
    p.environmentViewSerial = s.viewSerial;
    p.environmentViewportSerial = s.viewportSerial;
    const auto& rs = s.renderStates;
    auto f = [&rs](D3DRENDERSTATETYPE state) { return std::bit_cast<float>(rs[state]); };
    const float viewportHeight = static_cast<float>(std::max<DWORD>(1, s.viewport.Height));
    gl.UniformMatrix4fv(p.texMatrix, 8, GL_FALSE, &s.textureTransforms[0].m[0][0]);
    gl.Uniform4fv(p.matDiffuse, 1, &s.material.Diffuse.r);
    gl.Uniform4fv(p.matAmbient, 1, &s.material.Ambient.r);
    gl.Uniform4fv(p.matSpecular, 1, &s.material.Specular.r);
    gl.Uniform4fv(p.matEmissive, 1, &s.material.Emissive.r);
    gl.Uniform1f(p.matPower, s.material.Power);
    gl.Uniform4fv(p.globalAmbient, 1, ColourOf(rs[D3DRS_AMBIENT]).data());
    if (p.lightDiffuse >= 0) {
        float diffuse[32] = {}, specular[32] = {}, ambient[32] = {}, position[32] = {}, direction[32] = {},
              atten[32] = {}, spot[32] = {};
        std::size_t n = 0;
        for (std::size_t i = 0; i < s.lights.size() && n < 8; ++i) {
            if (!s.lightEnabled[i]) continue;
            const D3DLIGHT9& l = s.lights[i];
            std::memcpy(diffuse + n * 4, &l.Diffuse, 16);
            std::memcpy(specular + n * 4, &l.Specular, 16);
            std::memcpy(ambient + n * 4, &l.Ambient, 16);
            const auto pos = TransformPoint(l.Position, s.view, 1.0f);
            auto dir = TransformPoint(l.Direction, s.view, 0.0f);
            const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
            if (length > 0.0f)
                for (int k = 0; k < 3; ++k)
                    dir[static_cast<std::size_t>(k)] /= length;
            const float p4[4] = {pos[0], pos[1], pos[2], l.Range > 0.0f ? l.Range : 3.4e38f};
            const float d4[4] = {dir[0], dir[1], dir[2], l.Falloff};
            const float a4[4] = {l.Attenuation0, l.Attenuation1, l.Attenuation2, 0.0f};
            const float s4[4] = {std::cos(l.Theta / 2.0f), std::cos(l.Phi / 2.0f), l.Falloff, 0.0f};
            std::memcpy(position + n * 4, p4, 16);
            std::memcpy(direction + n * 4, d4, 16);
            std::memcpy(atten + n * 4, a4, 16);
            std::memcpy(spot + n * 4, s4, 16);
            ++n;
        }
        gl.Uniform4fv(p.lightDiffuse, 8, diffuse);
        gl.Uniform4fv(p.lightSpecular, 8, specular);
        gl.Uniform4fv(p.lightAmbient, 8, ambient);
        gl.Uniform4fv(p.lightPosition, 8, position);
        gl.Uniform4fv(p.lightDirection, 8, direction);
        gl.Uniform4fv(p.lightAtten, 8, atten);
        gl.Uniform4fv(p.lightSpot, 8, spot);
    }
    const float fog[4] = {f(D3DRS_FOGSTART), f(D3DRS_FOGEND), f(D3DRS_FOGDENSITY), 0.0f};
    gl.Uniform4fv(p.fog, 1, fog);
    gl.Uniform4fv(p.fogColor, 1, ColourOf(rs[D3DRS_FOGCOLOR]).data());
    gl.Uniform4fv(p.clipPlanes, 4, s.clipPlanes[0].data());
    const float point[4] = {f(D3DRS_POINTSIZE), f(D3DRS_POINTSIZE_MIN), std::min(f(D3DRS_POINTSIZE_MAX), 256.0f), 0.0f};
    gl.Uniform4fv(p.point, 1, point);
    const float scale[4] = {f(D3DRS_POINTSCALE_A), f(D3DRS_POINTSCALE_B), f(D3DRS_POINTSCALE_C), viewportHeight};
    gl.Uniform4fv(p.pointScale, 1, scale);
    gl.Uniform4fv(p.tFactor, 1, ColourOf(rs[D3DRS_TEXTUREFACTOR]).data());
    float constants[32] = {};
    for (std::size_t stage = 0; stage < 8; ++stage) {
        const auto c = ColourOf(s.stageStates[stage][32]); // D3DTSS_CONSTANT
        std::memcpy(constants + stage * 4, c.data(), 16);
    }
    gl.Uniform4fv(p.constant, 8, constants);
    gl.Uniform1f(p.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
}

// `fixed`: the state of the fixed-function half when only one shader is set.
ShaderProgram* GlBackend::ShaderProgramFor(NullDevice& device, const FixedFunctionKey* fixed)
{
    auto entryOf = [](IUnknown9* shader) -> d9shader::CachedShader* {
        auto* tag = dynamic_cast<SerialTag*>(shader);
        auto* data = tag ? dynamic_cast<GlShaderData*>(tag->gpu.get()) : nullptr;
        return data ? data->entry.get() : nullptr;
    };
    d9shader::CachedShader* vs = entryOf(device.VertexShader());
    d9shader::CachedShader* ps = entryOf(device.PixelShader());
    if ((!vs && !ps) || ((!vs || !ps) && !fixed)) return nullptr;
    const auto& rs = device.State().renderStates;
    ShaderProgramKey key;
    key.vertex = vs;
    key.pixel = ps;
    if (!vs || !ps) key.fixed = *fixed;
    if (vs) key.clipPlanes = static_cast<std::uint8_t>(rs[D3DRS_CLIPPLANEENABLE] & 0x3F);
    if (ps && rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] >= D3DCMP_NEVER && rs[D3DRS_ALPHAFUNC] < D3DCMP_ALWAYS)
        key.alphaFunc = static_cast<std::uint8_t>(rs[D3DRS_ALPHAFUNC]);
    if (ps && ps->decoded.major < 2) {
        // Pixel shader 1.x declares no samplers: their types are the bound textures'.
        for (std::size_t stage = 0; stage < 6; ++stage) {
            IDirect3DBaseTexture9* texture = device.Texture(stage);
            const D3DRESOURCETYPE type = texture ? texture->GetType() : D3DRTYPE_TEXTURE;
            const std::uint32_t t = type == D3DRTYPE_CUBETEXTURE ? 2 : type == D3DRTYPE_VOLUMETEXTURE ? 3 : 1;
            key.samplerTypes |= t << (stage * 2);
        }
    }
    auto found = m_shaderPrograms.find(key);
    if (found != m_shaderPrograms.end()) return found->second.name ? &found->second : nullptr;
    ShaderProgram& p = m_shaderPrograms[key];
    // The pixel shader first: the vertex shader writes every varying it reads, matched by
    // semantic (name), so that any pair links.
    std::string error;
    std::vector<d9shader::ShaderSemantic> linked;
    GlslPair fixedGlsl;
    if (!vs || !ps) fixedGlsl = GenerateFixedFunctionGlsl(key.fixed, vs != nullptr);
    if (ps) {
        p.pixel = d9shader::ShaderCache::Translation(*ps, PixelOptions(key.alphaFunc, key.samplerTypes), &error);
        if (p.pixel)
            for (const d9shader::ShaderInput& in : p.pixel->inputs)
                linked.push_back(in.semantic);
    } else {
        // The fixed-function stages read both colours, the fog factor and every coordinate set.
        linked = {{d9shader::kUsageColor, 0}, {d9shader::kUsageColor, 1}, {d9shader::kUsageFog, 0}};
        for (std::uint8_t set = 0; set < 8; ++set)
            linked.push_back({d9shader::kUsageTexcoord, set});
    }
    if (vs && (p.pixel || !ps))
        p.vertex = d9shader::ShaderCache::Translation(*vs, VertexOptions(key.clipPlanes, std::move(linked)), &error);
    const bool translated = (p.vertex || !vs) && (p.pixel || !ps);
    if (!translated || !(p.name = CompileProgram(gl, p.vertex ? p.vertex->glsl : fixedGlsl.vertex,
                                                 p.pixel ? p.pixel->glsl : fixedGlsl.fragment, &error))) {
        std::fprintf(stderr, "shader pair not drawn: %s\n", error.c_str());
        p.name = 0;
        return nullptr;
    }
    ++stats.shaderProgramsLinked;
    if (!vs || !ps) p.fixed = FixedFunctionUniforms(p.name);
    auto at = [&](const std::string& uniform) {
        return uniform.empty() ? -1 : gl.GetUniformLocation(p.name, uniform.c_str());
    };
    gl.UseProgram(p.name);
    m_currentProgram = p.name;
    if (p.vertex) {
        p.vsConstF = at(p.vertex->floatConstants);
        p.vsConstCount = static_cast<GLsizei>(std::min<std::uint32_t>(p.vertex->floatConstantCount, 256));
        p.vsConstI = at(p.vertex->intConstants);
        p.posFixup = p.vertex->usesPositionFixup ? at("d3d_posFixup") : -1;
        p.clipPlanes = key.clipPlanes ? at("d3d_clipPlane") : -1;
        for (const d9shader::ShaderSampler& sampler : p.vertex->samplers)
            if (const GLint location = at(sampler.name); location >= 0)
                gl.Uniform1i(location, kVertexSamplerUnit + static_cast<GLint>(sampler.stage));
    }
    if (p.pixel) {
        p.psConstF = at(p.pixel->floatConstants);
        p.psConstCount = static_cast<GLsizei>(std::min<std::uint32_t>(p.pixel->floatConstantCount, 224));
        p.alphaRef = key.alphaFunc ? at("d3d_alphaRef") : -1;
        if (p.pixel->usesBumpEnvironment) {
            p.bumpEnv = at("ps_bumpEnv");
            p.bumpLuminance = at("ps_bumpLuminance");
        }
        for (const d9shader::ShaderSampler& sampler : p.pixel->samplers)
            if (const GLint location = at(sampler.name); location >= 0)
                gl.Uniform1i(location, static_cast<GLint>(sampler.stage));
        // Fragment coordinates already count rows from the top (upper-left origin); Direct3D's
        // pixel centres are whole numbers.
        if (p.pixel->usesPixelPosition)
            if (const GLint location = at("d3d_vPosFixup"); location >= 0) gl.Uniform2f(location, 1.0f, -0.5f);
    }
    return &p;
}

void GlBackend::UploadShaderUniforms(ShaderProgram& p, const NullDeviceState& s)
{
    // Constants are re-sent only when they changed since this program last received them.
    auto sendFloats = [&](GLint location, GLsizei count, const std::vector<float>& source, std::vector<float>& sent) {
        if (location < 0 || count <= 0) return;
        const std::size_t n = static_cast<std::size_t>(count) * 4;
        if (sent.size() == n && std::memcmp(sent.data(), source.data(), n * sizeof(float)) == 0) return;
        sent.assign(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(n));
        gl.Uniform4fv(location, count, source.data());
    };
    sendFloats(p.vsConstF, p.vsConstCount, s.vertexConstantsF, p.sentVsF);
    sendFloats(p.psConstF, p.psConstCount, s.pixelConstantsF, p.sentPsF);
    if (p.vsConstI >= 0 && p.sentVsI != s.vertexConstantsI) {
        p.sentVsI = s.vertexConstantsI;
        gl.Uniform4iv(p.vsConstI, 16, s.vertexConstantsI.data());
    }
    if (p.posFixup >= 0) {
        const auto half = HalfPixel(s.viewport);
        const std::array<float, 4> fixup{1.0f, 1.0f, half[0], half[1]};
        if (fixup != p.sentFixup) {
            gl.Uniform4fv(p.posFixup, 1, fixup.data());
            p.sentFixup = fixup;
        }
    }
    // Shader clip planes are in clip space, as the application gave them.
    if (p.clipPlanes >= 0) gl.Uniform4fv(p.clipPlanes, 6, s.clipPlanes[0].data());
    if (p.alphaRef >= 0) gl.Uniform1f(p.alphaRef, static_cast<float>(s.renderStates[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    if (p.bumpEnv >= 0) {
        float matrices[24], luminance[12];
        for (std::size_t stage = 0; stage < 6; ++stage) {
            const auto& ts = s.stageStates[stage];
            for (std::size_t k = 0; k < 4; ++k)
                matrices[stage * 4 + k] = std::bit_cast<float>(ts[D3DTSS_BUMPENVMAT00 + k]);
            luminance[stage * 2] = std::bit_cast<float>(ts[D3DTSS_BUMPENVLSCALE]);
            luminance[stage * 2 + 1] = std::bit_cast<float>(ts[D3DTSS_BUMPENVLSCALE + 1]);
        }
        gl.Uniform4fv(p.bumpEnv, 6, matrices);
        if (p.bumpLuminance >= 0) gl.Uniform2fv(p.bumpLuminance, 6, luminance);
    }
}

void GlBackend::UploadWorldTransforms(GlProgram& p, const NullDeviceState& s, bool world)
{
    // A program whose shader does not read a matrix (the world one without clip planes, the
    // normal one without normals) has no location for it, and is sent nothing.
    const D3DMATRIX worldView = Multiply(s.world, s.view);
    if (world && p.world >= 0) gl.UniformMatrix4fv(p.world, 1, GL_FALSE, &s.world.m[0][0]);
    if (p.worldView >= 0) gl.UniformMatrix4fv(p.worldView, 1, GL_FALSE, &worldView.m[0][0]);
    if (p.normalMatrix >= 0) {
        const D3DMATRIX normal = NormalMatrix(worldView);
        gl.UniformMatrix4fv(p.normalMatrix, 1, GL_FALSE, &normal.m[0][0]);
    }
}

const D3DMATRIX& GlBackend::ViewProjection(const NullDeviceState& s)
{
    ViewProjectionMemo& memo = m_viewProjection;
    if (memo.view == s.viewSerial && memo.projection == s.projectionSerial && memo.viewport == s.viewportSerial)
        return memo.matrix;
    memo.view = s.viewSerial;
    memo.projection = s.projectionSerial;
    memo.viewport = s.viewportSerial;
    memo.matrix = Multiply(s.view, s.projection);
    // The half-pixel offset every other program adds to x and y times w, as a matrix applied last.
    const auto half = HalfPixel(s.viewport);
    for (auto& row : memo.matrix.m) {
        row[0] += row[3] * half[0];
        row[1] += row[3] * half[1];
    }
    return memo.matrix;
}

void GlBackend::UploadViewport(GlProgram& p, const NullDeviceState& s)
{
    const D3DVIEWPORT9& v = s.viewport;
    const float viewport[4] = {static_cast<float>(v.X), static_cast<float>(v.Y),
                               static_cast<float>(std::max<DWORD>(1, v.Width)),
                               static_cast<float>(std::max<DWORD>(1, v.Height))};
    gl.Uniform4fv(p.viewport, 1, viewport);
    gl.Uniform4fv(p.halfPixel, 1, HalfPixel(v).data());
}

void GlBackend::SetupAttributes(NullDevice& device, const std::vector<D3DVERTEXELEMENT9>& elements,
                                const ShaderInputs* inputs)
{
    // Nothing the attributes are made from moved since they were last specified (the layout
    // and the stream bindings carry one stamp, the inputs are the program's): only the
    // buffers' own changes remain to upload.
    const std::uint64_t streamSerial = device.State().streamSerial;
    if (m_attributesValid && m_attributeStreamSerial == streamSerial && m_attributeKey.inputs == inputs) {
        for (std::uint32_t streams = m_attributeKey.streams; streams != 0; streams &= streams - 1)
            if (NullVertexBuffer* buffer = device.Stream(static_cast<std::size_t>(std::countr_zero(streams))).own)
                EnsureBuffer(*buffer, GL_ARRAY_BUFFER);
        return;
    }
    m_attributeStreamSerial = streamSerial;
    AttributeKey key;
    const bool declaration = m_drawDeclaration != 0;
    if (declaration)
        key.declaration = m_drawDeclaration;
    else
        key.fvf = device.State().fvf;
    key.inputs = inputs;
    for (const D3DVERTEXELEMENT9& e : elements)
        if (e.Stream < 16) key.streams |= 1u << e.Stream;
    std::array<NullVertexBuffer*, 16> buffers{};
    const UINT* fvfStride = nullptr;
    for (std::uint32_t stream = 0; stream < 16; ++stream) {
        if (!(key.streams & (1u << stream))) continue;
        const NullDevice::StreamBinding& binding = device.Stream(stream);
        // A stream whose elements the draw does not read may have no buffer (the range check
        // passed it over): nothing is read from it.
        NullVertexBuffer* buffer = binding.own;
        if (!buffer) continue;
        EnsureBuffer(*buffer, GL_ARRAY_BUFFER);
        buffers[stream] = buffer;
        UINT stride = binding.stride;
        if (!stride && !declaration) {
            if (!fvfStride) fvfStride = &m_fvfStrides[key.fvf];
            stride = *fvfStride;
        }
        key.stream[stream] = {buffer->Serial(), binding.offset, stride};
    }
    if (m_attributesValid && key == m_attributeKey) return;
    std::uint32_t enabled = 0;
    for (const D3DVERTEXELEMENT9& e : elements) {
        const int location = LocationOf(e, inputs);
        AttributeFormat format;
        if (location < 0 || e.Stream >= 16 || !buffers[e.Stream] || !AttributeFormatOf(e.Type, format)) continue;
        const AttributeStream& stream = key.stream[e.Stream];
        NullVertexBuffer& buffer = *buffers[e.Stream];
        BindBuffer(GL_ARRAY_BUFFER, stream.buffer, static_cast<GlBufferData*>(buffer.gpu.get())->name);
        gl.VertexAttribPointer(static_cast<GLuint>(location), format.size, format.type, format.normalized,
                               static_cast<GLsizei>(stream.stride),
                               reinterpret_cast<const void*>(static_cast<std::uintptr_t>(stream.offset + e.Offset)));
        ++stats.attributeCalls;
        enabled |= 1u << location;
    }
    for (GLuint i = 0; i < kAttrCount; ++i) {
        const bool want = (enabled >> i) & 1, have = (m_enabledAttributes >> i) & 1;
        if (want && !have) gl.EnableVertexAttribArray(i);
        if (!want && have) gl.DisableVertexAttribArray(i);
        if (want != have) ++stats.attributeCalls;
    }
    m_enabledAttributes = enabled;
    m_attributeKey = key;
    m_attributesValid = true;
}

HRESULT GlBackend::Draw(NullDevice& device, const DrawCall& call)
{
    if (call.primitiveCount == 0) return D3D_OK;
    if (HRESULT repeated; Repeat(device, call, repeated)) return repeated;
    m_repeat.valid = false;
    const std::vector<D3DVERTEXELEMENT9>* elements = nullptr;
    if (!Layout(device, elements)) return D3DERR_INVALIDCALL;
    const std::uint64_t vertexCount = VertexCountOf(call.type, call.primitiveCount);
    const bool shaders = device.VertexShader() || device.PixelShader();
    const NullDeviceState& state = device.State();
    const TextureBindings& textures = Textures(device);
    const std::uint8_t* kinds = textures.kinds.data();
    // A shader pairs with the fixed-function half of the other stage when it is alone.
    static const FixedFunctionKey kNoFixedHalf{};
    const bool fixedHalf = !device.VertexShader() || !device.PixelShader();
    const FixedFunctionKey& fixedKey = fixedHalf ? FixedKeyOf(device, *elements, kinds, call.type) : kNoFixedHalf;
    ShaderProgram* shaderProgram = nullptr;
    if (shaders) {
        shaderProgram = ShaderProgramFor(device, &fixedKey);
        if (!shaderProgram) return D3D_OK; // the pair cannot be drawn: reported once, nothing drawn
    }
    const ShaderInputs* inputs = shaderProgram && shaderProgram->vertex ? &shaderProgram->vertex->inputs : nullptr;
    const HRESULT hr = CheckRanges(device, *elements, call, vertexCount, inputs);
    if (FAILED(hr)) return hr;
    // BindTargets binds the draw framebuffer whenever its attachments change; every other
    // binding of it (present, blits) clears the record of the attachments or puts it back.
    BindTargets(device);
    ApplyRenderStates(state);
    ApplyViewport(state);
    BindTextures(device, textures, device.PixelShader() ? kSamplerCount : 8);
    GlProgram* program = nullptr;
    GLuint programName = 0;
    std::uint8_t clipPlanes = 0;
    if (shaderProgram) {
        programName = shaderProgram->name;
        clipPlanes = shaderProgram->vertex ? static_cast<std::uint8_t>(state.renderStates[D3DRS_CLIPPLANEENABLE] & 0x3F)
                                           : fixedKey.clipPlanes;
    } else {
        program = FixedFunctionProgram(fixedKey);
        if (!program) return D3DERR_INVALIDCALL;
        programName = program->name;
        clipPlanes = fixedKey.clipPlanes;
    }
    if (programName != m_currentProgram) {
        gl.UseProgram(programName);
        m_currentProgram = programName;
    }
    if (clipPlanes != m_clipPlanes) {
        for (GLenum i = 0; i < 6; ++i)
            (clipPlanes >> i) & 1 ? gl.Enable(GL_CLIP_DISTANCE0 + i) : gl.Disable(GL_CLIP_DISTANCE0 + i);
        m_clipPlanes = clipPlanes;
    }
    if (shaderProgram) {
        if (!shaderProgram->vertex || !shaderProgram->pixel) UploadUniforms(shaderProgram->fixed, state);
        UploadShaderUniforms(*shaderProgram, state);
    } else {
        UploadUniforms(*program, state);
    }
    SetupAttributes(device, *elements, inputs);
    const GLenum mode = PrimitiveMode(call.type);
    bool wide = false;
    if (call.indexed) {
        NullIndexBuffer* indices = device.OwnIndices();
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->Serial(), EnsureBuffer(*indices, GL_ELEMENT_ARRAY_BUFFER));
        wide = indices->Description().Format == D3DFMT_INDEX32;
        gl.DrawElementsBaseVertex(
            mode, static_cast<GLsizei>(vertexCount), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(call.startIndex) * (wide ? 4u : 2u)),
            call.baseVertex);
    } else {
        gl.DrawArrays(mode, static_cast<GLint>(call.startVertex), static_cast<GLsizei>(vertexCount));
    }
    ++stats.draws;
    MarkDrawn(device.RenderTarget(0), device.DepthStencil());
    if (program) ArmRepeat(device, call, *program, textures, wide);
    return D3D_OK;
}

bool GlBackend::Repeat(NullDevice& device, const DrawCall& call, HRESULT& result)
{
    RepeatDraw& r = m_repeat;
    const NullDeviceState& s = device.State();
    if (!r.valid || static_cast<std::uint8_t>(call.type) != r.type || call.indexed != r.indexed ||
        s.environmentSerial != r.environment || s.streamSerial != r.stream || s.bindingSerial != r.binding ||
        s.viewSerial != r.view || s.projectionSerial != r.projection || s.viewportSerial != r.viewport)
        return false;
    // CPU writes under the same bindings are uploaded by the whole path.
    for (std::uint8_t i = 0; i < r.bufferCount; ++i)
        if (r.buffers[i]->Dirty()) return false;
    for (std::uint8_t i = 0; i < r.storeCount; ++i)
        if (r.stores[i]->dirty) return false;
    if (r.target->cpuNewer || (r.targetStore && r.targetStore->dirty)) return false;
    if (r.indexed && r.indices->Dirty()) return false;
    const std::uint64_t vertexCount = VertexCountOf(call.type, call.primitiveCount);
    std::int64_t first = call.startVertex;
    std::uint64_t count = vertexCount;
    if (call.indexed) {
        first = std::int64_t{call.baseVertex} + call.minIndex;
        count = call.vertexCount;
        if (!IndicesInRange(*r.indices, call, vertexCount) || first < 0) {
            result = D3DERR_INVALIDCALL;
            return true;
        }
    }
    if (static_cast<std::uint64_t>(first) + count > r.vertices) {
        result = D3DERR_INVALIDCALL;
        return true;
    }
    if (r.transform < 0) {
        UploadUniforms(*r.program, s);
    } else if (s.worldSerial != r.world) {
        // The program's own record keeps the stamp it last saw: it differs from the state's
        // from now on, so the whole path sends the transform again.
        r.world = s.worldSerial;
        const D3DMATRIX worldViewProj = Multiply(s.world, m_viewProjection.matrix);
        r.uniformMatrix4fv(r.transform, 1, GL_FALSE, &worldViewProj.m[0][0]);
    }
    if (call.indexed)
        r.drawElementsBaseVertex(
            r.mode, static_cast<GLsizei>(vertexCount), r.wideIndices ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(call.startIndex) * (r.wideIndices ? 4u : 2u)),
            call.baseVertex);
    else
        r.drawArrays(r.mode, static_cast<GLint>(call.startVertex), static_cast<GLsizei>(vertexCount));
    ++stats.draws;
    ++stats.repeatedDraws;
    result = D3D_OK;
    return true;
}

void GlBackend::ArmRepeat(NullDevice& device, const DrawCall& call, GlProgram& program, const TextureBindings& textures,
                          bool wideIndices)
{
    RepeatDraw& r = m_repeat;
    const NullDeviceState& s = device.State();
    r.bufferCount = 0;
    for (std::uint32_t streams = m_attributeKey.streams; streams != 0; streams &= streams - 1) {
        NullVertexBuffer* buffer = device.Stream(static_cast<std::size_t>(std::countr_zero(streams))).own;
        if (!buffer) continue;
        if (r.bufferCount == r.buffers.size()) return;
        r.buffers[r.bufferCount++] = buffer;
    }
    r.storeCount = 0;
    for (std::uint32_t left = textures.stages & 0xFF; left != 0; left &= left - 1) {
        TextureStore* store = textures.stores[static_cast<std::size_t>(std::countr_zero(left))];
        // Mipmaps made on the GPU are remade before sampling by the whole path.
        if (r.storeCount == r.stores.size() || (store->Usage() & D3DUSAGE_AUTOGENMIPMAP)) return;
        r.stores[r.storeCount++] = store;
    }
    r.target = device.RenderTarget(0);
    r.targetStore = r.target->Owner();
    r.indexed = call.indexed;
    r.indices = call.indexed ? device.OwnIndices() : nullptr;
    r.wideIndices = wideIndices;
    r.type = static_cast<std::uint8_t>(call.type);
    r.mode = static_cast<std::uint16_t>(PrimitiveMode(call.type));
    r.environment = s.environmentSerial;
    r.stream = s.streamSerial;
    r.binding = s.bindingSerial;
    r.view = s.viewSerial;
    r.projection = s.projectionSerial;
    r.viewport = s.viewportSerial;
    r.world = s.worldSerial;
    r.vertices = m_vertexLimit.vertices;
    r.program = &program;
    r.transform = program.worldViewProj;
    if (r.transform >= 0) ViewProjection(s);
    r.uniformMatrix4fv = gl.UniformMatrix4fv;
    r.drawArrays = gl.DrawArrays;
    r.drawElementsBaseVertex = gl.DrawElementsBaseVertex;
    r.valid = true;
}

// ---- the runtime --------------------------------------------------------------------------

void CopyName(char* out, std::size_t size, const char* text)
{
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = '\0';
}

// The adapter as the driver and the window layer describe it.
std::shared_ptr<NullConfig> MakeGlConfig(const GlApi& gl, const GlRuntimeConfig& runtime)
{
    auto config = std::make_shared<NullConfig>(DefaultNullConfig());
    NullAdapter& adapter = config->adapters.front();
    CopyName(adapter.identifier.Driver, sizeof adapter.identifier.Driver, "qorin-gl");
    CopyName(adapter.identifier.Description, sizeof adapter.identifier.Description,
             reinterpret_cast<const char*>(gl.GetString(GL_RENDERER)));
    adapter.identifier.VendorId = 0;
    adapter.identifier.DeviceId = 0;
    D3DCAPS9& caps = adapter.caps;
    GLint maxTexture = 0;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    caps.MaxTextureWidth = caps.MaxTextureHeight = std::min<DWORD>(8192, static_cast<DWORD>(std::max(maxTexture, 1)));
    caps.TextureCaps = D3DPTEXTURECAPS_CUBEMAP;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 4;
    caps.NumSimultaneousRTs = 1;
    caps.MaxPointSize = 256.0f;
    if (!gl.anisotropic) {
        caps.MaxAnisotropy = 1;
        caps.TextureFilterCaps &= ~(D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC);
    }
    // Shader model 3 through the translator; bump mapping only through pixel shaders (the
    // fixed-function stages pass their first argument for it).
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps.TextureOpCaps &= ~D3DTEXOPCAPS_BUMPENVMAP;
    // Display facts from the window layer; a display that reports nothing usable (SDL's
    // offscreen driver reports one 0×0 mode) keeps the default desktop.
    WindowSystem& windows = GetWindowSystem();
    DisplayModeInfo desktop;
    if (windows.HasDisplay() && windows.GetDesktopMode(0, desktop) && desktop.width > 0 && desktop.height > 0) {
        const D3DFORMAT format = desktop.bitsPerPixel >= 24 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5;
        adapter.desktopMode = {desktop.width, desktop.height, desktop.refreshRate, format};
        std::vector<D3DDISPLAYMODE> modes;
        for (const DisplayModeInfo& m : windows.GetDisplayModes(0))
            if (m.width > 0 && m.height > 0)
                modes.push_back({m.width, m.height, m.refreshRate, m.bitsPerPixel >= 24 ? D3DFMT_X8R8G8B8 : D3DFMT_R5G6B5});
        if (!modes.empty()) adapter.modes = std::move(modes);
    }
    config->textureFormats.erase(std::remove_if(config->textureFormats.begin(), config->textureFormats.end(),
                                                [](D3DFORMAT f) {
                                                    GlFormat g;
                                                    return !GetGlFormat(f, g);
                                                }),
                                 config->textureFormats.end());
    config->surfaceFormats = config->textureFormats;
    config->renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
    // Multisampling as the driver has it: one quality level for each power-of-two count, and
    // NONMASKABLE with one level per count.
    config->multiSampleQualities = {};
    config->multiSampleQualities[D3DMULTISAMPLE_NONE] = 1;
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const std::vector<GLsizei> counts = SampleCounts(maxSamples);
    for (GLsizei n : counts)
        config->multiSampleQualities[static_cast<std::size_t>(n)] = 1;
    config->multiSampleQualities[D3DMULTISAMPLE_NONMASKABLE] = static_cast<DWORD>(counts.size());
    config->availableTextureMemory = static_cast<UINT>(std::min<std::uint64_t>(runtime.textureMemoryBytes, 0xFFFFFFFFu));
    config->recordCalls = false;
    return config;
}

struct GlModuleSlot {
    std::shared_ptr<GlContext> context;
    GlRuntimeConfig config;
    bool forWindows = false;
};
GlModuleSlot g_module;

IDirect3D9* ModuleDirect3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    if (g_module.forWindows) return CreateGlDirect3D9ForWindows(g_module.config);
    return g_module.context ? CreateGlDirect3D9(g_module.context, g_module.config) : nullptr;
}

} // namespace

namespace {

// Loads the entry points of a current context; null when the context is unfit.
std::shared_ptr<GlShared> Prepare(std::shared_ptr<GlContext> context, std::string* error)
{
    if (!context) {
        if (error) *error = "no OpenGL context";
        return nullptr;
    }
    auto shared = std::make_shared<GlShared>();
    shared->context = std::move(context);
    if (!shared->context->MakeCurrent()) {
        if (error) *error = "the OpenGL context cannot be made current";
        return nullptr;
    }
    if (!shared->gl.Load(*shared->context, error)) return nullptr;
    return shared;
}

std::shared_ptr<DeviceCore> MakeCore(const std::shared_ptr<GlShared>& shared, const NullConfig* config,
                                     const D3DPRESENT_PARAMETERS& params)
{
    auto backend = std::make_shared<GlBackend>(shared);
    std::string failure;
    if (!backend->Init(&failure)) {
        std::fprintf(stderr, "OpenGL device: %s\n", failure.c_str());
        return nullptr;
    }
    shared->context->SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    auto core = std::make_shared<DeviceCore>();
    core->config = config;
    core->faults = &backend->noFaults;
    core->record = false;
    core->backend = backend;
    return core;
}

} // namespace

IDirect3D9* CreateGlDirect3D9(std::shared_ptr<GlContext> context, const GlRuntimeConfig& runtime, std::string* error)
{
    std::shared_ptr<GlShared> shared = Prepare(std::move(context), error);
    if (!shared) return nullptr;
    std::shared_ptr<NullConfig> config = MakeGlConfig(shared->gl, runtime);
    return new NullDirect3D(config, [shared, config](const D3DPRESENT_PARAMETERS& params, HWND) {
        return MakeCore(shared, config.get(), params);
    });
}

IDirect3D9* CreateGlDirect3D9ForWindows(const GlRuntimeConfig& runtime, std::string* error)
{
    // The adapter's facts come from a hidden probe context; each device draws with a context
    // of its own on its window.
    std::shared_ptr<GlShared> probe = Prepare(CreateHiddenGlContext(16, 16, error), error);
    if (!probe) return nullptr;
    std::shared_ptr<NullConfig> config = MakeGlConfig(probe->gl, runtime);
    probe.reset();
    return new NullDirect3D(config, [config](const D3DPRESENT_PARAMETERS& params,
                                             HWND window) -> std::shared_ptr<DeviceCore> {
        std::string failure;
        std::shared_ptr<GlShared> shared = Prepare(GetWindowSystem().CreateGlContext(window), &failure);
        if (!shared) {
            std::fprintf(stderr, "OpenGL device on window %u: %s\n", window, failure.c_str());
            return nullptr;
        }
        return MakeCore(shared, config.get(), params);
    });
}

bool RegisterGlD3D9Module(std::shared_ptr<GlContext> context, const GlRuntimeConfig& config, std::string* error)
{
    if (!context) {
        if (error) *error = "no OpenGL context";
        return false;
    }
    IDirect3D9* probe = CreateGlDirect3D9(context, config, error);
    if (!probe) return false;
    probe->Release();
    if (!RegisterModule({"d3d9.dll", {ModuleExport("Direct3DCreate9", &ModuleDirect3DCreate9)}})) {
        if (error) *error = "d3d9.dll is already registered";
        return false;
    }
    g_module = {std::move(context), config, false};
    return true;
}

bool RegisterGlD3D9ModuleForWindows(const GlRuntimeConfig& config, std::string* error)
{
    IDirect3D9* probe = CreateGlDirect3D9ForWindows(config, error);
    if (!probe) return false;
    probe->Release();
    if (!RegisterModule({"d3d9.dll", {ModuleExport("Direct3DCreate9", &ModuleDirect3DCreate9)}})) {
        if (error) *error = "d3d9.dll is already registered";
        return false;
    }
    g_module = {nullptr, config, true};
    return true;
}

const GlDeviceStats* GetGlDeviceStats(IDirect3DDevice9* device)
{
    auto* d = dynamic_cast<NullDevice*>(device);
    if (!d) return nullptr;
    auto* backend = dynamic_cast<GlBackend*>(d->Core().backend.get());
    return backend ? &backend->stats : nullptr;
}

} // namespace platform::d9gl
