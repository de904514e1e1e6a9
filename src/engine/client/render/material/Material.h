// Material: how a surface is drawn — an ordered list of passes, each with fixed render
// states, texture stages, texture-coordinate transforms and compiled shader variants, plus
// the default property set whose values reach pass, stage and transform fields through
// bindings.
//
// Preparation (OnLoad) drops the passes the device cannot run, renumbers the bindings of the
// passes behind them, builds the named shader constants, chooses each pass's shader variant
// and writes the default values in. The analysis gives the flag word meshes read and the
// pass lookup table (67 pass kinds × 128 condition masks × 3 slots) drawing reads. Run-time
// copies, built by material instances, carry no properties, variants or lookup table; they
// are given the source material wherever those are needed. Archive readers check every count
// against the bytes left before allocating. Materials are database objects of type 81. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/material/TextureTransform.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/gametime/Waveform.h"

struct ShaderVariant {
    std::uint32_t shaderLevel = 0xFFFFFF;
    std::array<RefString, 5> texts;
    BufferSlice codeBlob1, codeBlob2, codeBlob3;
    std::array<std::uint32_t, 4> words{};
};

class MaterialPass {
public:
    // flagsA bits with a meaning to the material.
    static constexpr std::uint32_t kUnsupported = 0x1;
    static constexpr std::uint32_t kThirdBlob = 0x400;
    static constexpr std::uint32_t kReadyWhenTransparent = 0x800;
    static constexpr std::uint32_t kCapabilityMask = 0x33FE0;

    MaterialPass() = default;
    ~MaterialPass();
    MaterialPass(const MaterialPass&) = delete;
    MaterialPass& operator=(const MaterialPass&) = delete;

    void Reset();
    MaterialPass* Clone() const { return Clone(false); }
    MaterialPass* Clone(bool skipVariants) const;
    bool CopyTo(bool skipVariants, MaterialPass& target) const;
    bool CreateShaderProgram(const MaterialConstantNames& names);
    bool ResolveTextures();
    void UnloadTextures();
    // The device's view of the pass (fixed-function states, stages, transforms by stage).
    void ToDeviceLayer(MaterialLayer& layer) const;
    // The pass's field of the archive format (the version decides the legacy variant lists).
    void Serialize(Archive& archive, std::uint32_t version);

    std::uint32_t flagsA = 0, flagsB = 0, flagsC = 0;
    std::uint32_t passKind = 0;
    std::vector<ShaderVariant> variants;
    std::vector<std::unique_ptr<LayerStage>> stages;
    std::vector<std::unique_ptr<TextureTransform>> transforms; // empty entries are skipped
    std::uint32_t sourceBlend = 2, destBlend = 1, blendOp = 1;
    std::uint32_t depthFunc = 4;
    bool depthWrite = true;
    std::uint32_t cullMode = 2;
    bool alphaTest = false;
    Waveform alphaReference = Waveform::WaveformConstant(0.9f);
    Color diffuseColor{1, 1, 1, 1};
    Color specularColor{1, 1, 1, 1};
    Color emissiveColor{0, 0, 0, 1};
    Waveform specularPower = Waveform::WaveformConstant(0.0f);
    Color dyeColor{1, 1, 1, 1};
    MaterialShaderProgram* shaderProgram = nullptr;
};

// A shader constant of the material: a waveform (type 3), a vector (type 6), a colour (type 16)
// or empty (0). Materials make only waveforms and colours; a vector comes from other owners.
struct MaterialConstantValue {
    std::uint32_t type = 0;
    Waveform wave;
    Vec3 vector;
    Color colour;
};

class Material : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 81;
    // The archive context key of the pass format version ('MATT').
    static constexpr std::uint32_t kFormatKey = 0x4D415454;
    static constexpr std::uint32_t kPassKinds = 67;
    static constexpr std::uint32_t kLookupBytes = kPassKinds * 128 * 3;
    static constexpr std::uint32_t kPropertyNameEnum = 63;

    Material() = default;
    ~Material() override;

    // ---- database object
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // OnLoad, then Resolve.
    bool Activate() override;
    bool Deactivate() override { return Unload(); }
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new Material(); }

    bool OnLoad();
    bool Resolve();
    bool Unload();
    bool CopyTo(Material& target) const;
    void Clear();
    void UpdateAnalysis();
    bool AreTexturesReady(std::uint32_t passKind, const Material* lookupOwner) const;
    void RemovePass(std::uint32_t index);
    // Writes a value through the bindings of its definition (in definitions' defaults, or
    // this material's); E_FAIL when the id has no definition.
    HRESULT ApplyProperty(const MaterialProperty& value, const Material* definitions);
    void SetShaderConstant(const MaterialProperty& value);
    // The pass index in lookup slot k (0xFF for none).
    std::uint8_t LookupPass(std::uint32_t slot, std::uint32_t passKind, std::uint32_t conditionMask) const;
    // The condition mask the device's lookup uses for this material; the 0x10 bit (material flag
    // 0x200) stays only when asked, as the mesh draws ask and the readiness checks do not.
    std::uint32_t DrawConditionMask(bool keepBit0x10 = false) const;

    bool isRuntimeCopy = false;
    MaterialPropertySet defaultProperties;
    std::vector<std::unique_ptr<MaterialPass>> passes;
    MaterialConstantNames constantNames;
    std::vector<MaterialConstantValue> shaderConstants;
    std::uint32_t analysisFlags = 0;
    float minimumAlpha = 1.0f;
    std::uint8_t option4007 = 0;
    std::unique_ptr<std::uint8_t[]> passLookup;

private:
    bool Prepare();
    void WriteThroughBindings(const MaterialProperty& value, const MaterialProperty& definition);
};
