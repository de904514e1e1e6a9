/*
 * Reads and writes the environment table with one set of functions for both directions: the
 * archive decides whether a field is stored or filled, so the order of the calls is the stored
 * layout. Serialize takes the light version once from the archive's context and hands it to the
 * default record and then to the keyed ones. Errors are carried by the archive, which is checked
 * between the stages. Queries rest on Find.
 */
#include "engine/shared/environment/EnvironmentTable.h"

#include <cstring>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"

namespace environment_detail {

// Moves the float as its raw 32 bits, so no rounding happens on the way. If the archive fails,
// value keeps what it had.
void SerializeFloat(Archive& archive, float& value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    if (archive.SerializeUInt32(bits) != nullptr && archive.IsReading()) std::memcpy(&value, &bits, 4);
}

// A 32-bit field stored as one byte (zero-extended on reading).
void SerializeByteWord(Archive& archive, std::uint32_t& value)
{
    // Writing keeps the low byte alone: 0x103 is stored as 3 and reads back as 3.
    if (std::uint8_t* p = archive.GetBytes(1)) {
        if (archive.IsWriting())
            *p = static_cast<std::uint8_t>(value);
        else
            value = *p;
    }
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

} // namespace environment_detail

using namespace environment_detail;

void SerializeEnvironmentRecord(Archive& archive, EnvironmentRecord& record, std::uint32_t v)
{
    archive.SerializeUInt32(record.key);
    EnvironmentBody& body = record.body;
    for (EnvironmentLayer& layer : body.layers) {
        SerializeByteWord(archive, layer.mode);
        SerializeFloat(archive, layer.value1);
        SerializeFloat(archive, layer.value2);
    }
    SerializeFloat(archive, body.range.value1);
    SerializeFloat(archive, body.range.value2);
    SerializeFloat(archive, body.range.value3);
    SerializeFloat(archive, body.range.value4);
    SerializeByteWord(archive, body.range.enabled);
    body.range.color.Serialize(archive);

    EnvironmentBody::Light& light = body.light;
    SerializeFloat(archive, light.intensity1);
    if (v >= 4) {
        light.color1.Serialize(archive);
        light.color2.Serialize(archive);
    } else if (archive.IsWriting()) {
        // The refusal comes after the key, layers, range and first intensity have been handled, so
        // the output of a refused write is partial.
        archive.SetError(E_FAIL);
        return;
    } else {
        light.color1.Serialize(archive);
        light.color2 = light.color1;
    }
    SerializeFloat(archive, light.intensity2);
    light.color3.Serialize(archive);
    if (v >= 2) {
        light.color4.Serialize(archive);
        archive.SerializeBool(light.switchOn);
    } else if (archive.IsReading()) {
        // Twice the mean of colour 3 times the intensity, as a grey: intensity 0.5 and colour
        // (0.2, 0.4, 0.6) give 2 * 0.5 * 1.2 / 3 = 0.4. Intensity 1 with white gives 2, which the
        // clamp brings down to 1.
        const float g = 2.0f * light.intensity2 * (light.color3.r + light.color3.g + light.color3.b) / 3.0f;
        light.color4 = Color(Clamp01(g), Clamp01(g), Clamp01(g), 1.0f);
    }
    light.color5.Serialize(archive);
    if (v >= 3) {
        archive.SerializeUInt32(light.did);
        // The word is present after a valid DID only, so the DID has to be handled first. Without
        // one, a newly made record keeps its word at 0.
        if (light.did != InvalidDID) archive.SerializeUInt32(light.word);
    }
    archive.SerializeBool(body.flag);
    SerializeByteWord(archive, body.trailing);
    if (archive.IsReading()) record.extra = 0;
}

void EnvironmentTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    archive.SerializeUInt32(firstWord);
    archive.SerializeUInt32(secondWord);
    const std::uint32_t version = archive.QueryContext(kLightVersionTag);

    bool present = defaultRecord != nullptr;
    if (archive.SerializeBool(present) == nullptr) return;
    if (archive.IsReading()) {
        // The old default goes before the new one is read, so a table stored without a default
        // ends up with none.
        defaultRecord.reset();
        if (present) {
            defaultRecord.reset(new (std::nothrow) EnvironmentRecord());
            if (defaultRecord == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
        }
    }
    if (present) SerializeEnvironmentRecord(archive, *defaultRecord, version);
    if (archive.IsInError()) return;

    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // The smallest record is far above one byte; one byte each is a safe lower bound.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Clearing first frees the old records; resize then makes null slots, which the loop below
        // fills one by one.
        records.clear();
        records.resize(count);
    }
    for (auto& record : records) {
        if (archive.IsReading()) {
            record.reset(new (std::nothrow) EnvironmentRecord());
            if (record == nullptr) {
                archive.SetError(E_FAIL);
                break;
            }
        }
        if (record == nullptr) break; // a null slot ends the list on writing too
        SerializeEnvironmentRecord(archive, *record, version);
        if (archive.IsInError()) break;
    }
    // Drops a half-read list, so that Find cannot return an incomplete record from it. The default
    // record read earlier stays.
    if (archive.IsInError() && archive.IsReading()) records.clear();
}

// Drops the records; the two leading words keep their values.
void EnvironmentTable::Reset()
{
    defaultRecord.reset();
    records.clear();
}

// Searches in list order, so of two records with the same key the earlier one wins. A null slot
// ends the search with null, without falling back to the default record.
const EnvironmentRecord* EnvironmentTable::Find(std::uint32_t key) const
{
    for (const auto& record : records) {
        if (record == nullptr) return nullptr;
        if (record->key == key) return record.get();
    }
    return defaultRecord.get();
}

bool EnvironmentTable::IsEnabled(std::uint32_t key) const
{
    const EnvironmentRecord* record = Find(key);
    return record != nullptr && record->body.range.enabled != 0;
}

// On false the destination is left as it was.
bool EnvironmentTable::CopyBody(EnvironmentBody& destination, std::uint32_t key) const
{
    const EnvironmentRecord* record = Find(key);
    if (record == nullptr) return false;
    destination = record->body;
    return true;
}
