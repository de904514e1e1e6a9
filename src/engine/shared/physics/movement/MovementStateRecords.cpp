/*
 * Moves three in-memory records to bytes and back with one routine each: the same call writes or
 * reads depending on the archive, so the order of the field calls is the stored format. Helpers in
 * movementstate_detail return false at the first failure and the serializers stop there, leaving
 * later fields untouched. The movement record also relies on a process-wide registry of controller
 * types, filled on first lookup through an installable property source. Writer and reader need the
 * same property lists in the same order, because bools and enumeration values travel without their
 * ids.
 */
#include "engine/shared/physics/movement/MovementStateRecords.h"

#include <algorithm>
#include <cmath>

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/MasterProperty.h"

namespace movementstate_detail {

// Built on first use, so callers do not depend on static initialisation order. Adding an entry may
// move the others, which ends pointers handed out by LookUpControllerTypeProperties.
std::vector<ControllerTypeEntry>& Registry()
{
    static std::vector<ControllerTypeEntry> entries;
    return entries;
}

ControllerTypePropertySource g_typeSource = nullptr;

// Tests the error state as well as the result, so a caller needs only this one check per word.
bool Word(Archive& archive, std::uint32_t& value)
{
    return archive.SerializeUInt32(value) != nullptr && !archive.IsInError();
}

// A count read from outside must fit the bytes left at elementSize each.
bool CountFits(Archive& archive, std::uint32_t count, std::uint32_t elementSize)
{
    if (archive.IsWriting()) return true;
    // The product is widened to 64 bits first: a count of 0x40000000 at 4 bytes each would wrap to
    // 0 in 32 bits and pass.
    if (static_cast<std::uint64_t>(count) * elementSize > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

bool WordList(Archive& archive, std::vector<std::uint32_t>& words)
{
    std::uint32_t count = static_cast<std::uint32_t>(words.size());
    if (!Word(archive, count) || !CountFits(archive, count, 4)) return false;
    // Sized only after CountFits has passed; the loop below then covers the right number of
    // elements in both directions.
    if (archive.IsReading()) words.assign(count, 0);
    for (std::uint32_t& w : words)
        if (!Word(archive, w)) return false;
    return true;
}

bool ByteList(Archive& archive, std::vector<std::uint8_t>& bytes)
{
    std::uint32_t count = static_cast<std::uint32_t>(bytes.size());
    if (!Word(archive, count) || !CountFits(archive, count, 1)) return false;
    if (archive.IsReading()) bytes.assign(count, 0);
    // An empty list ends after its count, so the null test below never has to deal with a request
    // for zero bytes.
    if (count == 0) return true;
    std::uint8_t* p = archive.GetBytes(count);
    if (p == nullptr) return false;
    // The pointer from GetBytes is the destination when writing and the source when reading.
    if (archive.IsWriting())
        std::copy(bytes.begin(), bytes.end(), p);
    else
        std::copy(p, p + count, bytes.begin());
    return true;
}

// Four bytes of flags and eight of target; with the count word of ByteList they make up the
// 16-byte minimum that SerializeFourSlotState checks for each entry.
bool RunParams(Archive& archive, ScriptRunParams& params)
{
    std::uint64_t target = params.target;
    if (!Word(archive, params.flags) || !SerializeUInt64Field(archive, target)) return false;
    params.target = target;
    return true;
}

// One quantisation per component: the largest magnitude as a float scale, then each value as
// a signed 16-bit fraction of it.
bool QuantisedComponent(Archive& archive, float* values[], std::size_t count)
{
    float scale = 0.0f;
    if (archive.IsWriting())
        for (std::size_t i = 0; i < count; ++i) scale = std::max(scale, std::fabs(*values[i]));
    if (!SerializeFloatField(archive, scale)) return false;
    // Written as a negated condition so that NaN is refused along with infinity and negative
    // scales; a bad scale would spoil each value multiplied by it.
    if (archive.IsReading() && !(std::isfinite(scale) && scale >= 0.0f)) {
        archive.SetError(E_FAIL);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint16_t raw = 0;
        // If all values are zero the scale is 0 and raw stays 0, which avoids dividing by zero.
        // With scale 4, the value -1 becomes -0.25 * 32767 = -8191.75, rounds to -8192 and is
        // stored as 0xE000.
        if (archive.IsWriting() && scale > 0.0f)
            raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(*values[i] / scale * 32767.0f)));
        if (!SerializeUInt16Field(archive, raw)) return false;
        // The cast through int16 brings the sign back: 0xE000 is -8192 again, and -8192 / 32767 *
        // 4 gives about -1.00003, so values return rounded rather than exact.
        if (archive.IsReading()) *values[i] = static_cast<float>(static_cast<std::int16_t>(raw)) / 32767.0f * scale;
    }
    return true;
}

} // namespace movementstate_detail

