// The material layer and material instance as the device reads them, until the material
// unit supplies its own classes (which then fill these records or derive from them).
//
// Values are Direct3D 9 numbers: blend factors (1 zero, 2 one, 5 source alpha), compare
// functions (8 always), cull modes (1 none, 2 clockwise, 3 counter-clockwise). Waveforms are
// functions of the time. A texture transform names one of the four texture matrices; an index
// outside 0-3 is skipped (it would write past the matrices).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct ShaderProgram;
class RenderDevice;
class TexturePort;

using RenderMatrix = std::array<float, 16>; // row-major, vectors as rows

struct MaterialTransform {
    std::uint32_t index = 0; // texture matrix index (modifiers) or stage index (animations)
    std::function<void(RenderMatrix&, double)> apply;
};

struct MaterialStage {
    std::uint32_t addressU = 1, addressV = 1;
    std::uint32_t minFilter = 2, magFilter = 2, mipFilter = 1;
    std::uint32_t maxAnisotropy = 0; // 0: the frame's level
    std::uint32_t colourOp = 4, colourArg1 = 2, colourArg2 = 0;
    std::uint32_t alphaOp = 2, alphaArg1 = 2, alphaArg2 = 0;
    std::uint32_t texCoordWord = 0; // low byte index, bits 8..15 generation mode
    bool projected = false;
    // The texture slot: its kind (Part of the material code) and the texture it names.
    std::uint32_t textureKind = 0;
    TexturePort* texture = nullptr;
    // The stage's sampler object of a graphics-core library (kept up to date by the
    // material code), or null.
    void* coreSampler = nullptr;
};

struct MaterialLayer {
    std::uint32_t flags = 0;
    std::uint32_t sourceBlend = 2, destinationBlend = 1, blendOperation = 1;
    std::uint32_t depthFunction = 4;
    std::uint8_t depthWrite = 1;
    std::uint32_t cullMode = 3;
    std::uint8_t alphaTest = 0;
    std::function<float(double)> alpha = [](double) { return 1.0f; };
    std::array<float, 4> diffuse{1, 1, 1, 1};
    std::array<float, 4> specular{0, 0, 0, 1};
    std::array<float, 4> extra{0, 0, 0, 1};
    std::function<float(double)> specularPower = [](double) { return 0.0f; };
    std::array<float, 4> dye{1, 1, 1, 1};
    std::vector<MaterialTransform> textureTransforms; // index = texture matrix 0..3
    std::vector<MaterialTransform> textureAnimations; // index = stage
    std::vector<MaterialStage> stages;
};

// A material property's value is one four-float register, whatever room a shader's constant
// table gives it.
constexpr std::uint32_t kMaterialValueFloats = 4;

struct MaterialDrawState {
    bool hasAnimationRecord = false;
    std::uint32_t animationCount1 = 0;
    std::uint32_t animationCount2 = 0;
    ShaderProgram* program = nullptr;
    // The value of material property i at a time (kMaterialValueFloats floats: one shader
    // register), or null.
    std::function<const float*(std::uint32_t, double)> property;

    bool Animates() const { return hasAnimationRecord && (animationCount1 != 0 || animationCount2 != 0); }
};

// A material instance bound to a material definition named by a mapped key, as the UI and
// font drawing code set it up. The material unit installs the factory; until then none is
// made and the callers take their failure paths.
class BoundMaterial {
public:
    virtual ~BoundMaterial() = default;
    virtual void SetTexture(std::uint32_t property, TexturePort* texture) = 0;
    virtual void SetBool(std::uint32_t property, bool value) = 0;
    virtual void SetInt(std::uint32_t property, std::int32_t value) = 0;
    virtual void SetFloat(std::uint32_t property, float value) = 0;
    // A constant waveform of the value.
    virtual void SetConstantWave(std::uint32_t property, float value) = 0;
    // The instance and its layer set, up to date, for the draw.
    virtual const MaterialDrawState* GetInstance() = 0;
    virtual std::vector<MaterialLayer>& GetLayers() = 0;
};

// Binds a new instance to the definition (data type) the key names in the map the selector
// names; null when there is none.
using BoundMaterialFactory = BoundMaterial* (*)(std::uint32_t key, std::uint32_t selector, std::uint32_t dataType);
BoundMaterialFactory& GetBoundMaterialFactory();

// The device's default materials, as the material unit provides them: the occlusion-draw
// material (mapped key 259) kept as the default instance with its normal and secondary layers,
// and the occlusion-query material (key 260). The material unit installs them; without them
// the occlusion draws set their states and apply no material.
struct DefaultMaterialHooks {
    // Loads the occlusion-draw material into the default instance unless one is there; false
    // when it cannot be loaded.
    bool (*ensureOcclusionDrawInstance)() = nullptr;
    // Applies the default instance's normal or secondary layer for the variant.
    void (*selectDefaultLayer)(RenderDevice& device, bool secondary, std::uint8_t variant) = nullptr;
    // Loads the occlusion-query material once and applies its pass for the device's variant bits.
    void (*applyOcclusionQueryPass)(RenderDevice& device) = nullptr;
    // Forgets both default layers.
    void (*forgetDefaultLayers)() = nullptr;
    // Forgets the layers and releases both instances (a device reset to its defaults).
    void (*releaseDefaultInstances)() = nullptr;
};
DefaultMaterialHooks& GetDefaultMaterialHooks();
