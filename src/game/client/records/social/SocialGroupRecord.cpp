/*
 * Stores members and ranks by id in the group's two maps, explicitly resizing only the member map
 * after an insert.
 */
#include "game/client/records/social/SocialGroupRecord.h"

bool SocialGroupRecord::AddMember(InstanceID id, const SocialGroupMember& member)
{
    const bool added = members.Insert(id, member);
    members.Rehash(PrimeBucketCountFor(members.Count()));
    return added;
}

bool SocialGroupRecord::SetRank(std::uint32_t rankId, const SocialGroupRank& rank)
{
    return ranks.Set(rankId, rank);
}