using namespace movementstate_detail;

// A new source affects only types looked up later; entries already in the registry stay as they
// are.
void SetControllerTypePropertySource(ControllerTypePropertySource source) noexcept
{
    g_typeSource = source;
}
bool HasControllerTypePropertySource() noexcept { return g_typeSource != nullptr; }

bool ListDescriptionControllerTypeProperties(WorldEntity* owner, std::uint32_t, std::vector<PropertyID>& ids)
{
    static constexpr std::uint32_t kControllerPropertySourceKind = 2;
    const EntityCreationInfo* creation = owner != nullptr ? owner->GetCreationInfo() : nullptr;
    // The id must be of the EntityDesc data type before it is loaded as one.
    if (creation == nullptr || DescDataTypeOf(creation->dataID) != EntityDesc::kDataType) return false;
    EntityDesc* desc = GetDBObjectAs<EntityDesc>(creation->dataID);
    if (desc == nullptr) return false;
    PropertyCollection properties;
    const bool collected = desc->CollectProperties(properties);
    // Released before the result is tested, so the reference is given back on both paths; the
    // collected properties are held separately.
    desc->Release();
    if (!collected) return false;
    Buffer<PropertyValue> values;
    properties.GetValues(values);
    // Ids are appended in the order GetValues yields them, and that order later decides the bit
    // and value positions in the movement record.
    for (const PropertyValue& value : values)
        if (value.GetSourceKind() == kControllerPropertySourceKind) ids.push_back(value.GetPropertyID());
    return true;
}

bool CollectMonitoredObjects(PropertyID id, ControllerTypeEntry& entry)
{
    PropertyType type = PropertyType::None;
    if (!MasterProperty::GetPropertyTypeOf(id, type)) return false;
    if (type == PropertyType::Bool)
        entry.boolIds.push_back(id);
    else if (type == PropertyType::Enum)
        entry.enumIds.push_back(id);
    return false;
}

const ControllerTypeEntry* LookUpControllerTypeProperties(std::uint32_t type, WorldEntity* owner)
{
    for (const ControllerTypeEntry& entry : Registry())
        if (entry.type == type) return &entry;
    std::vector<PropertyID> ids;
    // A refusal files nothing, so the next lookup of the type asks the source again. A success is
    // kept, even when no property turns out to be a bool or an enumeration.
    if (g_typeSource == nullptr || !g_typeSource(owner, type, ids)) return nullptr;
    ControllerTypeEntry entry;
    entry.type = type;
    for (PropertyID id : ids) CollectMonitoredObjects(id, entry);
    Registry().push_back(std::move(entry));
    return &Registry().back();
}

void AddControllerTypeProperties(const ControllerTypeEntry& entry)
{
    for (ControllerTypeEntry& existing : Registry())
        if (existing.type == entry.type) {
            // Replacing in place keeps one entry per type, which the first-match search in
            // LookUpControllerTypeProperties relies on.
            existing = entry;
            return;
        }
    Registry().push_back(entry);
}

