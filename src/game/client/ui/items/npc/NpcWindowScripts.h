// NpcWindowScripts: what the NPC prompt, entity choice and item tally windows ask of the game
// scripts, and the dialogs they open. The default calls the scripts by id; tests install their
// own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/EntityTarget.h"

class PropertyCollection;
class UIMessageHandlerBase;
class WorldEntity;

// The title of a window about an NPC: the token of the table with the NPC's name (its StringInfo
// property 852) in the variable; false when the NPC is not live or has no name.
bool MakeNpcNameTitle(InstanceID npc, std::uint32_t token, std::uint32_t table, std::uint32_t variable,
                      StringInfo& out);

class NpcWindowScripts {
public:
    virtual ~NpcWindowScripts() = default;

    // NPC prompt (0x01070006, 0x01070024, 0x01070007).
    virtual bool PromptText(InstanceID npc, DID data, StringInfo& out);
    virtual bool ConfirmText(DID data, DID playerData, StringInfo& out);
    virtual void Perform(InstanceID npc, DID data);

    // Entity choice (0x0A43000C, 0x0A430004, 0x0A020023).
    virtual bool OptionalChoiceShown();
    virtual void ChoiceClosed();
    virtual EntityTarget ChoiceTarget(std::int32_t kind);

    // Item tally (0x01250044, 0x01250007, 0x01250008, 0x01250009, 0x01250040, 0x010C000F,
    // 0x01940005, 0x01870001, 0x01250038, 0x01260001).
    virtual float TallyFactor();
    virtual void TallyCancel(WorldEntity* player);
    virtual void TallyConfirm(WorldEntity* player);
    virtual void TallyReset(WorldEntity* player);
    virtual bool TallyBlocked(WorldEntity* player, StringInfo& reason);
    virtual bool ReasonText(std::uint32_t reason, StringInfo& out);
    virtual StringInfo AmountText(std::uint32_t amount);
    virtual bool PlayerWrapsConfirmation(WorldEntity* player);
    virtual bool GameWrapsConfirmation();
    virtual void TallyOpenedForFlaggedPlayer();
    // The data whose gate decides the tally's second sub-panel (invalid when none), and whether
    // that gate is open (0x0125003B).
    virtual DID TallyGateData();
    virtual bool TallyGateOpen(DID data);
    // The value of an entry (its linked object's int property 0x100002DD), 0 without one.
    virtual std::uint32_t EntryValue(DID entry);

    virtual std::uint32_t ShowDialog(UIMessageHandlerBase* owner, const PropertyCollection& description);
    virtual void CloseDialog(std::uint32_t request);

    static NpcWindowScripts& Get();
    // Null restores the default.
    static void Set(NpcWindowScripts* scripts);
};
