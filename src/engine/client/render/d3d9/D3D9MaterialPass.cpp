// RenderDeviceD3D9's material pass: shaders and their constants or the fixed pipeline, then
// blend, alpha, depth and cull states and the textures of every stage.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "engine/client/render/d3d9/D3D9Shader.h"
#include "engine/client/render/d3d9/D3D9Textures.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9x/D3DX9.h"

using namespace platform::d9;

namespace d3d9materialpass_detail {

// Copies sixteen floats in their stored order, without transposing, so m must point at a full 4x4
// matrix.
D3DMATRIX ToD3D(const float* m)
{
    D3DMATRIX out;
    std::memcpy(out.m, m, sizeof(out.m));
    return out;
}

const RenderMatrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Packs red, green, blue, alpha floats as 0xAARRGGBB, dropping fractions: {1, 0.5, 0, 1} gives
// 0xFFFF7F00, as 127.5 becomes 127. The cast passes through a signed integer because converting a
// negative float directly to unsigned is undefined.
std::uint32_t PackColour(const std::array<float, 4>& c)
{
    const auto channel = [](float v) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(v * 255.0f)) & 0xFF;
    };
    return (channel(c[3]) << 24) | (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
}

// Row-major product a * b. With Direct3D's row vectors this applies a first and b second.
RenderMatrix Multiply(const RenderMatrix& a, const RenderMatrix& b)
{
    RenderMatrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<std::size_t>(i * 4 + k)] * b[static_cast<std::size_t>(k * 4 + j)];
            r[static_cast<std::size_t>(i * 4 + j)] = sum;
        }
    return r;
}

// Uploads a shader's device constants: integers one by one as loop vectors, floats gathered
// into the scratch array and sent as one span from the lowest to the highest register used.
template <typename SendF, typename SendI>
void UploadDeviceConstants(const std::vector<D3D9DeviceConstant>& table, std::vector<float>& scratch, SendF sendF,
                           SendI sendI)
{
    // These start values make low greater than high, so a table without usable float entries sends
    // nothing at the end.
    std::uint32_t low = UINT32_MAX, high = 0;
    // Walks backwards, so where two entries cover the same register the one earlier in the table
    // is written last and wins.
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (it->source == nullptr) continue;
        if (it->integer) {
            std::int32_t value = 0;
            std::memcpy(&value, it->source, sizeof(value));
            // An integer register drives a shader loop as count, start and step: value rounds,
            // counting from 0 by 1.
            const int loop[4] = {value, 0, 1, 0};
            sendI(it->firstRegister, loop, it->registerCount);
            continue;
        }
        // The sum is 64-bit so that a huge register number cannot wrap past the size test. An
        // entry at register 10 with 4 registers ends at 14 and needs 56 floats of scratch; one
        // that does not fit is skipped.
        const std::uint64_t end = static_cast<std::uint64_t>(it->firstRegister) + it->registerCount;
        if (end * 4 > scratch.size()) continue;
        std::memcpy(scratch.data() + it->firstRegister * 4, it->source, it->registerCount * 4 * sizeof(float));
        low = std::min(low, it->firstRegister);
        high = std::max<std::uint32_t>(high, static_cast<std::uint32_t>(end));
    }
    // Entries at register 4 (one register) and 10 (two registers) give low 4 and high 12, so one
    // call sends eight registers. Registers 5 to 9 go along with whatever the scratch array holds
    // there.
    if (low < high) sendF(low, scratch.data() + low * 4, high - low);
}

// Projection, view and world, each only when it changed.
void SendChangedTransforms(IDirect3DDevice9* device, RenderStateRecord& state)
{
    if (device == nullptr) return;
    static const D3DTRANSFORMSTATETYPE kStates[3] = {D3DTS_PROJECTION, D3DTS_VIEW, D3DTS_WORLD};
    // Slots of sourceTransforms: 0 is world, 1 is view, 2 is projection.
    static const int kIndex[3] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        const auto index = static_cast<std::size_t>(kIndex[i]);
        if (!state.transformChanged[index]) continue;
        const D3DMATRIX matrix = ToD3D(state.sourceTransforms[index].m.data());
        device->SetTransform(kStates[i], &matrix);
        // Cleared only after the matrix was sent. The early return for a null device leaves the
        // flags set, so the change still goes out later.
        state.transformChanged[index] = false;
    }
}