void ResetControllerTypeRegistryForTesting()
{
    Registry().clear();
    g_typeSource = nullptr;
}

void SerializeMovementState(MovementStateRecord& record, Archive& archive, WorldEntity* owner)
{
    // Bit 0 is the flag itself, bits 1 to 6 mark non-zero floats and bit 7 a controller type other
    // than 12. With the flag set, floats[0] and floats[2] non-zero and type 12, the byte is 0x01 |
    // 0x02 | 0x08 = 0x0B.
    std::uint8_t presence = 0;
    if (archive.IsWriting()) {
        presence = record.flag ? 1 : 0;
        for (int i = 0; i < 6; ++i)
            if (record.floats[i] != 0.0f) presence |= static_cast<std::uint8_t>(2u << i);
        if (record.controllerType != 12) presence |= 0x80;
    }
    if (!SerializeByteField(archive, presence)) return;
    if (archive.IsReading()) record.flag = (presence & 1) != 0;
    if (!Word(archive, record.word)) return;
    record.position.SerializeCompact(archive);
    // The compact position reports failure only through the archive here, so its error state is
    // tested before going on.
    if (archive.IsInError() || !SerializeByteField(archive, record.byte)) return;
    for (int i = 0; i < 6; ++i) {
        // A clear bit means no bytes for this float. The assignment matters on a read, where the
        // record may hold an old value.
        if ((presence & (2u << i)) == 0) {
            record.floats[i] = 0.0f;
            continue;
        }
        if (!SerializeFloatField(archive, record.floats[i])) return;
    }
    if (!WordList(archive, record.extraWords)) return;
    if ((presence & 0x80) != 0) {
        if (!Word(archive, record.controllerType)) return;
    } else {
        record.controllerType = 12;
    }

    // A type without an entry has no bool or enumeration section, and nothing in the bytes says
    // so. If only one side knows the type, the trailing list is read from the wrong place.
    if (const ControllerTypeEntry* entry = LookUpControllerTypeProperties(record.controllerType, owner)) {
        // Rounds up to whole bytes: 0 bools take 0 bytes, 8 take 1 and 9 take 2.
        const std::uint32_t bitBytes = (static_cast<std::uint32_t>(entry->boolIds.size()) + 7) / 8;
        if (!CountFits(archive, bitBytes, 1)) return;
        std::vector<std::uint8_t> bits(bitBytes, 0);
        if (archive.IsWriting()) {
            for (std::size_t j = 0; j < entry->boolIds.size(); ++j) {
                // A property the record does not list is written as false, and of duplicates the
                // last one counts. Entry 10 lands in byte 1, bit 2.
                bool value = false;
                for (const auto& [id, v] : record.boolValues)
                    if (id == entry->boolIds[j]) value = v;
                if (value) bits[j / 8] |= static_cast<std::uint8_t>(1u << (j % 8));
            }
        }
        if (bitBytes != 0) {
            std::uint8_t* p = archive.GetBytes(bitBytes);
            if (p == nullptr || archive.IsInError()) return;
            if (archive.IsWriting())
                std::copy(bits.begin(), bits.end(), p);
            else
                std::copy(p, p + bitBytes, bits.begin());
        }
        // Both lists are rebuilt from the registry entry, so old values vanish and the order
        // follows the entry. The enumeration values get their ids and types here and their numbers
        // in the next loop.
        if (archive.IsReading()) {
            record.boolValues.clear();
            for (std::size_t j = 0; j < entry->boolIds.size(); ++j)
                record.boolValues.emplace_back(entry->boolIds[j], (bits[j / 8] >> (j % 8) & 1) != 0);
            record.enumValues.clear();
            for (PropertyID id : entry->enumIds) {
                MovementStateRecord::EnumValue value;
                value.id = id;
                MasterProperty::GetPropertyTypeOf(id, value.type);
                record.enumValues.push_back(value);
            }
        }
        // Each enumeration id takes exactly one value in the stream, 0 if the record has none or
        // its type does not fit, so the following values keep their places.
        for (PropertyID id : entry->enumIds) {
            MovementStateRecord::EnumValue* found = nullptr;
            for (auto& value : record.enumValues)
                if (value.id == id) found = &value;
            std::uint32_t value = 0;
            const bool carries = found != nullptr && (found->type == PropertyType::Enum ||
                                                      found->type == PropertyType::PropertyName);
            if (archive.IsWriting() && carries) value = found->value;
            // Runs in both directions despite its name: on a read it fills value, which is then
            // copied into the record.
            WriteVarUInt(value, archive);
            if (archive.IsInError()) return;
            if (archive.IsReading() && found != nullptr) found->value = carries ? value : 0;
        }
    }
    WordList(archive, record.trailing);
}

