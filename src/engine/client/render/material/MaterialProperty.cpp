/*
 * Stores one typed value and moves it between memory, archives and clones. The setters keep kind,
 * size and storage in step: waveforms live in m_wave, texture objects in m_texture, the rest as
 * raw bytes in m_block. A texture id is only a number until Resolve loads it into resolvedTexture,
 * a counted reference kept apart from m_texture. Sets own their properties and pass loading,
 * saving and copying on to them.
 */
#include "engine/client/render/material/MaterialProperty.h"

#include <cstring>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/MaterialDevice.h"
#include "engine/shared/database/DataIDSet.h"

namespace materialproperty_detail {

constexpr std::uint32_t kWaveformBytes = 64;
// Two 16-bit and two 32-bit fields in the archive: 2 + 2 + 4 + 4. In memory all four are 32 bits
// wide.
constexpr std::uint32_t kBindingBytes = 12;

} // namespace materialproperty_detail

using namespace materialproperty_detail;

MaterialProperty::~MaterialProperty()
{
    ReleaseResolvedTexture();
    ClearValue();
}

// Ids are grouped by thousands: 1500 gives a waveform, 2999 a colour, 3000 a texture id, and 4000
// or more an integer. Below 1000 there is no kind. kTextureObject is never answered, as it comes
// from SetTexture or an archive.
std::uint32_t MaterialProperty::ValueKindOfId(std::uint32_t id)
{
    if (id < 1000) return kNone;
    if (id < 2000) return kWaveform;
    if (id < 3000) return kColor;
    if (id < 4000) return kTextureId;
    return kInteger;
}

// Leaves id, bindings and resolvedTexture alone, so a property can change its value and still
// drive the same places.
void MaterialProperty::ClearValue()
{
    if (m_texture != nullptr) GetMaterialDevice().ReleaseTexture(m_texture);
    m_texture = nullptr;
    m_wave.reset();
    m_block.clear();
    m_kind = kNone;
    m_size = 0;
}

void MaterialProperty::SetWaveform(const Waveform& wave)
{
    if (m_kind != kWaveform || m_wave == nullptr) {
        ClearValue();
        m_wave = std::make_unique<Waveform>();
        m_kind = kWaveform;
        m_size = kWaveformBytes;
    }
    // A caller may pass the very waveform that GetWaveform returned; assigning it to itself is
    // skipped.
    if (m_wave.get() != &wave) m_wave->Assign(wave);
}

void MaterialProperty::SetColor(const Color& colour)
{
    // The size is checked as well as the kind, because a colour read from an archive can have a
    // block of another length, and 16 bytes are written below.
    if (m_kind != kColor || m_block.size() != 16) {
        ClearValue();
        m_block.resize(16);
        m_kind = kColor;
        m_size = 16;
    }
    const float floats[4] = {colour.r, colour.g, colour.b, colour.a};
    std::memcpy(m_block.data(), floats, 16);
}

void MaterialProperty::SetTextureDataID(DID textureId)
{
    // SetInteger stores the four bytes but also sets the kind to kInteger, so the kind has to be
    // changed after it.
    SetInteger(textureId);
    m_kind = kTextureId;
}

void MaterialProperty::SetInteger(std::uint32_t value)
{
    ClearValue();
    m_block.resize(4);
    std::memcpy(m_block.data(), &value, 4);
    m_kind = kInteger;
    m_size = 4;
}

void MaterialProperty::SetTexture(RenderTexture* object)
{
    // The new reference is taken before ClearValue drops the old one, which matters when the same
    // texture is set again. Null is accepted and leaves an empty texture-object value, still of
    // size 4.
    if (object != nullptr) {
        object->AddRef();
        GetMaterialDevice().TrackTexture(object);
    }
    ClearValue();
    m_texture = object;
    m_kind = kTextureObject;
    m_size = 4;
}

// A waveform answers its type. A texture object answers 0 because its block is empty, and so does
// a block shorter than four bytes.
std::uint32_t MaterialProperty::FirstWord() const
{
    std::uint32_t word = 0;
    if (m_kind == kWaveform && m_wave != nullptr)
        word = static_cast<std::uint32_t>(m_wave->type);
    else if (m_block.size() >= 4)
        std::memcpy(&word, m_block.data(), 4);
    return word;
}

