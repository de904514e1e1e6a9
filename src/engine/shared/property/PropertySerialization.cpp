// The stored and sent forms of property values and collections: plain, compact (archive
// flag 0x800) and checkpoint (0x4000), where every value carries its type tag and byte size
// so that a stream written under one version of the master table reads under a later one.
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/property/CompactFields.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace property_stream_detail {

// Bits 16 to 23 of a checkpoint header hold the type tag and the remaining bits the property ID.
// The reader masks the tag off again, so a property ID must leave these bits clear.
constexpr std::uint32_t kTagMask = 0x00FF0000u;

bool IsCompact(const Archive& archive)
{
    return (archive.GetFlags() & Archive::kFlagCompact) != 0;
}

bool IsCheckpoint(const Archive& archive)
{
    return (archive.GetFlags() & Archive::kFlag4000) != 0;
}

// Nesting of values inside Struct and Array values on this thread.
thread_local std::uint32_t t_valueDepth = 0;

// Counts one level for as long as a value is being serialized, and gives it back on every return
// path. Copying is deleted because a copy would decrement without having incremented.
class DepthGuard {
public:
    DepthGuard() noexcept { ++t_valueDepth; }
    ~DepthGuard() { --t_valueDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    // The constructor has already counted the current value, so 64 nested levels pass and the 65th
    // is refused.
    bool TooDeep() const noexcept { return t_valueDepth > kMaxPropertyNesting; }
};

void SerializeByte(Archive& archive, PayloadWord& word)
{
    // Reading replaces the whole word, which clears its upper bits; when no byte is available the
    // word keeps its old value.
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    if (archive.IsWriting())
        *p = static_cast<std::uint8_t>(word);
    else
        word = *p;
}

void SerializeWord32(Archive& archive, PayloadWord& word)
{
    // The 32-bit copy keeps the stored width independent of the pointer size. A read is
    // zero-extended into the word, and a failed one leaves it untouched.
    std::uint32_t v = static_cast<std::uint32_t>(word);
    if (archive.SerializeUInt32(v) != nullptr && archive.IsReading()) word = v;
}

} // namespace property_stream_detail

using namespace property_stream_detail;

// Archive::GetCompatFlags: 0x4001 in checkpoint mode, else 0.
std::uint32_t GetPropertyCompatFlags(const Archive& archive)
{
    return IsCheckpoint(archive) ? 0x4001u : 0u;
}

// Owning types hand the work to their payload object, while inline types are stored here by tag. A
// missing definition or the None type is an error, so callers test for an unbound value first.
void SerializePayloadWord(Archive& archive, PayloadWord& word, const PropertyDefinition* definition, PropertyType type)
{
    if (archive.IsInError()) return;
    if (definition == nullptr || type == PropertyType::None) {
        archive.SetError(E_FAIL);
        return;
    }
    if (IsOwningType(type)) {
        if (archive.IsReading()) {
            ReleasePayloadWord(word, type);
            PropertyPayload* fresh = CreatePropertyPayload(type);
            if (fresh == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            // The word takes the new payload before its contents are read, so a read that fails
            // halfway still leaves the object owned by the value.
            word = reinterpret_cast<PayloadWord>(fresh);
            fresh->Serialize(archive, definition);
            return;
        }
        if (word != 0) {
            reinterpret_cast<PropertyPayload*>(word)->Serialize(archive, definition);
            return;
        }
        // An owning value without a payload object is written as its type default.
        PropertyPayload* fallback = CreatePropertyPayload(type);
        if (fallback == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        fallback->Serialize(archive, definition);
        fallback->Release();
        return;
    }
    switch (type) {
    case PropertyType::Tristate: SerializeByte(archive, word); break;
    case PropertyType::Enum:
    case PropertyType::PropertyName:
        if (IsCompact(archive)) {
            std::uint32_t did = static_cast<std::uint32_t>(word);
            SerializePackedDID(archive, did);
            if (archive.IsReading() && !archive.IsInError()) word = did;
        } else {
            SerializeWord32(archive, word);
        }
        break;
    case PropertyType::Int:
        if (IsCompact(archive)) {
            // The word passes through 32 unsigned bits in both directions, so -1 is held as
            // 0xFFFFFFFF and not sign-extended into the upper half of a 64-bit word.
            std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(word));
            SerializeCompactInt(archive, v);
            if (archive.IsReading() && !archive.IsInError()) word = static_cast<std::uint32_t>(v);
        } else {
            SerializeWord32(archive, word);
        }
        break;
    case PropertyType::Bool: {
        std::uint8_t* p = archive.GetBytes(1);
        if (p == nullptr) break;
        if (archive.IsWriting()) {
            *p = word != 0 ? 1 : 0;
        } else if (*p > 1) {
            // Only 0 and 1 are valid stored bytes. Anything else leaves a normalised 1 in the word
            // and puts the archive in error.
            word = 1;
            archive.SetError(E_FAIL);
        } else {
            word = *p;
        }
        break;
    }
    // Float, Bitfield32 and UInt32 arrive here and take four bytes in every mode, compact
    // included.
    default: SerializeWord32(archive, word); break;
    }
}

// Reads the payload of a bound value from exactly size bytes at the cursor; false when
// the window is short, the read failed or left bytes over.
namespace property_stream_detail {

bool ReadPayloadWindow(Archive& archive, PropertyValue& value, PayloadWord& word, std::uint32_t size)
{
    // Checked before start + size is formed, so the window cannot reach past the data that is
    // there.
    if (size > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    BufferSlice whole = archive.GetBufferSlice();
    const std::uint32_t start = archive.GetCursor();
    // The narrowed window still begins at offset 0, so cursor positions keep their meaning. With
    // the cursor at 20 and a size of 4 it ends at 24, and the payload cannot read into the next
    // value.
    archive.SetWindow(whole.SubSlice(0, start + size), start);
    SerializePayloadWord(archive, word, value.GetDefinition(), value.GetType());
    // Must be sampled before the window is restored, because that call moves the cursor to the end
    // of the payload whatever was consumed.
    const bool consumed = archive.GetCursor() == start + size;
    archive.SetWindow(whole, start + size);
    return !archive.IsInError() && consumed;
}

} // namespace property_stream_detail

// The result and the archive's error state are separate answers: a skipped checkpoint value
// returns false without an error of its own, and some paths return true with the archive in error.
// Callers that store the value check both or the error state.
bool PropertyValue::Serialize(Archive& archive)
{
    DepthGuard depth;
    if (depth.TooDeep()) {
        archive.SetError(E_FAIL);
        return false;
    }
    const bool checkpoint = IsCheckpoint(archive);
    std::uint32_t header = 0;
    if (archive.IsWriting()) {
        header = GetPropertyID();
        // For example, ID 0x10000123 of type Int (15) is written as 0x100F0123; reading splits it
        // back into tag 0x0F and the ID.
        if (checkpoint) header = (header & ~kTagMask) | ((static_cast<std::uint32_t>(GetType()) & 0xFFu) << 16);
    } else {
        // Done while the old definition is still bound, since the payload's type comes from it.
        ReleasePayload();
    }
    if (IsCompact(archive))
        SerializeCompactPropertyID(archive, header);
    else
        archive.SerializeUInt32(header);
    if (archive.IsInError()) return false;

    std::uint32_t storedTag = 0;
    if (checkpoint) {
        storedTag = (header & kTagMask) >> 16;
        header &= ~kTagMask;
    }

    if (!checkpoint) {
        // This layout has no size field, so the payload of an unknown ID cannot be stepped over
        // and the read has to fail. ID 0 unbinds the value and no payload follows.
        if (archive.IsReading() && !InitForProperty(header)) archive.SetError(E_FAIL);
        if (m_definition != nullptr && m_definition->propertyID != 0)
            SerializePayloadWord(archive, m_payload, m_definition, GetType());
        return true;
    }

    if (archive.IsWriting()) {
        if (header == 0) return true;
        // The size is unknown until the payload is written, so a zero holds its place. If the
        // field sits at 40 and the payload ends at 48, 48 - 40 - 4 stores 4.
        const std::uint32_t sizePosition = archive.GetCursor();
        std::uint32_t placeholder = 0;
        if (archive.SerializeUInt32(placeholder) == nullptr) return true;
        SerializePayloadWord(archive, m_payload, m_definition, GetType());
        if (!archive.IsInError()) {
            if (std::uint8_t* p = archive.GetBytesAt(sizePosition, 4))
                serialize_detail::StoreLE32(p, archive.GetCursor() - sizePosition - 4);
        }
        return true;
    }

    if (header == 0) {
        SetDefinition(nullptr);
        return true;
    }
    std::uint32_t size = 0;
    if (archive.SerializeUInt32(size) == nullptr) return false;
    const MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) {
        archive.SetError(E_FAIL);
        return false;
    }
    PropertyDefinition* definition = table->FindDefinition(header);
    // Removed or retyped since the stream was written: skipped silently, size honoured.
    if (definition == nullptr ||
        (storedTag != 0 && storedTag != (static_cast<std::uint32_t>(definition->type) & 0xFFu))) {
        archive.GetBytes(size);
        return false;
    }
    if (!SetDefinition(definition)) {
        archive.SetError(E_FAIL);
        return true;
    }
    ReleasePayload();
    return ReadPayloadWindow(archive, *this, m_payload, size);
}

// Checkpoint entries carry a key and a value, compact entries the value alone, and the plain
// layout goes through the shared hash map routine.
void PropertyCollection::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    if (IsCheckpoint(archive)) {
        std::uint32_t count = m_map.Count();
        if (archive.SerializeUInt32(count) == nullptr) return;
        if (archive.IsWriting()) {
            for (auto it = m_map.Begin(); it != m_map.End() && !archive.IsInError(); ++it) {
                std::uint32_t key = it->key;
                archive.SerializeUInt32(key);
                it->value.Serialize(archive);
            }
            return;
        }
        // Each entry is at least its key and a value header.
        if (std::uint64_t{count} * 8 > archive.GetBytesLeft()) {
            // The product is formed in 64 bits, as a count of 0x20000000 times 8 would wrap to 0
            // in 32 bits and pass the test.
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            std::uint32_t key = 0;
            if (archive.SerializeUInt32(key) == nullptr) return;
            PropertyValue value;
            // A skipped entry is left out, and the loop goes on at the next key because the cursor
            // already stands behind its payload.
            if (value.Serialize(archive) && !archive.IsInError()) Set(key, value);
        }
        return;
    }
    if (IsCompact(archive)) {
        std::uint32_t count = m_map.Count();
        WriteVarUInt(count, archive);
        if (archive.IsInError()) return;
        if (archive.IsWriting()) {
            for (auto it = m_map.Begin(); it != m_map.End() && !archive.IsInError(); ++it) it->value.Serialize(archive);
            return;
        }
        // A value takes at least one byte, so a larger count is refused before Rehash allocates
        // for it.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        Clear();
        m_map.Rehash(count);
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            PropertyValue value;
            value.Serialize(archive);
            // No key is stored in this layout; the value's own property ID serves as the key.
            if (!archive.IsInError()) Insert(value.GetPropertyID(), value);
        }
        return;
    }
    if (archive.IsReading()) Clear();
    SerializeHashMapPrimeIndexed(
        archive, m_map, [](Archive& a, PropertyCollectionNode& node) { return node.value.Serialize(a); }, 4);
}

void StructPayload::Serialize(Archive& archive, const PropertyDefinition*)
{
    // Members use the compact or the plain layout, never the checkpoint one.
    const bool checkpoint = IsCheckpoint(archive);
    // The flag sits on the shared archive, so it is lifted for all nested members and put back for
    // the values that follow. Members therefore have no tag or size, and an unknown member ID
    // fails the read instead of being skipped.
    if (checkpoint) archive.ClearFlags(Archive::kFlag4000);
    m_members.Serialize(archive);
    if (checkpoint) archive.SetFlags(Archive::kFlag4000);
}