void SerializeFourSlotState(FourSlotState& record, Archive& archive)
{
    if (!SerializeUInt64Field(archive, record.word) || !SerializeByteField(archive, record.byte)) return;
    // Only the counter of slot 3 is stored. On a read the others are derived by counting down and
    // stopping at 0: 5 gives slots 3 to 0 the values 5, 4, 3, 2, while 2 gives 2, 1, 0, 0.
    std::uint32_t counter = record.slots[3].counter;
    if (!Word(archive, counter)) return;
    if (archive.IsReading()) {
        for (int s = 3; s >= 0; --s) {
            record.slots[s].counter = counter;
            counter = counter > 0 ? counter - 1 : 0;
        }
    }
    // The flags of all four slots come first because they decide which of the later sections
    // exist.
    for (FourSlotState::Slot& slot : record.slots)
        if (!SerializeByteField(archive, slot.flags[0]) || !SerializeByteField(archive, slot.flags[1])) return;
    // All x values share one scale, then all y, then all z, so a large z does not coarsen x and y.
    // The 12 pointers are 3 vectors by 4 slots: vector 1 of slot 2 sits at index 1 * 4 + 2 = 6.
    for (int c = 0; c < 3; ++c) {
        float* values[12];
        for (int v = 0; v < 3; ++v)
            for (int s = 0; s < 4; ++s) {
                Vec3& vector = record.slots[s].vectors[v];
                values[v * 4 + s] = c == 0 ? &vector.x : (c == 1 ? &vector.y : &vector.z);
            }
        if (!QuantisedComponent(archive, values, 12)) return;
    }
    // One slot with kHasScripts is enough to give all four slots a count byte, including those
    // without the bit.
    bool anyScripts = false;
    for (const FourSlotState::Slot& slot : record.slots)
        anyScripts = anyScripts || (slot.flags[0] & FourSlotState::Slot::kHasScripts) != 0;
    if (anyScripts) {
        for (FourSlotState::Slot& slot : record.slots) {
            // The count travels in one byte: 256 entries would be stored as 0 and the reader would
            // take their data for the next field.
            if (archive.IsWriting() && slot.scripts.size() > 255) {
                archive.SetError(E_FAIL);
                return;
            }
            std::uint8_t count = static_cast<std::uint8_t>(slot.scripts.size());
            if (!SerializeByteField(archive, count)) return;
            // Each entry needs at least its count word and its run parameters.
            if (!CountFits(archive, count, 16)) return;
            if (archive.IsReading()) slot.scripts.assign(count, ScriptRunEntry{});
            for (ScriptRunEntry& entry : slot.scripts)
                if (!ByteList(archive, entry.data) || !RunParams(archive, entry.params)) return;
        }
    }
    for (FourSlotState::Slot& slot : record.slots) {
        if ((slot.flags[0] & FourSlotState::Slot::kHasProperties) == 0) continue;
        // A flagged slot always has a collection to serialize; when writing, a missing one goes
        // out as an empty collection.
        if (!slot.properties) slot.properties = std::make_shared<PropertyCollection>();
        slot.properties->Serialize(archive);
        if (archive.IsInError()) return;
    }
    Word(archive, record.trailing);
}

