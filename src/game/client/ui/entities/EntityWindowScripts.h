// What the record, entity and task windows ask of the game scripts, in one narrow seam: the
// defaults call the generated script stubs; tests install doubles. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeArguments.h"
#include "engine/shared/stringtable/StringInfo.h"

class IdWordsRecord;
class PropertyValue;
class RefWString;
class StringInfo;
class WorldEntity;

// One entry of the entry list's notice: its id, name, second text and group key.
struct NoticeListEntry {
    std::uint32_t id = 0;
    StringInfo name, second;
    std::uint32_t group = 0;
};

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

    // The entity panel's lists: the entity's entries (0x084A000B) and its special entry
    // (0x084A0092), its task array (0x084A00B6), the player's items that can become the entity
    // (0x084A0025) and whether a new item can (0x084A0026); false when the call fails.
    virtual bool EntityEntries(InstanceID entity, std::vector<IdWordsRecord>& out);
    virtual bool SpecialEntry(InstanceID entity, IdWordsRecord& out);
    virtual bool EntityTasks(InstanceID entity, PropertyValue& out);
    virtual bool PlayerItems(std::vector<InstanceID>& out);
    virtual bool AcceptsItem(InstanceID item);
    // Makes an item the entity of a kind (0x084A0027), or hands over another sort of item
    // (0x084A0071).
    virtual void ChooseItem(InstanceID item, std::int32_t kind);
    virtual void OfferOtherItem(InstanceID item, std::int32_t kind);
    // Renaming: the entry's length limit (0x084A0046) and the rename itself (0x084A00C7).
    virtual std::uint32_t RenameLimit();
    virtual bool RenameEntity(InstanceID entity, const RefWString& name);
    // The displays: the timer's base time for a usage count (0x084A002C), the player's usage of
    // the entity (0x084A003D), its owner's name (0x084A003E), whether the entity's script is
    // ready (0x01700074), whether the player may act (0x084A0047), the entity's action
    // (0x084A0045).
    virtual std::uint64_t TimerBase(InstanceID entity, std::int32_t usage);
    virtual bool PlayerUsage(const WorldEntity* player, InstanceID entity, std::int32_t& out);
    virtual bool OwnerName(const WorldEntity* player, InstanceID entity, StringInfo& out);
    virtual bool EntityReady(const WorldEntity* entity);
    virtual bool ActionsAllowed(const WorldEntity* player);
    virtual void RunEntityAction(InstanceID entity);
    // A record slot of an entity: the record it holds (0x084A0021; false when none), the check
    // of a record for it (0x084A0098: 0 or a reason) and putting the record in (0x084A002A).
    virtual bool SlotRecord(InstanceID entity, std::int32_t slot, std::uint32_t& out);
    virtual std::uint32_t CheckSlotRecord(InstanceID entity, std::uint32_t record, std::int32_t slot);
    virtual void PutSlotRecord(InstanceID entity, std::uint32_t record, std::int32_t slot);
    // The counter panel's script package 0x08E0: the count (0x08E00001), whether the panel shows
    // (0x08E00008), the packed states (0x08E00007), the record shown (0x08E0000A), the record of
    // the description (0x08E0000D), a click on the record (0x08E0000B); and the description text
    // of a record value (0x017A0006; false when there is none to show). Each answer is the one
    // the script hands back; a run that does not finish answers 0, false or the invalid id.
    virtual std::uint32_t CounterCount();
    virtual bool CounterShown();
    virtual std::uint32_t CounterStates();
    virtual std::uint32_t CounterRecord();
    virtual std::uint32_t CounterTextRecord();
    virtual void CounterClicked();
    virtual bool RecordText(std::uint32_t value, StringInfo& out);
    // The entry list's notice (0x10000172) carries its entries as the script's array of type-455
    // records; false without one. The group's name comes from enumeration 0x1000004E; a new
    // entry plays the UI sound of key 17.
    virtual bool ReadListEntries(NoticeObjectList* list, std::vector<NoticeListEntry>& out);
    virtual bool GroupName(std::uint32_t group, StringInfo& out);
    virtual void PlayNewEntrySound();
    // Not scripts, but services of the game UI: the visual state of an entity's name (its name
    // colour code) and whether the main menu panel exists (no such panel is in the client).
    virtual std::uint32_t EntityNameState(WorldEntity* entity);
    virtual bool HasMainMenuPanel();
};

void SetEntityWindowScripts(EntityWindowScripts* scripts);
EntityWindowScripts& GetEntityWindowScripts();

// A record step the scripts checked: a refusal (any reason but 0) is reported and false answered;
// otherwise the confirmation with the text token of the table is asked and dialog takes its
// request id.
bool ConfirmUnlessRefused(std::uint32_t reason, std::uint32_t token, std::uint32_t table, std::uint32_t& dialog);
