/*
 * Saves a record in a short form that begins with a mask of the optional parts that follow.
 * PresenceMask derives the bits from the fields when writing, and Serialize follows the same bits
 * in both directions.
 */
#include "game/client/records/plain/ScriptRecord3461.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

void ScriptRecord3461::Reset()
{
    *this = ScriptRecord3461();
}

std::uint8_t ScriptRecord3461::PresenceMask() const
{
    std::uint8_t mask = 0;
    // The field is public and can equal firstId without SetSecondId. With both at 5 nothing is
    // saved and 0 is read back, yet GetSecondId still gives 5.
    if (secondId != 0 && secondId != firstId) mask |= kHasSecondId;
    if (word4 >= 0) mask |= kHasWord4;
    if (flag) mask |= kHasFlag;
    if (objectId != kInvalidEntityInstanceID) mask |= kHasObject;
    if (position.IsValid()) mask |= kHasPosition;
    return mask;
}

// With only word4 at 3 and the flag set, the mask is 2 + 4 = 6 and the record takes 16 bytes.
void ScriptRecord3461::Serialize(Archive& archive)
{
    if (archive.IsReading()) Reset();
    std::uint32_t maskWord = archive.IsWriting() ? PresenceMask() : 0;
    if (archive.SerializeUInt32(maskWord) == nullptr) return;
    // Only the low eight bits count; higher ones are ignored when reading.
    const auto mask = static_cast<std::uint8_t>(maskWord);
    if (archive.SerializeUInt32(firstId) == nullptr || archive.SerializeUInt32(word3) == nullptr) return;
    if ((mask & kHasSecondId) != 0 && archive.SerializeUInt32(secondId) == nullptr) return;
    if ((mask & kHasWord4) != 0) {
        auto bits = static_cast<std::uint32_t>(word4);
        if (archive.SerializeUInt32(bits) == nullptr) return;
        word4 = static_cast<std::int32_t>(bits);
    }
    // The mask bit is the flag's whole saved form, so no bytes are moved here.
    if ((mask & kHasFlag) != 0 && archive.IsReading()) flag = true;
    if ((mask & kHasObject) != 0 && !SerializeUInt64Field(archive, objectId)) return;
    if ((mask & kHasPosition) != 0) {
        // The form code goes first because Position needs it to know which layout follows.
        std::uint8_t form = archive.IsWriting() ? position.GetFlags() : 0;
        if (!SerializeByteField(archive, form)) return;
        position.Serialize(form, archive);
    }
}
