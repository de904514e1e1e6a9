// The names of other players the social windows know: the known-player table of the social
// window and the name lookup of the chat-channel member menu. Name completion and the name
// lookups by id draw on them. Their owner (the social windows) installs the sources; without
// them nobody is known there. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class KnownNameSources {
public:
    virtual ~KnownNameSources() = default;
    // Whether the social window exists (its table may still be empty).
    virtual bool HasSocialWindow() const = 0;
    // Every entry of the social window's known-player table, in table order.
    virtual void VisitKnownPlayers(const std::function<void(InstanceID, const StringInfo&)>& visit) const = 0;
    // The name the chat-channel member menu knows for the id; false when it knows none.
    virtual bool LookupChannelMemberName(InstanceID id, RefWString& out) const = 0;
};
void SetKnownNameSources(const KnownNameSources* sources);
const KnownNameSources* GetKnownNameSources();

// Inserts name before the first name that compares greater (code-unit order) unless an equal
// name is already there, so a list filled only this way stays sorted without repeats.
void InsertKnownNameSorted(std::vector<RefWString>& names, const RefWString& name);
// The social window's known players other than the local player, rendered and inserted sorted.
void AddSocialKnownNames(std::vector<RefWString>& names);
// False without the sources or when the member menu knows no name.
bool LookupChannelMemberName(InstanceID id, RefWString& out);
