// The game scripts behind the in-game root's request, offer, character choice and container
// dialogs: the default calls each script by its id, tests install their own.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class PrivateEncounterInfo;
class WorldEntity;

class ObjectDialogScripts {
public:
    virtual ~ObjectDialogScripts() = default;
    // Request dialog.
    virtual StringInfo RequestText(std::uint32_t value);                          // 0x084E0014
    virtual void AnswerRequest(InstanceID requester, std::uint32_t value);        // 0x084E000D
    // Record offer dialog.
    virtual void AcceptRecordOffer(InstanceID object, const PrivateEncounterInfo& record); // 0x011C0002
    virtual bool RecordOfferText(WorldEntity* object, std::uint32_t record, StringInfo& out); // 0x011C0003
    // Offer list dialog.
    virtual void AnswerListOffer(InstanceID offer, bool accepted);   // 0x019D004B
    virtual void AnswerSingleOffer(InstanceID offer, bool accepted); // 0x019D0047
    virtual StringInfo EntryText(std::uint32_t id);                   // 0x00F80004
    // Character choice.
    virtual void DeclineChoice();                                          // 0x010A0001
    virtual void Choose(InstanceID character);                             // 0x010A0002
    virtual bool ValueCategory(float value, std::int32_t& category);       // 0x010A000A
    virtual bool LevelState(std::int32_t level, std::int32_t& state);      // 0x01040003
    // Container window.
    virtual void ClosedByPlayer(WorldEntity* player, InstanceID object);   // 0x092E0001
    virtual void TakeAll(InstanceID object);                               // 0x092E0002

    static ObjectDialogScripts& Get();
    // Null restores the default.
    static void Set(ObjectDialogScripts* scripts);
};
