/*
 * Describes the shader constants by id and decides where each value lives in a render state's
 * float pool. Build makes the tables once, on first use, laying the supplied constants end to end
 * in list order; the lookup functions and RenderStateRecord::Slot read them. An offset of 0 or
 * more is a place in the pool, -1 means none, -2 marks a material constant and -3 the model-space
 * up vector, which is computed on request. Slot returns null for the negative ones.
 */
#include "engine/client/render/core/shader/ShaderConstantTable.h"

#include <cmath>
#include <cstring>
#include <string>

namespace shaderconstant_detail {

// One row of the list below. The order of the rows sets the pool offsets, and the near view
// origin's row must follow the blur kernel centre's, whose offset it borrows.
struct Supplied {
    std::uint32_t id;
    const char* name;
    std::uint32_t count;
    std::uint32_t type;
    std::uint32_t group;
};

// The constants the device supplies, in id order.
constexpr Supplied kSupplied[] = {
    {0, "c_ModelToClipMatrix", 1, 7, 5},
    {1, "c_ModelToWorldMatrix", 1, 7, 5},
    {2, "c_ModelToWorldRotationMatrix", 1, 6, 5},
    {3, "c_AmbientLight", 1, 4, 4},
    {4, "c_WorldSpaceEyeOrigin", 1, 4, 3},
    {5, "c_ModelSpaceEyeOrigin", 1, 4, 5},
    {13, "c_LightProjectorMatrix", 1, 7, 5},
    {14, "c_MaterialDiffuseColor", 1, 5, 5},
    {15, "c_MaterialSpecularColor", 1, 4, 5},
    {16, "c_MaterialDyeColor", 1, 5, 5},
    {19, "c_MaterialDiffuseTimesAmbientLight", 1, 5, 5},
    {20, "c_MaterialSpecularPower", 1, 2, 5},
    {21, "c_Time", 1, 2, 3},
    {22, "c_DistanceFogColor", 1, 4, 3},
    {23, "c_DistanceFogNear", 1, 2, 3},
    {24, "c_DistanceFogRange", 1, 2, 3},
    {27, "c_ViewportConfig", 1, 5, 3},
    {28, "c_Light0_DiffuseColorAndSquaredRange", 1, 5, 5},
    {37, "c_Light0_WorldSpaceDirection", 1, 4, 5},
    {46, "c_Light0_WorldSpaceOriginAndAttenDistSquared", 1, 5, 5},
    {55, "c_OpacityFogProperties", 1, 5, 4},
    {56, "c_FrameBufferBloomRGBAmount", 1, 5, 6},
    {58, "c_PixelFilterTexCoords", 15, 5, 6},
    {61, "c_BSVLightOriginAndExtrusionOffset", 1, 5, 7},
    {62, "c_ViewportXYOffset", 1, 5, 8},
    {63, "c_ViewportXYScale", 1, 5, 8},
    {64, "c_DistantSpriteConfig", 1, 5, 4},
    {66, "c_Light0_ModelSpaceVertexTowardLightVector", 1, 4, 5},
    {75, "c_Light0_ModelSpacePositionAndAttenDistSquared", 1, 5, 5},
    {84, "c_Light0_DiffuseColorTimesMatColorAndSquaredRange", 1, 5, 5},
    {93, "c_Light0_SpecularColorTimesMatColor", 1, 4, 5},
    {102, "c_ModelToViewMatrix", 1, 7, 5},
    {104, "c_TextureMatrix0", 1, 7, 5},
    {105, "c_TextureMatrix1", 1, 7, 5},
    {106, "c_TextureMatrix2", 1, 7, 5},
    {107, "c_TextureMatrix3", 1, 7, 5},
    {108, "c_AlphaTestThreshold", 1, 2, 5},
    {109, "c_BlurFilterScale", 1, 2, 6},
    {111, "c_FakeDirLight_WorldSpaceDirection", 1, 4, 5},
    {112, "c_FakeDirLight_DiffuseColor", 1, 4, 5},
    {113, "c_FakeDirLight_SpecularColor", 1, 4, 5},
    {114, "c_WorldSpaceClippingPlane0", 1, 5, 4},
    {115, "c_WorldSpaceClippingPlane1", 1, 5, 4},
    {116, "c_WorldSpaceClippingPlane2", 1, 5, 4},
    {117, "c_WorldSpaceClippingPlane3", 1, 5, 4},
    {118, "c_ContiguousWorldBlockOffset", 1, 3, 4},
    {119, "c_VariablePerVertexDirLightCount", 1, 9, 5},
    {120, "c_VariablePerVertexPointLightCount", 1, 9, 5},
    {121, "c_DirLightX_DiffuseColorTimesMatColor", 1, 5, 5},
    {122, "c_DirLightX_WorldSpaceDirection", 1, 5, 5},
    {123, "c_PointLightX_DiffuseColorTimesMatColorAndSquaredRange", 8, 5, 5},
    {124, "c_PointLightX_WorldSpacePositionAndAttenDistSquared", 8, 5, 5},
    {125, "c_Light0_WorldToLightClipMatrix", 1, 7, 3},
    {127, "c_ShadowMapQuality", 1, 2, 3},
    {128, "c_ShadowMapFadeParameters", 1, 4, 3},
    {129, "c_DebugVec4", 1, 5, 3},
    {130, "c_LandscapeShadowColor", 1, 4, 3},
    {131, "c_LandscapeShadowColorRange", 1, 4, 3},
    {132, "c_ShadowMapSplitTargetOutput", 1, 5, 3},
    {133, "c_Color0", 1, 5, 3},
    {134, "c_Color1", 1, 5, 3},
    {135, "c_FakePointLight_WorldSpacePositionAndAttenDistSquared", 1, 5, 5},
    {136, "c_FakePointLight_DiffuseColorAndSquaredRange", 1, 5, 5},
    {137, "c_FakePointLight_SpecularColor", 1, 4, 5},
    {138, "c_InteractiveWaterStart", 1, 3, 3},
    {139, "c_InteractiveWaterExtent", 1, 2, 3},
    {140, "c_MaterialDiffuseTimesHemisphericAmbientLight", 1, 4, 5},
    {141, "c_HemisphericAmbientLight", 1, 4, 4},
    {142, "c_FarDrawFadeParams", 1, 3, 3},
    {143, "c_ModelSpaceUpVector", 1, 4, 5},
    {144, "c_ReactiveFrillConfig", 1, 5, 4},
    {145, "c_Wind_CurrentValue", 1, 4, 5},
    {146, "c_Wind_PastValue", 1, 4, 5},
    {147, "c_Wind_HeightFactor", 1, 2, 5},
    {148, "c_Wind_VerticalTime", 1, 2, 5},
    {149, "c_DepthConfig", 1, 5, 3},
    {150, "c_BlurKernelCenter", 1, 5, 3},
    {151, "c_NearViewOrigin", 1, 3, 3},
    {152, "c_SkinToModelMatrix", 65, 8, 5},
};

// These ids take no room in the pool: Build gives them offset -2.
bool IsMaterialConstant(std::uint32_t id)
{
    return id == 3 || id == 14 || id == 15 || id == 16 || id == 19 || id == 20 || id == 108 || id == 140;
}

// Floats that one array element takes. Types without a case, 2 and 3 among them, still fill four
// floats; 65 elements of type 8 take 65 × 12 = 780.
std::uint32_t SlotFloats(std::uint32_t type)
{
    switch (type) {
    case 6:
    case 7: return 16;
    case 8: return 12;
    default: return 4;
    }
}

// The records' name pointers lead into `names`, so the two must live together. Moving a vector
// hands over its buffer and the strings stay put; in a std::array, short strings would move and
// leave the pointers dangling.
struct Tables {
    std::array<ShaderConstantRecord, kShaderConstantCount> records{};
    std::array<std::int32_t, kShaderConstantCount> offsets{};
    std::vector<std::string> names;
};

const Tables& Build()
{
    // The lambda runs once, even when threads race to the first call, and the references handed
    // out stay good until program exit.
    static const Tables tables = [] {
        Tables t;
        t.names.resize(kShaderConstantCount);
        // Names eight consecutive ids, counting from 1: the call with 29 makes id 29 a c_Light1
        // name and id 36 a c_Light8 name, while light 0 comes from the supplied list.
        auto numbered = [&t](std::uint32_t first, const char* prefix, const char* suffix) {
            for (std::uint32_t i = 0; i < 8; ++i)
                t.names[first + i] = std::string(prefix) + std::to_string(i + 1) + suffix;
        };
        t.names[6] = "c_WorldSpaceLightVector";
        t.names[7] = "c_ModelSpaceLightVector";
        t.names[8] = "c_WorldSpaceLightOrigin";
        t.names[9] = "c_ModelSpaceLightOrigin";
        t.names[10] = "c_LightDiffuseColorAndSquaredRange";
        t.names[11] = "c_LightSpecularColor";
        t.names[12] = "c_LightAttenDistSquared";
        t.names[17] = "c_MaterialTimesLightDiffuseColor";
        t.names[18] = "c_MaterialTimesLightSpecularColor";
        t.names[25] = "c_UNUSED_0";
        t.names[26] = "c_UNUSED_1";
        numbered(29, "c_Light", "_DiffuseColorAndSquaredRange");
        numbered(38, "c_Light", "_WorldSpaceDirection");
        numbered(47, "c_Light", "_WorldSpaceOriginAndAttenDistSquared");
        t.names[57] = "c_NoiseTable";
        t.names[59] = "c_NumDirLights";
        t.names[60] = "c_NumPointLights";
        t.names[65] = "c_DistantSpritePSConfig";
        numbered(67, "c_Light", "_ModelSpaceVertexTowardLightVector");
        numbered(76, "c_Light", "_ModelSpacePositionAndAttenDistSquared");
        numbered(85, "c_Light", "_DiffuseColorTimesMatColorAndSquaredRange");
        numbered(94, "c_Light", "_SpecularColorTimesMatColor");
        t.names[103] = "c_ViewSpaceLightVector";
        t.names[110] = "c_FakeAmbient_ModelSpaceVertexTowardLightVector";
        t.names[126] = "c_Light0_ShadowMapSplitUVTransforms";
        // Every id first gets a record with count 1 and no pool place, so ids that are not
        // supplied still answer lookups with their name.
        for (std::uint32_t id = 0; id < kShaderConstantCount; ++id) {
            t.records[id] = ShaderConstantRecord{0, 0, nullptr, id, 1};
            t.offsets[id] = -1;
        }
        t.records[25].group = t.records[26].group = t.records[57].group = 1;
        t.records[65].group = 4;
        t.records[126] = ShaderConstantRecord{3, 5, nullptr, 126, 6};
        std::int32_t next = 0;
        // Overwrites the defaults for the supplied ids. Ids 0, 1 and 2 take 16 floats each and get
        // offsets 0, 16 and 32; id 3 is a material constant and takes none, so id 4 gets 48.
        for (const Supplied& s : kSupplied) {
            t.names[s.id] = s.name;
            t.records[s.id] = ShaderConstantRecord{s.group, s.type, nullptr, s.id, s.count};
            if (IsMaterialConstant(s.id)) {
                t.offsets[s.id] = -2;
            } else if (s.id == kConstModelSpaceUpVector) {
                t.offsets[s.id] = -3;
            } else if (s.id == kConstNearViewOrigin) {
                // The blur kernel centre's last two floats are the near view origin.
                t.offsets[s.id] = t.offsets[kConstBlurKernelCenter] + 2;
            } else {
                t.offsets[s.id] = next;
                next += static_cast<std::int32_t>(SlotFloats(s.type) * s.count);
            }
        }
        // Left until last, since assigning a name afterwards could move its characters and
        // invalidate the pointer.
        for (std::uint32_t id = 0; id < kShaderConstantCount; ++id)
            t.records[id].name = t.names[id].c_str();
        return t;
    }();
    return tables;
}

void Set4(float* slot, float a, float b, float c, float d)
{
    slot[0] = a;
    slot[1] = b;
    slot[2] = c;
    slot[3] = d;
}

void SetIdentity(float* slot)
{
    std::memcpy(slot, StateMatrix4().m.data(), sizeof(float) * 16);
}

// Copies the integers' bits unconverted: 1 lands as 0x00000001, not as the 1.0f pattern
// 0x3F800000, so the slot must be read as integers.
void SetInts(float* slot, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d)
{
    const std::int32_t ints[4] = {a, b, c, d};
    std::memcpy(slot, ints, sizeof(ints));
}

} // namespace shaderconstant_detail

