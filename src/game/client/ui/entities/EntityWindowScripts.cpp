/*
 * Turns the windows' questions into calls of numbered script stubs and the stubs' results into
 * plain answers. Where a stub reports a run status, a run that did not finish becomes false, 0 or
 * InvalidDID, so callers never see the status. Windows reach the object through
 * GetEntityWindowScripts, which picks an installed replacement or the built-in default.
 * ConfirmUnlessRefused joins two of the calls into the check-then-ask step, and a few methods use
 * UI services or data tables instead of scripts.
 */
#include "game/client/ui/entities/EntityWindowScripts.h"

#include "core/container/Buffer.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/dialog/GameDialogs.h"

namespace {

EntityWindowScripts g_defaultScripts;
// Null means the default object above is in use. The pointer is borrowed and nothing here deletes
// it.
EntityWindowScripts* g_scripts = nullptr;

} // namespace

std::uint32_t EntityWindowScripts::EntryKindRank(std::int32_t kind)
{
    return InvokeScript_084A_00A5(kind);
}

void EntityWindowScripts::ReportReason(std::int32_t reason)
{
    InvokeScript_010C_0001(reason);
}

std::uint32_t EntityWindowScripts::ShowConfirmDialog(const StringInfo& text)
{
    return ShowMessageDialog(text);
}

// Pairs are appended in the map's own iteration order and out is not cleared, so pass an empty
// vector for the player's counts alone. On failure out is left untouched.
bool EntityWindowScripts::PlayerRecordCounts(const WorldEntity* player, RecordCounts& out)
{
    WordMap counts;
    if (InvokeEntityScript_084A_001E(player, counts) != RunStatus::Finished) return false;
    for (auto it = counts.Begin(); it != counts.End(); ++it)
        out.emplace_back(it->key, it->value);
    return true;
}

std::uint32_t EntityWindowScripts::CheckRecordAction(std::uint32_t context, std::uint32_t record, std::int32_t number)
{
    // The script side takes signed words, so the casts carry the same 32 bits across: 0xFFFFFFFF
    // is passed as -1.
    return InvokeScript_084A_009A(static_cast<std::int32_t>(context), static_cast<std::int32_t>(record), number);
}

bool EntityWindowScripts::ApplyRecordAction(std::uint32_t context, std::uint32_t record, std::int32_t number)
{
    return InvokeScript_084A_002B(static_cast<std::int32_t>(context), static_cast<std::int32_t>(record), number);
}

InstanceID EntityWindowScripts::EntityOfKind(const WorldEntity* player, std::int32_t kind)
{
    return InvokeEntityScript_084A_0024(player, kind);
}

void EntityWindowScripts::ActOnEntitySpecial(InstanceID entity)
{
    InvokeScript_084A_0093(static_cast<std::int64_t>(entity));
}

void EntityWindowScripts::ActOnEntityEntry(InstanceID entity, std::uint32_t entry)
{
    InvokeScript_084A_0039(static_cast<std::int64_t>(entity), static_cast<std::int32_t>(entry));
}

void EntityWindowScripts::ActOnEntityOther(InstanceID entity)
{
    InvokeScript_084A_0015(static_cast<std::int64_t>(entity));
}

// Appends to out without clearing it, unlike ReadListEntries: a vector that holds 2 records and
// receives 3 ends with 5. A failed run adds nothing.
bool EntityWindowScripts::EntityEntries(InstanceID entity, std::vector<IdWordsRecord>& out)
{
    Buffer<IdWordsRecord> entries;
    if (InvokeScript_084A_000B(entity, entries) != RunStatus::Finished) return false;
    for (std::uint32_t i = 0; i < entries.Count(); ++i)
        out.push_back(entries[i]);
    return true;
}

bool EntityWindowScripts::SpecialEntry(InstanceID entity, IdWordsRecord& out)
{
    return InvokeScript_084A_0092(entity, out);
}

bool EntityWindowScripts::EntityTasks(InstanceID entity, PropertyValue& out)
{
    return InvokeScript_084A_00B6(entity, out);
}

// Copies the script's buffer to the end of out; earlier contents stay, and a failed call adds
// nothing.
bool EntityWindowScripts::PlayerItems(std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> items;
    if (!InvokeScript_084A_0025(items)) return false;
    for (std::uint32_t i = 0; i < items.Count(); ++i)
        out.push_back(items[i]);
    return true;
}

bool EntityWindowScripts::AcceptsItem(InstanceID item)
{
    return InvokeScript_084A_0026(item);
}

void EntityWindowScripts::ChooseItem(InstanceID item, std::int32_t kind)
{
    InvokeScript_084A_0027(item, kind);
}

void EntityWindowScripts::OfferOtherItem(InstanceID item, std::int32_t kind)
{
    InvokeScript_084A_0071(item, kind);
}

std::uint32_t EntityWindowScripts::RenameLimit()
{
    return InvokeScript_084A_0046();
}

bool EntityWindowScripts::RenameEntity(InstanceID entity, const RefWString& name)
{
    return InvokeScript_084A_00C7(entity, name);
}

std::uint64_t EntityWindowScripts::TimerBase(InstanceID entity, std::int32_t usage)
{
    return InvokeScript_084A_002C(entity, usage);
}

bool EntityWindowScripts::PlayerUsage(const WorldEntity* player, InstanceID entity, std::int32_t& out)
{
    return InvokeEntityScript_084A_003D(player, entity, out);
}

bool EntityWindowScripts::OwnerName(const WorldEntity* player, InstanceID entity, StringInfo& out)
{
    return InvokeEntityScript_084A_003E(player, entity, out);
}

bool EntityWindowScripts::EntityReady(const WorldEntity* entity)
{
    return InvokeEntityScript_0170_0074(entity);
}