// What the state cache binds of a stage's texture, null when it cannot. Every texture of
// this device is a D3D9Texture, whose exact type is one comparison away; the cast across the
// hierarchy searched it (and compared the types' names) for every stage of every pass.
D3D9BindableTexture* BindableTextureOf(TexturePort* texture)
{
    if (texture == nullptr) return nullptr;
    if (typeid(*texture) == typeid(D3D9Texture)) return static_cast<D3D9Texture*>(texture);
    return dynamic_cast<D3D9BindableTexture*>(texture);
}

} // namespace d3d9materialpass_detail

using namespace d3d9materialpass_detail;

// Returns the quaternion {w, x, y, z} that turns unit vector a onto unit vector b. With c = 1 +
// cos(angle), w is the cosine of half the angle and the cross product is scaled to match. Turning
// (1,0,0) onto (0,1,0) gives c = 1, w = 0.707 and z = 0.707, a quarter turn about z.
std::array<float, 4> ShortestArcRotation(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + 1.0f;
    if (c >= 0.0002f) {
        const float w = std::sqrt(c / 2.0f);
        const float k = 1.0f / (2.0f * w);
        return {w, (a[1] * b[2] - a[2] * b[1]) * k, (a[2] * b[0] - a[0] * b[2]) * k, (a[0] * b[1] - a[1] * b[0]) * k};
    }
    // The vectors are nearly opposite here: the cross product vanishes and k would blow up. Any
    // half turn about an axis perpendicular to a will do, so w is 0 and the axis is built from two
    // components of a. Choosing a component below 0.6 keeps s at 0.8 or more; if x and y are both
    // at least 0.6, z is small enough for the last case.
    if (std::fabs(a[0]) < 0.6f) {
        const float s = std::sqrt(1.0f - a[0] * a[0]);
        return {0.0f, 0.0f, a[2] / s, -a[1] / s};
    }
    if (std::fabs(a[1]) < 0.6f) {
        const float s = std::sqrt(1.0f - a[1] * a[1]);
        return {0.0f, -a[2] / s, 0.0f, a[0] / s};
    }
    const float s = std::sqrt(1.0f - a[2] * a[2]);
    return {0.0f, a[1] / s, -a[0] / s, 0.0f};
}

// Gauss-Jordan elimination on the 4x8 matrix [m | identity], in double precision. When the left
// half has become the identity, the right half is the inverse. The input is copied before out is
// written, so both may be the same matrix. A singular matrix gives the identity and false.
bool InvertMatrix(const RenderMatrix& m, RenderMatrix& out)
{
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c)
            a[r][c] = c < 4 ? m[static_cast<std::size_t>(r * 4 + c)] : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        // Takes the row with the largest value in this column, so a zero on the diagonal of an
        // invertible matrix does not stop the elimination and rounding errors stay small.
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-12) {
            out = kIdentity;
            return false;
        }
        for (int c = 0; c < 8; ++c)
            std::swap(a[col][c], a[pivot][c]);
        const double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] *= inv;
        // Clears the column in the rows above as well as below, so no back substitution is needed
        // afterwards.
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            for (int c = 0; c < 8; ++c)
                a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[static_cast<std::size_t>(r * 4 + c)] = static_cast<float>(a[r][c + 4]);
    return true;
}

