/*
 * Prints one group member and moves members, singly or as a counted list, to and from an archive.
 * Neither serializer returns a result, so the list code checks the archive's error state after
 * each member, and outside callers have to do the same.
 */
#include "game/client/records/encounter/MemberData.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

RefWString MemberData::GetDebugText() const
{
    char id[48];
    // The label, 16 digits, line end and terminator take 32 of the 48 bytes. Ids are padded with
    // zeros: 0x1A prints as 0x000000000000001A.
    std::snprintf(id, sizeof id, "  PlayerID: 0x%016" PRIX64 "\n", static_cast<std::uint64_t>(player));
    std::string text = "--- Private Encounter Member Data ---\n";
    text += id;
    text += "-------------------------------------\n";
    return RefWString::FromAnsi(text.c_str());
}

void MemberData::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, player)) return;
    name.Serialize(archive);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(value1) == nullptr) return;
    if (!SerializeUInt16Field(archive, value2) || !SerializeUInt16Field(archive, value3)) return;
    if (archive.SerializeUInt32(value4) == nullptr) return;
    if (!SerializeUInt16Field(archive, order)) return;
    text.Serialize(archive);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(value5) == nullptr) return;
    archive.SerializeBool(flag);
}

void SerializeMemberList(Archive& archive, List<MemberData>& members)
{
    std::uint32_t count = members.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (MemberData& member : members) {
            member.Serialize(archive);
            if (archive.IsInError()) return;
        }
        return;
    }
    members.Clear();
    // The smallest member takes 29 bytes, so a count of 10 needs at least 290 bytes left. The
    // product is formed in 64 bits because a large count times 29 would wrap in 32.
    if (std::uint64_t{count} * MemberData::kMinSavedBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        MemberData member;
        member.Serialize(archive);
        // A member joins the list only after it was read whole, so after an error the list holds
        // the complete members that came before.
        if (archive.IsInError()) return;
        if (!members.PushBack(member)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}
