// The shader constant table and the device's render state record.
//
// Every constant a shader may read is named once in ShaderConstantTable (153 records in id
// order). The device keeps the current value of the 79 constants it supplies in its
// RenderStateRecord (and the material ones in its MaterialConstantBlock);
// RenderDevice::GetShaderConstantSource hands out the address of a constant's storage, or
// null for a constant the device does not supply. Nothing is uploaded eagerly. Slots never
// move: the record is one fixed array, so an address stays valid for the device's life.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/d9/D3D9Types.h"

struct ShaderConstantRecord {
    std::uint32_t group;
    std::uint32_t valueType; // 0 none, 2 float, 3 float2, 4 float3, 5 float4, 6 3x3, 7 4x4, 8 3x4, 9 int4
    const char* name;
    std::uint32_t id;
    std::uint32_t count;
};

inline constexpr std::uint32_t kShaderConstantCount = 153;
const std::array<ShaderConstantRecord, kShaderConstantCount>& ShaderConstantTable();

// Ids the device code writes directly.
enum ShaderConstantId : std::uint32_t {
    kConstModelToClipMatrix = 0,
    kConstModelToWorldMatrix = 1,
    kConstModelToWorldRotationMatrix = 2,
    kConstAmbientLight = 3,
    kConstWorldSpaceEyeOrigin = 4,
    kConstModelSpaceEyeOrigin = 5,
    kConstMaterialDiffuseColor = 14,
    kConstMaterialSpecularColor = 15,
    kConstMaterialDyeColor = 16,
    kConstMaterialDiffuseTimesAmbientLight = 19,
    kConstMaterialSpecularPower = 20,
    kConstTime = 21,
    kConstDistanceFogNear = 23,
    kConstDistanceFogRange = 24,
    kConstViewportConfig = 27,
    kConstModelToViewMatrix = 102,
    kConstTextureMatrix0 = 104,
    kConstAlphaTestThreshold = 108,
    kConstWorldSpaceClippingPlane0 = 114,
    kConstMaterialDiffuseTimesHemisphericAmbientLight = 140,
    kConstModelSpaceUpVector = 143,
    kConstDepthConfig = 149,
    kConstBlurKernelCenter = 150,
    kConstNearViewOrigin = 151,
    kConstSkinToModelMatrix = 152,
};

// The device's material constants, in their order.
struct MaterialConstantBlock {
    std::array<float, 4> diffuseColor{1, 1, 1, 1};
    std::array<float, 4> specularColor{1, 1, 1, 1};
    std::array<float, 4> extraColor{0, 0, 0, 1};
    float specularPower = 0;
    std::array<float, 4> dyeColor{1, 1, 1, 1};
    std::array<float, 4> ambientLight{0, 0, 0, 0}; // three used
    std::array<float, 4> diffuseTimesAmbientLight{0, 0, 0, 0};
    std::array<float, 4> diffuseTimesHemisphericAmbientLight{0, 0, 0, 0}; // three used
    float alphaTestThreshold = 0;
    bool alphaBlend = false;
};

struct StateMatrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct RenderLightRecord {
    std::array<float, 4> colour{};
    std::array<float, 4> specular{};
    std::array<float, 3> position{};
    std::array<float, 3> direction{};
    float attenuationDistanceSquared = 0;
};

class RenderStateRecord {
public:
    RenderStateRecord();

    // The storage of a supplied constant that lives in the record (material constants and
    // the computed up vector are the device's), or null.
    float* Slot(std::uint32_t id);
    // The slot at a float offset that ShaderConstantSlotOffset gave.
    float* SlotAt(std::int32_t offset) { return m_pool.data() + offset; }
    const float* Slot(std::uint32_t id) const { return const_cast<RenderStateRecord*>(this)->Slot(id); }
    // Recomputes c_ModelSpaceUpVector into its scratch place and returns it.
    float* ComputeModelSpaceUpVector();

    // The three source transforms and their changed flags.
    std::array<StateMatrix4, 3> sourceTransforms;
    std::array<bool, 3> transformChanged{true, true, true};
    bool thirdTransformSecondFlag = false;
    std::array<StateMatrix4, 4> workMatrices;
    std::array<float, 3> baseAmbient{0, 0, 0};
    float specularPowerScale = 1.0f;
    std::array<std::uint32_t, 3> afterScale{0, 1, 0};
    std::vector<RenderLightRecord> lights; // room for 8 reserved up front
    std::uint32_t directionalLightCount = 0;
    std::uint32_t pointLightCount = 0;
    // The same bound lights in the fixed-function pipeline's form, for lit passes drawn without
    // shaders; the changed flag tells the device to send them again.
    std::vector<platform::d9::D3DLIGHT9> fixedFunctionLights;
    bool fixedFunctionLightsChanged = true;
    std::uint8_t flag = 1;

    static constexpr std::uint32_t kPoolFloats = 1280;

private:
    std::array<float, kPoolFloats> m_pool{};
    std::array<float, 4> m_upVector{};
};

// Where a constant's value comes from: -1 not supplied, -2 the material block, -3 computed,
// else the float offset of its slot in the record's pool.
std::int32_t ShaderConstantSlotOffset(std::uint32_t id);
// The whole offset table, indexed by id (kShaderConstantCount entries).
const std::int32_t* ShaderConstantSlotOffsets();
