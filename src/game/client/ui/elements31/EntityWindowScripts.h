// What the record, entity and task windows ask of the game scripts, in one narrow seam: the
// defaults call the generated script stubs; tests install doubles. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/shared/entity/InstanceID.h"

class StringInfo;
class WorldEntity;

// A record-count map in the script's order.
using RecordCounts = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

class EntityWindowScripts {
public:
    virtual ~EntityWindowScripts() = default;
    // The sort rank of an entry kind (0x084A00A5).
    virtual std::uint32_t EntryKindRank(std::int32_t kind);
    // Reports a refusal reason to the player (0x010C0001).
    virtual void ReportReason(std::int32_t reason);
    // A modal confirmation dialog with the text; its request id.
    virtual std::uint32_t ShowConfirmDialog(const StringInfo& text);
    // The records the player holds with their counts (0x084A001E); false when the call fails.
    virtual bool PlayerRecordCounts(const WorldEntity* player, RecordCounts& out);
    // Whether a record action may run (0x084A009A): 0, or a reason to report.
    virtual std::uint32_t CheckRecordAction(std::uint32_t context, std::uint32_t record, std::int32_t number);
    // Runs the record action (0x084A002B).
    virtual bool ApplyRecordAction(std::uint32_t context, std::uint32_t record, std::int32_t number);
    // The player's current entity of a kind (0x084A0024); invalid when none.
    virtual InstanceID EntityOfKind(const WorldEntity* player, std::int32_t kind);
    // The entity panel's confirmed actions: a special entry (0x084A0093), an entry by id
    // (0x084A0039), the other entry (0x084A0015).
    virtual void ActOnEntitySpecial(InstanceID entity);
    virtual void ActOnEntityEntry(InstanceID entity, std::uint32_t entry);
    virtual void ActOnEntityOther(InstanceID entity);
};

void SetEntityWindowScripts(EntityWindowScripts* scripts);
EntityWindowScripts& GetEntityWindowScripts();