bool EntityWindowScripts::ActionsAllowed(const WorldEntity* player)
{
    return InvokeEntityScript_084A_0047(player);
}

void EntityWindowScripts::RunEntityAction(InstanceID entity)
{
    InvokeScript_084A_0045(entity);
}

bool EntityWindowScripts::SlotRecord(InstanceID entity, std::int32_t slot, std::uint32_t& out)
{
    // The stub fills a signed word, which is turned into the unsigned record id after success, so
    // a false answer leaves out as the caller set it.
    std::int32_t record = 0;
    if (!InvokeScript_084A_0021(entity, slot, record)) return false;
    out = static_cast<std::uint32_t>(record);
    return true;
}

std::uint32_t EntityWindowScripts::CheckSlotRecord(InstanceID entity, std::uint32_t record, std::int32_t slot)
{
    return InvokeScript_084A_0098(entity, static_cast<std::int32_t>(record), slot);
}

void EntityWindowScripts::PutSlotRecord(InstanceID entity, std::uint32_t record, std::int32_t slot)
{
    InvokeScript_084A_002A(entity, static_cast<std::int32_t>(record), slot);
}

std::uint32_t EntityWindowScripts::CounterCount()
{
    std::uint32_t count = 0;
    // The status is tested before the number is used, so a value written by a run that stopped
    // early is dropped. CounterPanel hides itself on the resulting 0.
    if (InvokeScript_08E0_0001(count) != RunStatus::Finished) return 0;
    return count;
}

bool EntityWindowScripts::CounterShown()
{
    bool shown = false;
    if (InvokeScript_08E0_0008(shown) != RunStatus::Finished) return false;
    return shown;
}

std::uint32_t EntityWindowScripts::CounterStates()
{
    std::uint32_t states = 0;
    if (InvokeScript_08E0_0007(states) != RunStatus::Finished) return 0;
    return states;
}

std::uint32_t EntityWindowScripts::CounterRecord()
{
    // InvalidDID stands for no record here, not 0; callers have to compare with it before they use
    // the id.
    std::uint32_t record = InvalidDID;
    if (InvokeScript_08E0_000A(record) != RunStatus::Finished) return InvalidDID;
    return record;
}

std::uint32_t EntityWindowScripts::CounterTextRecord()
{
    std::uint32_t record = InvalidDID;
    if (InvokeScript_08E0_000D(record) != RunStatus::Finished) return InvalidDID;
    return record;
}

void EntityWindowScripts::CounterClicked()
{
    InvokeScript_08E0_000B();
}

// True needs a finished run. The caller should ignore out after false, because the stub was handed
// it directly.
bool EntityWindowScripts::RecordText(std::uint32_t value, StringInfo& out)
{
    return InvokeScript_017A_0006(static_cast<std::int32_t>(value), out) == RunStatus::Finished;
}

// Null answers false and leaves out alone. An array with no records answers true with out emptied,
// and EntryListBox takes that as the order to drop its rows.
bool EntityWindowScripts::ReadListEntries(NoticeObjectList* list, std::vector<NoticeListEntry>& out)
{
    // The raiser hands over the script's record array (records of type 455): the entry's id is
    // the record's data id, its two texts the name and the second text, its word the group.
    const auto* records = reinterpret_cast<const Buffer<ScriptRecord455>*>(list);
    if (records == nullptr) return false;
    out.clear();
    for (std::uint32_t i = 0; i < records->Count(); ++i) {
        const ScriptRecord455& record = (*records)[i];
        out.push_back({record.dataId1, record.text1, record.text2, record.word});
    }
    return true;
}

// Wraps the group in a value of the enumeration property and asks that value for its text. An
// entry with an empty text counts as nameless, so false can come back with out already
// overwritten.
bool EntityWindowScripts::GroupName(std::uint32_t group, StringInfo& out)
{
    PropertyValue value(0x1000004E);
    value.SetInlineWord(group);
    return value.GetEnumStringInfo(out) && !out.IsEmpty();
}

void EntityWindowScripts::PlayNewEntrySound()
{
    // When the table has no entry for the key, the lookup's InvalidDID makes this a silent no-op.
    if (const DID sound = LookupKeyedDataId(17, 0); sound != InvalidDID) PlayUISound(sound);
}

std::uint32_t EntityWindowScripts::EntityNameState(WorldEntity* entity)
{
    // A missing entity gets state 0 without asking the colour rules.
    return entity != nullptr ? GetEntityNameColorCode(entity) : 0;
}

bool EntityWindowScripts::HasMainMenuPanel()
{
    return false;
}

// Keeps the bare pointer: the object must outlive its use here or be taken out again first.
// Passing null brings the default back.
void SetEntityWindowScripts(EntityWindowScripts* scripts)
{
    g_scripts = scripts;
}

// Ask again for each use instead of keeping the reference, since a later SetEntityWindowScripts
// changes which object answers.
EntityWindowScripts& GetEntityWindowScripts()
{
    return g_scripts != nullptr ? *g_scripts : g_defaultScripts;
}

// The reason can come straight from CheckRecordAction or CheckSlotRecord, which both use 0 for
// allowed. With reason 5, ReportReason(5) runs, no dialog opens and dialog keeps its old value.
// True means that the question was put, not that the player agreed, so the action itself has to
// wait for the answer to that request id.
bool ConfirmUnlessRefused(std::uint32_t reason, std::uint32_t token, std::uint32_t table, std::uint32_t& dialog)
{
    EntityWindowScripts& scripts = GetEntityWindowScripts();
    if (reason != 0) {
        scripts.ReportReason(static_cast<std::int32_t>(reason));
        return false;
    }
    StringInfo text;
    text.SetTokenAndTable(token, table);
    dialog = scripts.ShowConfirmDialog(text);
    return true;
}
