/*
 * Sorts move statuses into groups and archives the report sent to requesters. The status tests are
 * plain lookups without state. Serialize runs one field sequence for both reading and writing, so
 * the order of its lines is the archive layout.
 */
#include "engine/shared/physics/aimove/MoveStatus.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

// Status 15 (kArrived) is absent, so arriving does not by itself count as ending a move.
bool IsTerminalMoveStatus(std::uint32_t status)
{
    switch (status) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 9:
    case 10:
    case 12:
    case 14:
    case 17:
    case 25:
    case 26: return true;
    default: return false;
    }
}

bool IsMoveStatusGroupB(std::uint32_t status)
{
    return status == 8 || status == 11;
}
bool IsMoveStatusGroupC(std::uint32_t status)
{
    return status == 5 || status == 18;
}
bool IsMoveStatusGroupD(std::uint32_t status)
{
    return status == 1 || status == 4 || status == 5;
}
bool IsMoveStatusGroupE(std::uint32_t status)
{
    return status == 2 || status == 5;
}
bool IsMoveStatusGroupF(std::uint32_t status)
{
    return status == 3 || status == 4;
}

std::uint32_t ReportedMoveStatus(std::uint32_t status)
{
    return status == 5 || status == 8 || status == 11 || status == 18 ? move_status::kMoving : status;
}

void MoveStatusReport::Serialize(Archive& archive)
{
    archive.SerializeUInt32(status);
    archive.SerializeUInt32(word);
    SerializeUInt64Field(archive, target);
    SerializeFloatField(archive, vector.x);
    SerializeFloatField(archive, vector.y);
    SerializeFloatField(archive, vector.z);
    archive.SerializeUInt32(moveId);
    std::uint32_t count = static_cast<std::uint32_t>(extra.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // The product is taken in 64 bits: a count of 0x20000000 would wrap to 0 in 32 bits and
        // pass the check.
        if (std::uint64_t{count} * 8u > archive.GetBytesLeft()) {
            extra.clear();
            archive.SetError(E_FAIL);
            return;
        }
        // Sizes the list so that the loop below, shared with writing, has elements to read into.
        extra.assign(count, 0);
    }
    for (std::uint64_t& word64 : extra)
        SerializeUInt64Field(archive, word64);
}
