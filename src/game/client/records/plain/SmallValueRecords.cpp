/*
 * Saves and loads small value records, with one Serialize for both directions: the archive's mode
 * decides whether a field is written or overwritten. The order of the calls is therefore the saved
 * layout, and moving a line breaks existing data. Most calls ignore their results, so a caller
 * finds a failure in the archive afterwards. TargetReference also keeps its id and number from
 * being set together through its single setters.
 */
#include "game/client/records/plain/SmallValueRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace small_value_records_detail {

// The array form of 8-byte ids.
void SerializeIds(Archive& archive, Buffer<InstanceID>& ids)
{
    std::uint32_t count = ids.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    // The product is taken in 64 bits because 0x20000000 ids times 8 would wrap to 0 in 32. It is
    // tested before the resize, so a count beyond the data never allocates memory.
    if (archive.IsReading() && (std::uint64_t{count} * 8 > archive.GetBytesLeft() || !ids.Resize(count, true))) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!SerializeUInt64Field(archive, ids[i])) return;
    }
}

} // namespace small_value_records_detail

void ColoredTextRecord::Serialize(Archive& archive)
{
    archive.SerializeWString(text);
    color.Serialize(archive);
    SerializeFloatField(archive, x1);
    SerializeFloatField(archive, x2);
    archive.SerializeUInt32(w1);
    SerializeFloatField(archive, x3);
    archive.SerializeBool(flag);
}

void NamedIdRecord::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, id);
    name.Serialize(archive);
    archive.SerializeUInt32(w1);
    archive.SerializeUInt32(w2);
    archive.SerializeUInt32(w3);
    SerializeByteField(archive, flag);
}

void DualTextRecord::Serialize(Archive& archive)
{
    archive.SerializeUInt32(w1);
    archive.SerializeUInt32(w2);
    archive.SerializeUInt32(w3);
    archive.SerializeBool(f1);
    archive.SerializeBool(f2);
    archive.SerializeWString(text1);
    archive.SerializeWString(text2);
    archive.SerializeUInt32(w4);
    SerializeDoubleField(archive, d1);
    SerializeDoubleField(archive, d2);
    SerializeUInt64Field(archive, id);
    archive.SerializeUInt32(w5);
    // Saved here, after w5, although it is declared beside f1 and f2.
    archive.SerializeBool(f3);
    archive.SerializeBool(f4);
}

void IdFlagRecord::Serialize(Archive& archive)
{
    archive.SerializeBool(flag);
    archive.SerializeUInt32(w1);
    SerializeUInt64Field(archive, id);
    archive.SerializeUInt32(w2);
    archive.SerializeUInt32(w3);
}

bool TargetReference::SetId(InstanceID value)
{
    // Zero stands for no number, so after SetNumber(5) an id is refused until SetNumber(0) or
    // Reset; replacing one id by another is allowed.
    if (number != 0) return false;
    id = value;
    return true;
}

bool TargetReference::SetNumber(std::uint32_t value)
{
    if (id != kInvalidEntityInstanceID) return false;
    number = value;
    return true;
}

void TargetReference::Serialize(Archive& archive)
{
    SerializeUInt64Field(archive, id);
    archive.SerializeUInt32(number);
}

void TimedProgress::Serialize(Archive& archive)
{
    SerializeFloatField(archive, rate);
    SerializeFloatField(archive, start);
    SerializeFloatField(archive, end);
    small_value_records_detail::SerializeIds(archive, ids);
    SerializeDoubleField(archive, stamp);
}