// Sets fog, lighting, transforms and clip planes for a pass without a vertex shader. The flags are
// those ApplyMaterialPass derives from the layer: 0 turns lighting on and 7 asks for fog, which
// also needs IsFogEnabled.
void RenderDeviceD3D9::ApplyFixedFunctionLighting(const FixedFunctionFlags& flags)
{
    D3D9StateCache& c = m_stateCache;
    const std::uint8_t fog = IsFogEnabled() ? flags[7] : 0;
    c.SetFogEnable(fog);
    if (fog != 0) c.SetFog(m_fixed.fogColour, m_fixed.fogStart, m_fixed.fogEnd);
    c.SetLighting(flags[0]);
    if (flags[0] != 0) {
        D3DMATERIAL9 material;
        const auto colour = [](const std::array<float, 4>& v) { return D3DCOLORVALUE{v[0], v[1], v[2], v[3]}; };
        material.Diffuse = material.Ambient = colour(m_material.diffuseColor);
        material.Specular = colour(m_material.specularColor);
        material.Emissive = colour(m_fixed.emissive);
        material.Power = m_material.specularPower;
        c.SetMaterial(material);
        c.SetMaterialSources(flags[3] ? 1 : 0, flags[4] ? 1 : 0, flags[5] ? 1 : 0);
        c.SetSpecularFromVertex(flags[6] != 0);
        // Only the upper end is clamped: ambient light of {0.5, 2, 0} becomes 0xFF7FFF00.
        const auto channel = [](float v) { return static_cast<std::uint32_t>(std::min(v, 1.0f) * 255.0f) & 0xFF; };
        const auto& a = m_material.ambientLight;
        c.SetAmbient(0xFF000000u | (channel(a[0]) << 16) | (channel(a[1]) << 8) | channel(a[2]));
        const auto& lights = m_state.fixedFunctionLights;
        // Lights are sent only in a lit pass. A change made while unlit passes are drawn keeps its
        // flag and goes out with the next lit one.
        if (m_state.fixedFunctionLightsChanged && m_device != nullptr) {
            const std::uint32_t m =
                std::min<std::uint32_t>(static_cast<std::uint32_t>(lights.size()), m_features.activeLights);
            for (std::uint32_t i = 0; i < m; ++i) {
                c.SetLightEnable(i, true);
                m_device->SetLight(i, &lights[i]);
            }
            // Turns off lights left from a longer list: with 4 used before and 2 now, lights 0 and
            // 1 are set and 2 and 3 are disabled.
            for (std::uint32_t i = m; i < m_fixed.usedLights; ++i)
                c.SetLightEnable(i, false);
            m_fixed.usedLights = m;
            m_state.fixedFunctionLightsChanged = false;
        }
    }
    SendChangedTransforms(m_device, m_state);
    SetClipPlaneMode(m_clipPlaneCount != 0 ? 1 : 0);
}

// Sets the texture factor for passes without a pixel shader. Flag 3 takes priority and selects the
// diffuse colour, then flag 1 the extra colour; with neither, a lit pass uses the specular colour
// and an unlit one the diffuse.
void RenderDeviceD3D9::ApplyFixedFunctionColourSources(const FixedFunctionFlags& flags)
{
    if (flags[6] != 0) m_stateCache.SetSpecularEnable(flags[2]);
    std::uint32_t factor = 0;
    if (flags[3] != 0)
        factor = PackColour(m_material.diffuseColor);
    else if (flags[1] != 0)
        factor = PackColour(m_material.extraColor);
    else
        factor = PackColour(flags[0] != 0 ? m_material.specularColor : m_material.diffuseColor);
    m_stateCache.SetTextureFactor(factor);
}

// Sends current values for the program of the last ApplyMaterialPass, so changed transforms reach
// the device without applying the pass again. Material constants are not repeated.
// m_currentProgram is a plain pointer, so that program must live until another pass replaces it.
void RenderDeviceD3D9::CommitVertexConstants()
{
    if (m_device == nullptr) return;
    const auto* vertex =
        m_currentProgram != nullptr ? dynamic_cast<const D3D9Shader*>(m_currentProgram->vertex) : nullptr;
    if (vertex == nullptr) {
        SendChangedTransforms(m_device, m_state);
        return;
    }
    UploadDeviceConstants(
        vertex->GetDeviceConstants(), m_scratch,
        [&](UINT r, const float* d, UINT n) { m_device->SetVertexShaderConstantF(r, d, n); },
        [&](UINT r, const int* d, UINT n) { m_device->SetVertexShaderConstantI(r, d, n); });
}