using namespace shaderconstant_detail;

const std::array<ShaderConstantRecord, kShaderConstantCount>& ShaderConstantTable()
{
    return Build().records;
}

std::int32_t ShaderConstantSlotOffset(std::uint32_t id)
{
    return id < kShaderConstantCount ? Build().offsets[id] : -1;
}

// Sets the starting values that later code may rely on before a first update. Slot's result is
// used here without a test, so each id named must have an offset of 0 or more; a material id such
// as 14 would give null.
RenderStateRecord::RenderStateRecord()
{
    static_assert(kPoolFloats >= 1200, "the pool holds every supplied constant");
    lights.reserve(8);
    for (std::uint32_t id : {0u, 1u, 2u, 13u, 102u, 125u})
        SetIdentity(Slot(id));
    Set4(Slot(22), 1, 1, 1, 1);
    Slot(23)[1] = 100.0f;
    Slot(24)[0] = 100.0f;
    Set4(Slot(27), 800, 600, 0, 0);
    Set4(Slot(37), 0, 0, 1, 0);
    Set4(Slot(55), 0, 0, 1, 1);
    Set4(Slot(56), 1, 1, 1, 1);
    Set4(Slot(61), 1, 1, 1, 1);
    Set4(Slot(63), 1, 1, 1, 1);
    Set4(Slot(64), 1, 1, 1, 1);
    Set4(Slot(66), 0, 0, 1, 0);
    Slot(109)[0] = 1.0f;
    Set4(Slot(111), 0, 0, -1, 0);
    SetInts(Slot(119), 0, 0, 1, 0);
    SetInts(Slot(120), 0, 0, 1, 0);
    Set4(Slot(122), 0, 0, -1, 0);
    Set4(Slot(128), 0, 1000, 0, 0);
    Slot(139)[0] = 1.0f;
    Set4(Slot(149), 1, 1, 1, 1);
}

