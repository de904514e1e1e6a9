// MaterialProperty and MaterialPropertySet: numbered, typed material values and the places
// in a material (pass colours and states, stage textures and addressing, transform
// waveforms) that each value drives through its bindings.
//
// A property holds at most one value: a waveform (kind 1000), a colour (2000), a texture id
// (3000), an integer (4000) or a counted texture object (10000); other kinds read from an
// archive keep their raw bytes. Archive readers check every size and count against the bytes
// left before allocating; a texture-object value read from an archive is never trusted as a
// pointer (it reads back as no texture). Property sets are database objects of type 31.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Color.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/gametime/Waveform.h"

class Archive;
class DataIDSet;
class RenderTexture;

struct PropertyBinding {
    std::uint32_t kind = 0;
    std::uint32_t spare = 0;
    std::uint32_t passIndex = 0;
    std::uint32_t stageIndex = 0;
    bool operator==(const PropertyBinding&) const = default;
};

class MaterialProperty {
public:
    enum ValueKind : std::uint32_t {
        kWaveform = 1000,
        kColor = 2000,
        kTextureId = 3000,
        kInteger = 4000,
        kTextureObject = 10000,
        kNone = 0x7FFFFFFF
    };

    MaterialProperty() = default;
    ~MaterialProperty();
    MaterialProperty(const MaterialProperty&) = delete;
    MaterialProperty& operator=(const MaterialProperty&) = delete;

    static std::uint32_t ValueKindOfId(std::uint32_t id);

    void SetId(std::uint32_t newId) { id = newId; }
    void ClearValue();
    void SetWaveform(const Waveform& wave);
    void SetColor(const Color& colour);
    void SetTextureDataID(DID textureId);
    void SetInteger(std::uint32_t value);
    void SetTexture(RenderTexture* object);
    bool CopyTo(MaterialProperty& target) const;
    MaterialProperty* Clone() const;
    bool Resolve();
    void ReleaseResolvedTexture();
    void Serialize(Archive& archive);

    std::uint32_t GetValueKind() const { return m_kind; }
    std::uint32_t GetValueSize() const { return m_size; }
    // The first 32-bit word of the value (0 without one).
    std::uint32_t FirstWord() const;
    // The value's colour (four floats from its first 16 bytes), waveform or texture.
    Color GetColor() const;
    const Waveform* GetWaveform() const { return m_wave.get(); }
    RenderTexture* GetTextureObject() const { return m_texture; }

    std::uint32_t id = 0;
    bool isShaderConstant = false;
    std::vector<PropertyBinding> bindings;
    RenderTexture* resolvedTexture = nullptr;

private:
    std::uint32_t m_kind = kNone;
    std::uint32_t m_size = 0;
    std::vector<std::uint8_t> m_block; // every kind but waveforms and texture objects
    std::unique_ptr<Waveform> m_wave;
    RenderTexture* m_texture = nullptr;
};

class MaterialPropertySet : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 31;

    MaterialPropertySet() = default;
    ~MaterialPropertySet() override;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool Activate() override { return Resolve(); }
    bool Deactivate() override { return Unload(); }
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new MaterialPropertySet(); }

    bool Resolve();
    bool Unload();
    bool CopyTo(MaterialPropertySet& target) const;
    // The first property of the id; the search stops at the first empty entry.
    MaterialProperty* FindById(std::uint32_t id) const;
    // Appends a property (owned from now on).
    void Add(std::unique_ptr<MaterialProperty> property) { properties.push_back(std::move(property)); }

    std::vector<std::unique_ptr<MaterialProperty>> properties;
};
