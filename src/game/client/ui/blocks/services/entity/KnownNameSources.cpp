/*
 * Keeps the installed sources pointer and answers name questions through it. While the pointer is
 * null, the known-player list is left as it was and the member lookup returns false. Social names
 * pass one by one through the sorted insert.
 */
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"

#include <algorithm>

#include "engine/shared/entity/EntityLookup.h"

namespace {

const KnownNameSources* g_knownNames = nullptr;

} // namespace

void SetKnownNameSources(const KnownNameSources* sources)
{
    g_knownNames = sources;
}

const KnownNameSources* GetKnownNameSources()
{
    return g_knownNames;
}

void InsertKnownNameSorted(std::vector<RefWString>& names, const RefWString& name)
{
    // The whole list is searched for an equal name first, so "B" leaves {A, B, C} unchanged but
    // lands before C in {A, C}.
    if (std::any_of(names.begin(), names.end(), [&](const RefWString& held) { return held == name; })) return;
    const auto later = std::find_if(names.begin(), names.end(),
                                    [&](const RefWString& held) { return held.GetView() > name.GetView(); });
    names.insert(later, name);
}

void AddSocialKnownNames(std::vector<RefWString>& names)
{
    if (g_knownNames == nullptr || !g_knownNames->HasSocialWindow()) return;
    InstanceID self = kInvalidEntityInstanceID;
    GetLocalPlayerID(self);
    g_knownNames->VisitKnownPlayers([&](InstanceID id, const StringInfo& name) {
        if (id != self) InsertKnownNameSorted(names, name.GetText());
    });
}

bool LookupChannelMemberName(InstanceID id, RefWString& out)
{
    return g_knownNames != nullptr && g_knownNames->LookupChannelMemberName(id, out);
}