// Returns false without a device or when a stage's texture cannot be bound. In the texture case
// the shaders and states set before it stay on the device, so a failed pass is partly applied.
bool RenderDeviceD3D9::ApplyMaterialPass(const MaterialDrawState* instance, const MaterialLayer& layer,
                                         const std::array<float, 4>& tint, const std::array<float, 3>& ambientOffset,
                                         bool flagF, double time)
{
    if (m_device == nullptr) return false;
    D3D9StateCache& c = m_stateCache;
    MaterialPassOutputs out;
    // Has to run first: the alpha reference, depth and cull settings below are read from out. Bit
    // 8 of the colour write mask is the alpha channel.
    ApplyMaterialConstants(instance, layer, tint, ambientOffset, flagF, time, (c.GetColorWriteMask() & 8) != 0, out);
    const std::uint32_t blendStages = std::min<std::uint32_t>(m_features.textureBlendStages, 8);
    // Stages beyond what the device can blend are dropped: ten stages on a device with four give n
    // = 4, and the limit never exceeds 8.
    const std::uint32_t n = std::min<std::uint32_t>(static_cast<std::uint32_t>(layer.stages.size()), blendStages);
    FixedFunctionFlags ff{};
    ff[0] = (layer.flags & 0x2) != 0;
    ff[1] = (layer.flags & 0x4) != 0;
    // Specular needs its own layer flag, lighting, and a specularState of at least 0.5.
    ff[2] = (layer.flags & 0x8) != 0 && (layer.flags & 0x2) != 0 && m_fixed.specularState >= 0.5f;
    ff[3] = (layer.flags & 0x20) != 0;
    ff[4] = (layer.flags & 0x200) != 0;
    ff[5] = (layer.flags & 0x1000) != 0;
    ff[6] = (layer.flags & 0x40) != 0;
    ff[7] = (layer.flags & 0x10) != 0;

    const ShaderProgram* program = instance != nullptr ? instance->program : nullptr;
    m_currentProgram = program;
    auto* vertex = program != nullptr ? dynamic_cast<D3D9Shader*>(program->vertex) : nullptr;
    auto* pixel = program != nullptr ? dynamic_cast<D3D9Shader*>(program->pixel) : nullptr;
    const auto uploadMaterial = [&](const D3D9Shader& shader, bool vertexStage) {
        const auto& table = shader.GetMaterialConstants();
        for (auto it = table.rbegin(); it != table.rend(); ++it) {
            const float* value =
                instance != nullptr && instance->property ? instance->property(it->property, time) : nullptr;
            // A property without a value leaves the register as it is.
            if (value == nullptr || it->registerCount == 0) continue;
            // A table that gives the value more registers must not read past its one register.
            if (vertexStage)
                m_device->SetVertexShaderConstantF(it->firstRegister, value, 1);
            else
                m_device->SetPixelShaderConstantF(it->firstRegister, value, 1);
        }
    };

    if (vertex != nullptr) {
        IDirect3DVertexShader9* shader = vertex->GetVertexShader();
        if (shader != m_cachedVertexShader) {
            m_device->SetVertexShader(shader);
            m_cachedVertexShader = shader;
        }
        UploadDeviceConstants(
            vertex->GetDeviceConstants(), m_scratch,
            [&](UINT r, const float* d, UINT k) { m_device->SetVertexShaderConstantF(r, d, k); },
            [&](UINT r, const int* d, UINT k) { m_device->SetVertexShaderConstantI(r, d, k); });
        // Must follow the device constants: their single span also covers the registers between
        // its entries and would overwrite material values sent earlier.
        uploadMaterial(*vertex, true);
        c.SetFogEnable(0);
        // Resets every blend stage, not only the n in use, because an earlier fixed-pipeline pass
        // may have left generated coordinates or a texture transform on any of them.
        for (std::uint32_t stage = blendStages; stage-- > 0;) {
            c.SetTexCoordIndex(stage, stage);
            c.SetTextureTransformFlags(stage, 0);
        }
        SetClipPlaneMode(m_clipPlaneCount != 0 ? 2 : 0);
    } else {
        // Skips the call when no shader is set, unless the state cache is forcing everything to be
        // sent again.
        if (m_cachedVertexShader != nullptr || c.IsForced()) m_device->SetVertexShader(nullptr);
        m_cachedVertexShader = nullptr;
        ApplyFixedFunctionLighting(ff);
        for (std::uint32_t stage = n; stage-- > 0;) {
            const MaterialStage& s = layer.stages[stage];
            // The second byte of the word is the mode and the other bits are the coordinate index.
            // 0x0501 means mode 5 and index 1, which becomes 0x30001, coordinates generated from
            // the reflection vector.
            const std::uint32_t mode = (s.texCoordWord >> 8) & 0xFF;
            std::uint32_t index = s.texCoordWord & ~0xFF00u;
            static const std::uint32_t kGeneration[9] = {0,       0x30000, 0x10000, 0x20000, 0x40000,
                                                         0x30000, 0x30000, 0x10000, 0x20000};
            if (mode < 9) index |= kGeneration[mode];
            RenderMatrix matrix = kIdentity;
            // Mode 0 sends a matrix only if an animation touches the stage. Several animations for
            // one stage work on the same matrix in list order.
            bool send = mode != 0;
            if (mode <= 4) {
                for (const MaterialTransform& a : layer.textureAnimations)
                    if (a.index == stage && a.apply) {
                        a.apply(matrix, time);
                        send = true;
                    }
            } else {
                RenderMatrix view = m_state.sourceTransforms[1].m;
                // Modes 5 to 7 generate reflection vectors or normals. These are directions, so
                // the camera's position is removed before inverting; mode 8 generates positions
                // and keeps it.
                if (mode == 5 || mode == 7 || mode == 6) view[12] = view[13] = view[14] = 0.0f;
                RenderMatrix inverse;
                // A view that cannot be inverted leaves the identity here, so the result needs no
                // check.
                InvertMatrix(view, inverse);
                if (mode == 6) {
                    matrix = kIdentity;
                    const auto& lights = m_state.fixedFunctionLights;
                    // Without a directional light in slot 0, mode 6 keeps the identity matrix.
                    if (!lights.empty() && lights[0].Type == D3DLIGHT_DIRECTIONAL) {
                        const D3DVECTOR& dir = lights[0].Direction;
                        std::array<float, 3> d{-dir.x, -0.4f * dir.y, dir.z};
                        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                        // A zero direction is not divided. ShortestArcRotation then returns a zero
                        // axis, and the matrix below comes out as the identity.
                        if (length > 1e-6f)
                            for (float& v : d)
                                v /= length;
                        const auto q = ShortestArcRotation({0, 0, -1}, d);
                        const float w = q[0], x = q[1], y = q[2], z = q[3];
                        // The quaternion as a matrix for row vectors, which is the transpose of
                        // the column-vector form.
                        const RenderMatrix rotation{1 - 2 * (y * y + z * z),
                                                    2 * (x * y + w * z),
                                                    2 * (x * z - w * y),
                                                    0,
                                                    2 * (x * y - w * z),
                                                    1 - 2 * (x * x + z * z),
                                                    2 * (y * z + w * x),
                                                    0,
                                                    2 * (x * z + w * y),
                                                    2 * (y * z - w * x),
                                                    1 - 2 * (x * x + y * y),
                                                    0,
                                                    0,
                                                    0,
                                                    0,
                                                    1};
                        // The inverse view takes the generated vector from camera space to world
                        // space first; the light's rotation then applies there.
                        matrix = Multiply(inverse, rotation);
                    }
                } else {
                    matrix = inverse;
                }
            }
            // Zero switches the stage's transform off, so a matrix left by an earlier pass has no
            // effect.
            std::uint32_t transformFlags = 0;
            if (send) {
                const D3DMATRIX d3d = ToD3D(matrix.data());
                m_device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + stage), &d3d);
                // A projected stage has its coordinates divided by the third one, turning (u, v,
                // q) into (u/q, v/q).
                transformFlags = s.projected ? (D3DTTFF_COUNT3 | D3DTTFF_PROJECTED) : D3DTTFF_COUNT3;
            }
            c.SetTexCoordIndex(stage, index);
            c.SetTextureTransformFlags(stage, transformFlags);
        }
    }

    const float reference = m_material.alphaTestThreshold;
    if (pixel != nullptr && (m_features.pixelShaderLevel == 1 || m_features.pixelShaderLevel == 2)) {
        c.SetAlphaTest(0);
    } else {
        // A negative threshold turns the test off. Otherwise the reference is rounded, so 0.5
        // gives 128, or is 0 when out.alphaTest is 0.
        c.SetAlphaTest(reference >= 0.0f ? 1 : 0);
        c.SetAlphaFunc(5);
        c.SetAlphaRef(out.alphaTest != 0 ? static_cast<std::uint32_t>(std::lround(reference * 255.0f)) : 0);
    }
    if (m_blendOverride == 1)
        c.SetBlend(2, 2, 1);
    else if (m_blendOverride == 2)
        c.SetBlend(11, 6, 1);
    else
        c.SetBlend(layer.sourceBlend, layer.destinationBlend, layer.blendOperation);
    // Override 1 forces depth writes off and 2 forces them on; any other value leaves the choice
    // to the pass.
    c.SetDepthWrite(m_depthWriteOverride == 1 ? 0 : m_depthWriteOverride == 2 ? 1 : out.depthWrite);
    c.SetDepthFunc(out.depthFunction);
    c.SetCullMode(out.cullMode);

    // Without a pixel shader each stage samples its own sampler: one map for every pass, not a
    // list grown anew by each.
    static const std::vector<std::int32_t> identity{0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<std::int32_t>* map = nullptr;
    if (pixel != nullptr) {
        IDirect3DPixelShader9* shader = pixel->GetPixelShader();
        if (shader != m_cachedPixelShader) {
            m_device->SetPixelShader(shader);
            m_cachedPixelShader = shader;
        }
        // The second function is empty, so integer constants never reach a pixel shader.
        UploadDeviceConstants(
            pixel->GetDeviceConstants(), m_scratch,
            [&](UINT r, const float* d, UINT k) { m_device->SetPixelShaderConstantF(r, d, k); },
            [](UINT, const int*, UINT) {});
        uploadMaterial(*pixel, false);
        c.SetSpecularEnable(0);
        // Must come after ApplyFixedFunctionLighting, which may have turned fog on for a pass that
        // has a pixel shader but no vertex shader.
        c.SetFogEnable(0);
        map = &pixel->GetMaterialSamplerMap();
    } else {
        if (m_cachedPixelShader != nullptr || c.IsForced()) m_device->SetPixelShader(nullptr);
        m_cachedPixelShader = nullptr;
        ApplyFixedFunctionColourSources(ff);
        for (std::uint32_t stage = n; stage-- > 0;) {
            const MaterialStage& s = layer.stages[stage];
            c.SetColorStage(stage, s.colourOp, s.colourArg1, s.colourArg2);
            c.SetAlphaStage(stage, s.alphaOp, s.alphaArg1, s.alphaArg2);
        }
        // Disables the stage after the last one in use, which ends the blending chain there.
        // Otherwise stages of a longer earlier pass would still blend in.
        if (n < blendStages) {
            c.SetColorStage(n, 1, 2, 1);
            c.SetAlphaStage(n, 1, 2, 1);
        }
        map = &identity;
    }
    // Binds textures through the map from stage to sampler. With n = 3 and the map {1, -1, 0},
    // stage 2 goes to sampler 0, stage 1 is skipped and stage 0 goes to sampler 1.
    for (std::uint32_t stage = std::min<std::uint32_t>(n, static_cast<std::uint32_t>(map->size())); stage-- > 0;) {
        const std::int32_t sampler = (*map)[stage];
        if (sampler < 0) continue;
        const MaterialStage& s = layer.stages[stage];
        TexturePort* texture = ResolveMaterialTexture(s);
        D3D9BindableTexture* bindable = BindableTextureOf(texture);
        // A stage without a texture is allowed and passes null on; a texture that exists but
        // cannot be bound fails the pass.
        if (texture != nullptr && bindable == nullptr) return false;
        if (!c.SetTexture(static_cast<std::uint32_t>(sampler), bindable)) return false;
        c.SetSamplerAddress(static_cast<std::uint32_t>(sampler), s.addressU, s.addressV);
        c.SetSamplerFilter(static_cast<std::uint32_t>(sampler), s.minFilter, s.magFilter, s.mipFilter);
        c.SetSamplerAnisotropy(static_cast<std::uint32_t>(sampler),
                               s.maxAnisotropy != 0 ? s.maxAnisotropy : m_anisotropy);
    }
    return true;
}