Color MaterialProperty::GetColor() const
{
    float floats[4] = {0, 0, 0, 0};
    if (m_block.size() >= 16) std::memcpy(floats, m_block.data(), 16);
    return Color(floats[0], floats[1], floats[2], floats[3]);
}

bool MaterialProperty::CopyTo(MaterialProperty& target) const
{
    if (&target == this) return true;
    // A texture object counts as a value even when its pointer is null. A value of size 0, which
    // an archive can produce, is refused before the target is touched.
    const bool hasValue = m_wave != nullptr || !m_block.empty() || m_kind == kTextureObject;
    if (hasValue && m_size == 0) return false;
    target.ClearValue();
    target.id = id;
    target.m_kind = m_kind;
    target.m_size = m_size;
    target.m_block = m_block;
    if (m_wave != nullptr) {
        target.m_wave = std::make_unique<Waveform>();
        target.m_wave->Assign(*m_wave);
    }
    if (m_texture != nullptr) {
        m_texture->AddRef();
        GetMaterialDevice().TrackTexture(m_texture);
    }
    target.m_texture = m_texture;
    target.isShaderConstant = isShaderConstant;
    target.bindings = bindings;
    // Referenced before the target releases its own, in case both point at the same texture.
    if (resolvedTexture != nullptr) {
        resolvedTexture->AddRef();
        GetMaterialDevice().TrackTexture(resolvedTexture);
    }
    target.ReleaseResolvedTexture();
    target.resolvedTexture = resolvedTexture;
    return true;
}

MaterialProperty* MaterialProperty::Clone() const
{
    auto* copy = new (std::nothrow) MaterialProperty();
    if (copy == nullptr) return nullptr;
    if (!CopyTo(*copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

bool MaterialProperty::Resolve()
{
    // Having nothing to load counts as success, so false means a failed load, and that leaves the
    // earlier resolvedTexture in place.
    if (!GetMaterialDevice().RenderDataLoaded() || m_kind != kTextureId) return true;
    const DID textureId = FirstWord();
    if (textureId == InvalidDID) return true;
    RenderTexture* loaded = GetMaterialDevice().LoadTexture(textureId);
    if (loaded == nullptr) return false;
    GetMaterialDevice().TrackTexture(loaded);
    ReleaseResolvedTexture();
    resolvedTexture = loaded;
    return true;
}

void MaterialProperty::ReleaseResolvedTexture()
{
    // Process-wide properties are destroyed at exit, possibly after the device answers: ask
    // them only when there is something to release.
    if (resolvedTexture != nullptr) GetMaterialDevice().ReleaseTexture(resolvedTexture);
}

void MaterialProperty::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(id) == nullptr) return;
    std::uint16_t kind16 = static_cast<std::uint16_t>(m_kind);
    if (!SerializeUInt16Field(archive, kind16)) return;
    std::uint32_t size = m_size;
    if (archive.SerializeUInt32(size) == nullptr) return;
    if (archive.IsReading()) {
        ClearValue();
        m_kind = kind16;
        if (m_kind == kWaveform) {
            m_wave = std::make_unique<Waveform>();
            m_size = size;
            m_wave->Serialize(archive);
        } else {
            if (size > archive.GetBytesLeft()) {
                archive.SetError(E_FAIL);
                return;
            }
            // The bytes are consumed even when the kind discards them, so the binding fields that
            // follow are read from the right place.
            const std::uint8_t* bytes = archive.GetBytes(size);
            if (bytes == nullptr) return;
            m_size = size;
            // A texture object's bytes were a pointer of the writing process: never trusted.
            if (m_kind != kTextureObject) m_block.assign(bytes, bytes + size);
        }
    } else if (m_kind == kWaveform) {
        // A missing waveform is written as a default one, which keeps the layout the reading
        // branch expects.
        Waveform wave;
        if (m_wave != nullptr) wave.Assign(*m_wave);
        wave.Serialize(archive);
    } else {
        // The block is padded with zeros to the declared size. A texture object has no block, so
        // its size of 4 goes out as four zero bytes and no pointer is written.
        std::vector<std::uint8_t> bytes = m_block;
        bytes.resize(size, 0);
        std::uint8_t* out = archive.GetBytes(size);
        if (out == nullptr) return;
        if (size != 0) std::memcpy(out, bytes.data(), size);
    }
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(bindings.size());
    if (archive.SerializeUInt32(count) == nullptr || archive.SerializeBool(isShaderConstant) == nullptr) return;
    if (archive.IsReading()) {
        // With 30 bytes left, 30 / 12 allows two bindings; a count of 3 fails before the vector
        // grows.
        if (count > archive.GetBytesLeft() / kBindingBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        bindings.assign(count, PropertyBinding{});
    }
    for (PropertyBinding& binding : bindings) {
        std::uint16_t kind = static_cast<std::uint16_t>(binding.kind);
        std::uint16_t spare = static_cast<std::uint16_t>(binding.spare);
        if (!SerializeUInt16Field(archive, kind) || !SerializeUInt16Field(archive, spare) ||
            archive.SerializeUInt32(binding.passIndex) == nullptr ||
            archive.SerializeUInt32(binding.stageIndex) == nullptr)
            return;
        binding.kind = kind;
        binding.spare = spare;
    }
}

MaterialPropertySet::~MaterialPropertySet() = default;

void MaterialPropertySet::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(properties.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // id, kind, size, binding count and flag: at least 15 bytes a property.
        if (count > archive.GetBytesLeft() / 15) {
            archive.SetError(E_FAIL);
            return;
        }
        properties.clear();
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            auto property = std::make_unique<MaterialProperty>();
            property->Serialize(archive);
            properties.push_back(std::move(property));
        }
        return;
    }
    for (auto& property : properties) {
        if (property == nullptr) {
            // The count written above includes empty entries, so a default property is written in
            // their place to keep the two in agreement.
            MaterialProperty empty;
            empty.Serialize(archive);
        } else {
            property->Serialize(archive);
        }
    }
}