const std::int32_t* ShaderConstantSlotOffsets()
{
    return Build().offsets.data();
}

// The near view origin's slot has just two floats before the next constant begins, so a four-float
// write through it would spill into that one.
float* RenderStateRecord::Slot(std::uint32_t id)
{
    const std::int32_t offset = ShaderConstantSlotOffset(id);
    return offset >= 0 ? m_pool.data() + offset : nullptr;
}

// Takes the second row of the rotation matrix, divides it by its fourth element plus one and
// scales it to length 1: the identity gives (0, 1, 0, 0), and so does a row of (0, 2, 0, 0). The
// result stays in m_upVector until the next call, so call again after the matrix changes.
float* RenderStateRecord::ComputeModelSpaceUpVector()
{
    const float* m = Slot(kConstModelToWorldRotationMatrix);
    const float w = 1.0f / (m[1 * 4 + 3] + 1.0f);
    const float v[3] = {m[1 * 4 + 0] * w, m[1 * 4 + 1] * w, m[1 * 4 + 2] * w};
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A row of almost no length gives zeros instead of a division by nearly zero.
    if (length > 0.000001f)
        m_upVector = {v[0] / length, v[1] / length, v[2] / length, 0.0f};
    else
        m_upVector = {0, 0, 0, 0};
    return m_upVector.data();
}
