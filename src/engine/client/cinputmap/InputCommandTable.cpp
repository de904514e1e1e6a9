/*
 * Reads and writes three maps keyed by command id and answers lookups in them. Serialize passes
 * the object header and the header word, then lets the section version pick the stored form: above
 * 1 each map goes through SerializeCurrent, otherwise SerializeOldForm reads plain lists through
 * ReadOld. The SerializeValue and DecodeValue overloads are two routes to the same bytes, so they
 * must agree on field order and size. The maps follow one another in a fixed order, toggle types,
 * triples, pairs, and an error in one ends the whole pass.
 */
#include "engine/client/cinputmap/InputCommandTable.h"

#include <cstring>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DBTypeCache.h"

namespace {

bool SerializeValue(Archive& archive, std::uint32_t& value)
{
    return archive.SerializeUInt32(value) != nullptr;
}

bool SerializeValue(Archive& archive, InputCommandTriple& value)
{
    return archive.SerializeUInt32(value.groupCategory) != nullptr &&
           archive.SerializeUInt32(value.groupId) != nullptr && SerializeFloat32(archive, value.weight) != nullptr;
}

bool SerializeValue(Archive& archive, InputCommandPair& value)
{
    return archive.SerializeUInt32(value.first) != nullptr && archive.SerializeUInt32(value.second) != nullptr;
}

// The value forms read straight from their bytes (all little-endian words).
void DecodeValue(const std::uint8_t* p, std::uint32_t& value)
{
    value = serialize_detail::LoadLE32(p);
}

// Needs 12 readable bytes at p, with the words at offsets 0, 4 and 8 in the order SerializeValue
// uses.
void DecodeValue(const std::uint8_t* p, InputCommandTriple& value)
{
    value.groupCategory = serialize_detail::LoadLE32(p);
    value.groupId = serialize_detail::LoadLE32(p + 4);
    // The weight is stored as the bit pattern of a float, so it is copied, not converted: the word
    // 0x3F800000 becomes 1.0, not 1065353216.
    const std::uint32_t bits = serialize_detail::LoadLE32(p + 8);
    std::memcpy(&value.weight, &bits, sizeof bits);
}

void DecodeValue(const std::uint8_t* p, InputCommandPair& value)
{
    value.first = serialize_detail::LoadLE32(p);
    value.second = serialize_detail::LoadLE32(p + 4);
}

// valueBytes must equal what the callbacks take for one value: 4 for a toggle type, 12 for a
// triple, 8 for a pair.
template <class Map> void SerializeCurrent(Archive& archive, Map& map, std::uint32_t valueBytes)
{
    SerializeHashMapPrimeIndexedFixed(
        archive, map, [](Archive& a, typename Map::NodeType& node) { return SerializeValue(a, node.value); },
        [](const std::uint8_t* p, typename Map::NodeType::ValueType& value) { DecodeValue(p, value); }, valueBytes);
}

// Counted list of (key, value); a key read twice keeps the later value.
template <class Map> void ReadOld(Archive& archive, Map& map, std::uint32_t valueBytes)
{
    map.Clear();
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    // Each entry takes a 4-byte key plus its value, so 1,000 triples need 16,000 bytes. The
    // product is formed in 64 bits so that a huge count cannot wrap to a small one and pass.
    if (std::uint64_t{count} * (4 + valueBytes) > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        typename Map::NodeType::ValueType value{};
        if (archive.SerializeUInt32(key) == nullptr || !SerializeValue(archive, value)) {
            // Callers look only at IsInError, so a failed read that set no error is turned into
            // one here. Entries read before it stay in the map.
            if (!archive.IsInError()) archive.SetError(E_FAIL);
            return;
        }
        if (!map.Set(key, value)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}

} // namespace

void InputCommandTable::Serialize(Archive& archive)
{
    const std::uint32_t version = archive.QueryContext(kSectionTag);
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(headerWord) == nullptr) return;
    // Version 2 takes this branch; 0 and 1 go on to the old form.
    if (version > 1) {
        SerializeCurrent(archive, toggleTypes, 4);
        if (archive.IsInError()) return;
        SerializeCurrent(archive, triples, 12);
        if (archive.IsInError()) return;
        SerializeCurrent(archive, pairs, 8);
        if (archive.IsInError()) return;
        archive.DeclareVersion(kSectionTag, kCurrentVersion);
        return;
    }
    if (archive.IsWriting()) {
        // The old form is never written: a reader of this version would expect the new one.
        archive.SetError(E_FAIL);
        return;
    }
    SerializeOldForm(archive);
}

void InputCommandTable::SerializeOldForm(Archive& archive)
{
    if (!archive.IsReading()) return;
    ReadOld(archive, toggleTypes, 4);
    if (archive.IsInError()) return;
    ReadOld(archive, triples, 12);
    if (archive.IsInError()) return;
    ReadOld(archive, pairs, 8);
}

void InputCommandTable::Reset()
{
    toggleTypes.Clear();
    triples.Clear();
    pairs.Clear();
}

std::uint32_t InputCommandTable::GetToggleType(std::uint32_t command) const
{
    // An absent command and one stored with 0 give the same answer.
    const auto* node = toggleTypes.FindNode(command);
    return node != nullptr ? node->value : 0;
}

bool InputCommandTable::GetCommandTriple(std::uint32_t command, std::uint32_t& groupCategory, std::uint32_t& groupId,
                                         float& weight) const
{
    const auto* node = triples.FindNode(command);
    if (node == nullptr) return false;
    groupCategory = node->value.groupCategory;
    groupId = node->value.groupId;
    weight = node->value.weight;
    return true;
}

bool InputCommandTable::GetCommandPair(std::uint32_t command, InputCommandPair& out) const
{
    const auto* node = pairs.FindNode(command);
    if (node == nullptr) return false;
    out = node->value;
    return true;
}

bool RegisterInputCommandTableType()
{
    return RegisterDefaultTypeCache<InputCommandTable>();
}