void MaterialPropertySet::CollectDependencies(DataIDSet& set)
{
    // Only texture ids name something to load; a texture object is already held by pointer.
    for (auto& property : properties)
        if (property != nullptr && property->GetValueKind() == MaterialProperty::kTextureId &&
            property->FirstWord() != InvalidDID)
            set.Add(DataID::Raw(property->FirstWord(), RenderTexture::kDataType), 16);
}

bool MaterialPropertySet::Resolve()
{
    bool ok = true;
    // Carries on after a failure so that the other textures still load.
    for (auto& property : properties)
        if (property != nullptr && !property->Resolve()) ok = false;
    return ok;
}

bool MaterialPropertySet::Unload()
{
    if (GetMaterialDevice().RenderDataLoaded())
        for (auto& property : properties)
            if (property != nullptr) property->ReleaseResolvedTexture();
    return true;
}

bool MaterialPropertySet::CopyTo(DBObject& target) const
{
    auto* set = dynamic_cast<MaterialPropertySet*>(&target);
    return set != nullptr && CopyTo(*set);
}

bool MaterialPropertySet::CopyTo(MaterialPropertySet& target) const
{
    if (&target == this) return true;
    target.properties.clear();
    target.properties.resize(properties.size());
    for (std::size_t i = 0; i < properties.size(); ++i) {
        // Failure comes after the target was cleared and resized: if the second of three entries
        // is empty, the target is left with one clone and two empty entries.
        if (properties[i] == nullptr) return false;
        target.properties[i].reset(properties[i]->Clone());
    }
    return true;
}

void MaterialPropertySet::Reset()
{
    Unload();
    properties.clear();
}

MaterialProperty* MaterialPropertySet::FindById(std::uint32_t id) const
{
    for (const auto& property : properties) {
        if (property == nullptr) return nullptr;
        if (property->id == id) return property.get();
    }
    return nullptr;
}
