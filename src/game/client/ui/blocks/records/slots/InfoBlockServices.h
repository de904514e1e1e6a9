// What the info-block slots, rank nodes and binding slots ask of the game scripts and game data,
// behind one narrow seam so that tests drive them with programmed answers. The defaults call the
// generated script stubs; where no script is named (a binding slot's committed change) the
// default sends nothing. Every call that needs the local player does nothing without one.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/records/slots/InfoBlockRecord.h"

class WorldEntity;

// The five-part key of a binding slot as the scripts receive it.
struct BindingSlotKey {
    std::uint32_t keyType = 0;
    std::uint32_t filter = 0;
    std::int32_t indexA = 0, indexB = 0;
    bool alternate = false;

    bool operator==(const BindingSlotKey&) const = default;
};

class InfoBlockServices {
public:
    virtual ~InfoBlockServices() = default;

    // The record's block (id, the two query keys, the query value); false when the script fails.
    virtual bool QueryRecord(DID id, std::uint32_t key1, std::uint32_t key2, std::int32_t value, InfoBlockRecord& out);
    // Whether the player may act on records at all.
    virtual bool ActionsAllowed();
    // The data object the record's action button names; valid when the button may be used.
    virtual DID ActionTarget(DID id);
    // The record is taken (entries turn unavailable, binding slots unassign it).
    virtual bool IsRecordTaken(DID id);
    // The record's state children show it as met.
    virtual bool IsRecordMet(DID id);
    virtual void ActivateRecord(DID id);
    virtual void UseRecord(WorldEntity* player, DID id);
    // The script element's activation: the object to hand on (0 for none), and the hand-on.
    virtual std::uint32_t ActivationObject();
    virtual void RunActivationObject(std::uint32_t object);
    // A record's rank bounds; false when the script fails.
    virtual bool RankBounds(DID id, std::int32_t& minimum, std::int32_t& maximum);
    virtual bool RankChangeAllowed(DID id);

    // Binding slots: assign and unassign through the three script pairs, the visual state of an
    // entry, the link of an entry's data object, and the slot's own block.
    virtual void AssignEntry(WorldEntity* player, const BindingSlotKey& key, DID id);
    virtual void UnassignEntry(WorldEntity* player, DID id, std::uint32_t keyType);
    virtual void AssignStatEntry(WorldEntity* player, DID id, DID previous, const BindingSlotKey& key);
    virtual void AssignPlayerStateEntry(DID id, const BindingSlotKey& key);
    virtual void UnassignPlayerStateEntry(DID id);
    virtual std::uint32_t EntryVisualState(DID id);
    // The data object's property (false without the object or the property).
    virtual bool DataProperty(DID object, PropertyID id, PropertyValue& out);
    virtual void OpenEntryLink(DID object);
    // No script is named for a committed change, so the default sends nothing.
    virtual void CommitSlotChange(const BindingSlotKey& key, bool changed);
    // The slot's own block as the player's script fills it for the slot key (0x01250002), with
    // the script word and the link value it gives; false without a player or when it fails.
    virtual bool QuerySlotBlock(WorldEntity* player, const BindingSlotKey& key, InfoBlockRecord& out,
                                std::uint32_t& scriptWord, std::uint32_t& link);
};

// The services the slots use; null restores the default.
InfoBlockServices& GetInfoBlockServices();
void SetInfoBlockServices(InfoBlockServices* services);
