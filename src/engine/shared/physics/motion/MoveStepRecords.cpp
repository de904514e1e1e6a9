/*
 * Passes collision reports through an Archive and gathers them in step results. One sequence of
 * calls serves both reading and writing, so its order is the stored layout; Append joins a later
 * move's result to an earlier one.
 */
#include "engine/shared/physics/motion/MoveStepRecords.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace movestep_detail {

void SerializeVector(Archive& archive, Vec3& v)
{
    SerializeFloatField(archive, v.x);
    SerializeFloatField(archive, v.y);
    SerializeFloatField(archive, v.z);
}

// One byte that must be 0 or 1.
void SerializeFlagByte(Archive& archive, std::uint8_t& value)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        *p = value;
    } else if (*p > 1) {
        // A byte read as 2 sets the error and leaves value as it was.
        archive.SetError(E_FAIL);
    } else {
        value = *p;
    }
}

} // namespace movestep_detail

using namespace movestep_detail;

void CollisionReport::Serialize(Archive& archive)
{
    object.Serialize(archive);
    second.Serialize(archive);
    SerializeVector(archive, normal);
    contact.SerializeCompact(archive);
    SerializeVector(archive, velocity);
    SerializeFlagByte(archive, passedThrough);
    SerializeFlagByte(archive, reportByte);
}

void MoveResult::Reset()
{
    flags = 0;
    resulting = InvalidPosition;
    velocity = Vec3();
    while (!reports.IsEmpty())
        reports.RemoveAt(reports.Count() - 1);
    reportMark = 0;
}

void MoveResult::Append(const MoveResult& other, bool mark)
{
    // Taken before the reports are added, so it splits old from new: with 2 held and 3 appended,
    // the mark is 2 and the count 5.
    if (mark) reportMark = reports.Count();
    for (const CollisionReport& report : other.reports)
        reports.Add(report);
    resulting = other.resulting;
    flags |= other.flags;
}