namespace movementstate_detail {
std::uint8_t g_defaultMapByte = 0;
constexpr std::uint8_t kFullPositionFields = CellLocation::kHasRegion | CellLocation::kHasBlock |
                                             CellLocation::kHasInstance | CellLocation::kHasCell |
                                             CellLocation::kHasOffset | CellLocation::kHasOrientation;
} // namespace movementstate_detail

std::uint8_t GetMapVisualizationDefaultByte() noexcept
{
    return g_defaultMapByte;
}

// Starts from the same value the serializer compares against, so an untouched part stores no
// option byte.
MapVisualizationPart::MapVisualizationPart() : optionByte(GetMapVisualizationDefaultByte()) {}

void SerializeMapVisualizationPart(MapVisualizationPart& part, Archive& archive)
{
    // The bits do not follow the field order: 0x01 is id, 0x02 secondToLast, 0x04 last, 0x08
    // optionByte, and 0x10 to 0x40 the three words. With id 7, words[1] 3 and the rest at their
    // defaults, flags is 0x21.
    std::uint8_t flags = 0;
    if (archive.IsWriting()) {
        if (part.optionByte != GetMapVisualizationDefaultByte()) flags |= 0x08;
        if (part.id != 0) flags |= 0x01;
        if (part.last != MapVisualizationPart::kDefaultLast) flags |= 0x04;
        if (part.secondToLast != MapVisualizationPart::kDefaultSecondToLast) flags |= 0x02;
        if (part.words[0] != 0) flags |= 0x10;
        if (part.words[1] != 0) flags |= 0x20;
        if (part.words[2] != 0) flags |= 0x40;
    }
    if (!SerializeByteField(archive, flags) || !SerializeFloatField(archive, part.values[0]) ||
        !SerializeFloatField(archive, part.values[1]) || !SerializeByteField(archive, part.options))
        return;
    if ((flags & 0x08) != 0) {
        if (!SerializeByteField(archive, part.optionByte)) return;
    } else {
        // The default itself is not stored, so both sides must hold the same one for the part to
        // read back unchanged.
        part.optionByte = GetMapVisualizationDefaultByte();
    }
    for (int i = 0; i < 3; ++i) {
        if ((flags & (0x10u << i)) == 0) {
            part.words[i] = 0;
            continue;
        }
        if (!Word(archive, part.words[i])) return;
    }
    if ((flags & 0x01) != 0) {
        WriteVarUInt(part.id, archive);
        if (archive.IsInError()) return;
    } else {
        part.id = 0;
    }
    // The options byte, already read above, selects one of three payloads. The object bit wins if
    // both bits are set, and fields of the payloads not chosen keep their earlier contents.
    if ((part.options & MapVisualizationPart::kOptionObject) != 0) {
        if (!SerializeUInt64Field(archive, part.objectId)) return;
        WriteVarUInt(part.count, archive);
        if (archive.IsInError()) return;
        SerializeInterface(archive, part.shape);
    } else if ((part.options & MapVisualizationPart::kOptionFullPosition) != 0) {
        part.position.Serialize(kFullPositionFields, archive);
    } else {
        part.position.SerializeCompact(archive);
    }
    // One check covers whichever payload branch ran.
    if (archive.IsInError()) return;
    if ((flags & 0x02) != 0) {
        if (!SerializeByteField(archive, part.secondToLast)) return;
    } else {
        part.secondToLast = MapVisualizationPart::kDefaultSecondToLast;
    }
    if ((flags & 0x04) != 0)
        SerializeByteField(archive, part.last);
    else
        part.last = MapVisualizationPart::kDefaultLast;
}

RefString DescribeMapVisualizationPart(std::uint32_t index, std::uint32_t total)
{
    return RefString::FromFormat("Rendering map visualization part %u of %u", index, total);
}