// Occluders and query geometry draw depth only: no pixel shader, whatever the pass set.
void RenderDeviceD3D9::BeginOcclusionDraw(bool secondary, std::uint32_t unused)
{
    RenderDevice::BeginOcclusionDraw(secondary, unused);
    if (m_device != nullptr) m_device->SetPixelShader(nullptr);
    // The cache must match the device. If it kept the old pointer, the next pass with that shader
    // would skip SetPixelShader and draw without it.
    m_cachedPixelShader = nullptr;
}

void RenderDeviceD3D9::BeginOcclusionQueryDraw()
{
    RenderDevice::BeginOcclusionQueryDraw();
    if (m_device != nullptr) m_device->SetPixelShader(nullptr);
    m_cachedPixelShader = nullptr;
}

void RenderDeviceD3D9::SetClipPlaneCount(std::uint32_t count)
{
    m_clipPlaneCount = count;
    // One bit per plane, so 3 planes give 7. The mask reaches the state cache only at the next
    // SetClipPlaneMode.
    m_clipMask = count >= 1 && count <= 5 ? (1u << count) - 1 : 0;
}

// Keeps the world-space plane and, when clipping is active, sends it at once. Mode 1 is the fixed
// pipeline, which takes world-space planes; mode 2 is a vertex shader, where Direct3D 9 expects
// them in clip space. Indexes above 3 are ignored.
void RenderDeviceD3D9::SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane)
{
    if (index >= 4) return;
    m_worldClipPlanes[index] = plane;
    m_clipPlanesStale = true;
    if (m_device == nullptr) return;
    if (m_clipMode == 1) {
        m_device->SetClipPlane(index, plane.data());
    } else if (m_clipMode == 2) {
        platform::d9x::D3DXPLANE in{plane[0], plane[1], plane[2], plane[3]}, t{}, normal{};
        const platform::d9x::D3DXMATRIX matrix = ToD3D(m_clipMatrix.data());
        platform::d9x::D3DXPlaneTransform(&t, &in, &matrix);
        platform::d9x::D3DXPlaneNormalize(&normal, &t);
        m_transformedClipPlanes[index] = {normal.a, normal.b, normal.c, normal.d};
        m_device->SetClipPlane(index, m_transformedClipPlanes[index].data());
        // One flag covers all four planes, so it is cleared only when plane 0 is the only one in
        // use. Otherwise another transformed plane may still be old.
        if (index == 0 && m_clipPlaneCount == 1) m_clipPlanesStale = false;
    }
}

void RenderDeviceD3D9::SetClipPlaneMode(std::uint32_t mode)
{
    // Transformed planes are rebuilt only when mode 2 needs them; in the other modes the flag
    // stays set, so the work waits for the next vertex shader pass.
    if (mode == 2 && m_clipPlanesStale) {
        const platform::d9x::D3DXMATRIX matrix = ToD3D(m_clipMatrix.data());
        for (std::uint32_t i = 0; i < 4; ++i) {
            const auto& p = m_worldClipPlanes[i];
            platform::d9x::D3DXPLANE in{p[0], p[1], p[2], p[3]}, t{}, normal{};
            platform::d9x::D3DXPlaneTransform(&t, &in, &matrix);
            platform::d9x::D3DXPlaneNormalize(&normal, &t);
            m_transformedClipPlanes[i] = {normal.a, normal.b, normal.c, normal.d};
        }
        m_clipPlanesStale = false;
    }
    const bool changed = m_clipMode != mode;
    m_clipMode = mode;
    m_stateCache.SetClipPlaneMode(mode, m_clipMask, mode == 2 ? m_transformedClipPlanes : m_worldClipPlanes);
    (void)changed;
}
