// What the target interaction panels ask of the player, the game scripts, the dialogs, the range
// watch and their panel elements. The stand-in has no player and no elements, so both panels
// stay inert until the program installs its own form.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/EntityTarget.h"

class ECM_Game07;
class UIMessageHandler;
class UIMessageHandlerBase;

// What the record panel shows of the target's record.
struct TargetRecordView {
    bool infoVisible = false;
    std::uint32_t record = 0; // 0: the action button and the record view are hidden
    StringInfo text;          // the tooltip of both
    std::uint32_t actionState = 0;
};

class TargetPanelServices {
public:
    enum class Panel : std::uint8_t { Record, Request };
    virtual ~TargetPanelServices() = default;

    virtual InstanceID LocalPlayer() { return kInvalidEntityInstanceID; }
    // Subscribes the listener to the local player's notice 0x100000F7.
    virtual void SubscribePlayerChange(ECM_Game07&) {}

    // --- Elements -------------------------------------------------------------------------------
    // The panel element and the children the panel works with exist.
    virtual bool HasPanel(Panel) { return false; }
    // The record panel's storage element (0x10002381), when it is a storage panel, keeps the
    // handler its confirmations open under (null takes it back).
    virtual void HandStoragePanelTo(UIMessageHandlerBase*) {}
    virtual void ShowPanel(Panel, bool) {}
    virtual void ShowRecord(const TargetRecordView&) {}
    // The record view shows the record in its in-use layout state (0x10000013).
    virtual bool RecordViewInUse() { return false; }
    virtual void SetRequestTexts(const StringInfo&, const StringInfo*) {}

    // --- Range watch and dialogs ----------------------------------------------------------------
    // The handler hears OnOutOfRange when the player leaves the target's interaction range.
    virtual void WatchRange(UIMessageHandler&, InstanceID) {}
    virtual void CancelRangeWatch(UIMessageHandler&) {}
    // The dialog's request number; 0 when none was shown.
    virtual std::uint32_t ShowDialog(UIMessageHandler&, const PropertyCollection&) { return 0; }
    virtual void CloseDialog(std::uint32_t) {}

    // --- Game scripts and notices ---------------------------------------------------------------
    virtual bool ScriptRecordInfo(const EntityTarget&) { return false; }                    // 0x0A020013
    virtual bool ScriptRecordData(const EntityTarget&, std::uint32_t&) { return false; }    // 0x0A020014
    virtual void ScriptActOnRecord(const EntityTarget&) {}                                  // 0x0A020015
    virtual std::int32_t ScriptRecordAmount(const EntityTarget&) { return 0; }              // 0x0A020028
    virtual EntityTarget ScriptInteractionRecord(std::int32_t) { return {}; }               // 0x0A020023
    virtual void ScriptTargetAction(InstanceID) {}                                          // 0x0A430018
    virtual bool ScriptRecordName(std::uint32_t, StringInfo&) { return false; }             // 0x01940005
    virtual bool ScriptRequestText(InstanceID, std::uint32_t, StringInfo&) { return false; } // 0x0107001E
    virtual void ScriptCarryOutRequest(InstanceID, std::uint32_t) {}                        // 0x0107001F
    // Notice 0x100003C5 (target, record).
    virtual void FireInteraction(InstanceID, const EntityTarget&) {}
    // The live target's name (its StringInfo 0x354); false when it is not live.
    virtual bool TargetName(InstanceID, StringInfo&) { return false; }
    // The player's unsigned 0x1000233A: requests need a confirmation when it is not 0.
    virtual std::uint32_t PlayerConfirmSetting() { return 0; }
};

// Null puts the stand-in back.
void SetTargetPanelServices(TargetPanelServices* services);
TargetPanelServices& GetTargetPanelServices();
