/*
 * Answers the tracker list's questions about records and the local player, and carries out its
 * commands, by reading record data objects and player properties and by calling the game's script
 * stubs. The player and the record data are looked up again on each call, so no answer is cached
 * between calls. Queries that test for a player fall back to false, zero or InvalidDID when there
 * is none. The state shared at the end is one replaceable pointer: callers get the installed
 * object, or a default one when the pointer is null.
 */
#include "game/client/ui/records/tracker/RecordTrackerServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/records/tracker/RecordTrackerRowMenu.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"

namespace {
std::int32_t Arg(DID record) { return static_cast<std::int32_t>(record); }

// Shared reader for the properties of a record's data object. False covers an invalid id, an
// object that can't be linked, one that isn't a DBProperties and a failed property read, so out
// should be used only after true.
bool TrackedRecordValue(DID record, PropertyID id, PropertyValue& out)
{
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return false;
    // data points into the object that holder refers to, so it must not be kept beyond holder's
    // scope.
    const auto* data = dynamic_cast<const DBProperties*>(holder.Get());
    return data != nullptr && data->Get(id, out);
}
} // namespace

bool ScriptRecordTrackerServices::RecordName(DID record, StringInfo& out)
{
    PropertyValue value;
    return TrackedRecordValue(record, 0x10001428, value) && value.GetStringInfo(out);
}

std::int32_t ScriptRecordTrackerServices::RecordLevel(DID record)
{
    PropertyValue value;
    // A failed lookup leaves this 0, so a caller can't tell a missing level from a level of 0.
    std::int32_t level = 0;
    if (TrackedRecordValue(record, 0x10000FF8, value)) value.GetInt(level);
    return level;
}

bool ScriptRecordTrackerServices::Description(DID record, StringInfo& out)
{
    // The script returns the text itself with no success flag, so an empty text counts as having
    // no description. out is overwritten either way.
    out = InvokeScript_011F_0005(Arg(record));
    return !out.IsEmpty();
}

std::uint32_t ScriptRecordTrackerServices::TitleState(std::int32_t level)
{
    std::int32_t state = 0;
    // Any status other than Finished gives 0, whatever the script left in state.
    return InvokeScript_0104_0002(level, state) == RunStatus::Finished ? static_cast<std::uint32_t>(state) : 0;
}

bool ScriptRecordTrackerServices::DisabledReason(DID record, StringInfo& out) { return InvokeScript_010C_000F(Arg(record), out); }

bool ScriptRecordTrackerServices::PlayerBool(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && ReadEntityBool(player, id, false);
}

bool ScriptRecordTrackerServices::HasLocalPlayer() { return GetLocalPlayerEntity() != nullptr; }

DID ScriptRecordTrackerServices::FocusedRecord()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? ReadEntityDataId(player, 0x10000B92) : InvalidDID;
}

void ScriptRecordTrackerServices::ListedRecords(PropertyID list, std::vector<DID>& out)
{
    CollectPlayerDataIds(out, list, false);
}

std::uint32_t ScriptRecordTrackerServices::RecordKind(DID record) { return InvokeScript_011F_0012(Arg(record)); }

bool ScriptRecordTrackerServices::IsSpecialRecord(DID record)
{
    // A record counts as special when the script that fills its shortcut returns true. The
    // shortcut is dropped here; RecordShortcut makes the same call and keeps it, so the two agree
    // on which records have one.
    Shortcut shortcut;
    return InvokeScript_011F_00B1(Arg(record), shortcut);
}

bool ScriptRecordTrackerServices::IsFlaggedRecord(DID record) { return GetLinkedDataBool(record); }

DID ScriptRecordTrackerServices::BlockedRecord() { return InvokeScript_011F_00D8(); }

float ScriptRecordTrackerServices::RemainingTime(DID record) { return InvokeScript_011F_0043(Arg(record)); }

bool ScriptRecordTrackerServices::StateIconVisible(DID record) { return InvokeScript_011F_0017(Arg(record)); }

bool ScriptRecordTrackerServices::ActionVisible(DID record) { return InvokeScript_011F_00D4(Arg(record)); }

bool ScriptRecordTrackerServices::ObjectivesAllowed()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeScript_019D_000E(player);
}

bool ScriptRecordTrackerServices::Progress(DID record, float& current, std::int32_t& state, float& minimum,
                                           float& maximum)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player the script doesn't run and the four outputs stay as the caller left them.
    // With one, they count only if the status is Finished.
    return player != nullptr &&
           InvokeEntityScript_011F_00EE(player, Arg(record), current, state, minimum, maximum) == RunStatus::Finished;
}

bool ScriptRecordTrackerServices::MarkingMode()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && ReadEntityBool(player, 0x10002B8F, false);
}

std::uint32_t ScriptRecordTrackerServices::PlayerAlignmentCode()
{
    return GetEntityAlignmentCode(GetLocalPlayerEntity());
}

bool ScriptRecordTrackerServices::ShareBlocked(DID record)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Any nonzero result means blocked. No player reads as not blocked, which
    // BuildRecordTrackerMenuItems turns into an enabled item.
    return player != nullptr && InvokeEntityScript_011F_00DC(player, static_cast<std::int32_t>(record)) != 0;
}

// Maps a script id to its stub and drops the result. An id without a case is silently ignored, so
// a new script needs a case here before the list can run it.
void ScriptRecordTrackerServices::RunRecordScript(std::uint32_t script, DID record)
{
    switch (script) {
    case 0x011F0024: (void)InvokeScript_011F_0024(Arg(record)); break;
    case 0x011F0025: (void)InvokeScript_011F_0025(Arg(record)); break;
    case 0x011F0026: (void)InvokeScript_011F_0026(Arg(record)); break;
    // This script takes no argument, so record has no effect on it.
    case 0x011F0027: (void)InvokeScript_011F_0027(); break;
    case 0x01B400EA:
        // Runs on the player entity, so unlike the cases above it does nothing without a player.
        if (WorldEntity* player = GetLocalPlayerEntity()) (void)InvokeEntityScript_01B4_00EA(player, Arg(record));
        break;
    default: break;
    }
}

UIElement* ScriptRecordTrackerServices::CreateRow(UIElement* parent, std::uint32_t entry)
{
    // 0x1000005B is the list's kRowLayouts, and entry picks a layout in it, for example 0x100001EA
    // for kFocusedRow.
    return CreateUIElementFromMappedLayout(parent, 0x1000005B, entry);
}

PropertyID ScriptRecordTrackerServices::WorldPropertyHandle(std::uint32_t index)
{
    // Turns an index such as the list's 158 or 159 into the handle that WatchWorldProperty
    // expects; the index itself is not a property id.
    return InvokeScript_0BD6_0011(static_cast<std::int32_t>(index));
}

// 158 is the list's kActionWorldIndex, so the two numbers have to change together.
bool ScriptRecordTrackerServices::InitialActionFlag() { return InvokeScript_0BD6_0006(158); }

void ScriptRecordTrackerServices::WatchWorldProperty(PropertyID id, PropertyObserver* observer, bool on)
{
    // Removal takes the same id and observer pair as the add, so the caller has to keep the handle
    // it registered with.
    if (on) (void)WorldProperties::AddListener(id, observer);
    else (void)WorldProperties::RemoveListener(id, observer);
}

bool ScriptRecordTrackerServices::RecordShortcut(DID record, Shortcut& out)
{
    return InvokeScript_011F_00B1(Arg(record), out);
}

UIElement* ScriptRecordTrackerServices::CreateShortcutElement(UIElement* image)
{
    return CreateUIElementFromMappedLayout(image, 0x10000059, 0x1000078B);
}

void ScriptRecordTrackerServices::UseShortcut(const Shortcut& shortcut) { (void)InvokeScript_0179_0005(shortcut); }

// Gathers the objective states of the record and a list of entries that doesn't depend on the
// record. Both scripts must succeed before either vector is touched. Values are appended, so a
// reused vector would keep its old ones in front. The lengths may differ: with 3 states and 5
// entries, a caller that pairs them by position has 3 pairs.
bool ScriptRecordTrackerServices::Objectives(DID record, std::vector<std::uint32_t>& states,
                                             std::vector<std::uint32_t>& entries)
{
    List<std::uint32_t> stateList, entryList;
    // The script has to be given this list to fill, but the texts are not passed on.
    List<StringInfo> texts;
    if (!InvokeScript_011F_005B(Arg(record), stateList, texts) || !InvokeScript_019D_0046(entryList)) return false;
    for (const std::uint32_t state : stateList) states.push_back(state);
    for (const std::uint32_t entry : entryList) entries.push_back(entry);
    return true;
}

void ScriptRecordTrackerServices::ShowObjective(UIElement& icon, std::uint32_t entry)
{
    (void)HandleNestedPropertyListQuery(icon, entry);
}

// Copies each item's command, label token and enabled flag into a context menu, keeping the given
// order. A null row or an empty list opens nothing and logs nothing.
void ScriptRecordTrackerServices::ShowMenu(UIElement* row, const std::vector<RecordTrackerMenuItem>& items)
{
    if (row == nullptr || items.empty()) return;
    ContextMenu menu;
    for (const RecordTrackerMenuItem& entry : items) {
        ContextMenuItem item;
        item.kind = ContextMenuItem::kAction;
        item.commandId = entry.command;
        item.label.SetTokenAndTable(entry.label, kRecordMenuLabelTable);
        item.enabled = entry.enabled ? 1 : 0;
        menu.AddItem(item);
    }
    // The row hears the chosen command (message 56) and hands it to its list.
    menu.owner = row;
    const bool shown = ShowContextMenu(menu);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Record tracker: row menu of %zu entries %s\n", items.size(),
                     shown ? "shown" : "not shown");
}

bool ScriptRecordTrackerServices::ShowsProgress(DID record)
{
    PropertyValue value;
    bool on = false;
    // True needs the property to be there, to read as a bool and to be set; a record without it
    // shows no progress.
    return TrackedRecordValue(record, 0x10005695, value) && value.GetBool(on) && on;
}

void ScriptRecordTrackerServices::SendActionNotice(DID record)
{
    // A local whose address goes into the notice, so the pointer is valid only until this function
    // returns. The record travels inside it, while the notice's own number is the word the script
    // gives for that record.
    PropertyCollection values;
    values.SetUInt(0x10005E35, record);
    const std::uint32_t word = InvokeScript_011F_00F2(Arg(record));
    (void)ECM_Game62::SendNotice_100004D4(static_cast<std::int32_t>(word), &values);
}

float ScriptRecordTrackerServices::ProgressFraction(DID record)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // 0.0f also stands for no player, so it doesn't prove that the record has no progress.
    return player != nullptr ? InvokeEntityScript_011F_00F4(player, Arg(record)) : 0.0f;
}

bool ScriptRecordTrackerServices::ProgressTexts(DID record, std::vector<StringInfo>& first,
                                                std::vector<StringInfo>& second)
{
    // Clearing comes before the player test, so a failed call leaves both vectors empty instead of
    // holding an earlier record's texts. Objectives differs: it leaves its vectors alone on
    // failure.
    first.clear();
    second.clear();
    WorldEntity* player = GetLocalPlayerEntity();
    Buffer<StringInfo> a, b;
    if (player == nullptr || !InvokeEntityScript_011F_00F3(player, Arg(record), a, b)) return false;
    first.assign(a.begin(), a.end());
    second.assign(b.begin(), b.end());
    return true;
}

namespace {
// These must equal the command numbers that BuildRecordTrackerMenuItems puts in its items, or a
// chosen item would do nothing here.
constexpr std::uint32_t kShareCommand = 0x1000006D, kExpandCommand = 0x10000085, kRecordNoticeCommand = 0x100000CA;
constexpr PropertyID kExpandedProperty = 0x10001DE1;
// The shared title's chat line: its kind and text (the title as variable 0x53485).
constexpr std::uint64_t kSharedLineKind = 8;
constexpr std::uint32_t kSharedLineToken = 0x0B106745, kSharedLineTable = 0x1000003C, kSharedLineTitle = 0x53485;
} // namespace

// Carries out three of the row menu's commands; any other command, or no player, ends with nothing
// done.
void ScriptRecordTrackerServices::SendMenuNotice(std::uint32_t command, DID record)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    if (command == kShareCommand) {
        StringInfo title;
        // A record without a name stops here, before the script and the chat line, so neither goes
        // out with an empty title.
        if (!RecordName(record, title)) return;
        const RefWString text = title.GetText(false);
        InvokeEntityScript_01B4_0005(player, text);
        StringInfo line;
        line.SetTokenAndTable(kSharedLineToken, kSharedLineTable);
        // The title goes in as a StringInfo, whereas the script above got it as plain text.
        line.SetVariableStringInfo(kSharedLineTitle, title);
        ECM_Game32::SendNoticeToSource_10000111(AsNoticeEntity(player), kSharedLineKind, &line);
    } else if (command == kRecordNoticeCommand) {
        ECM_Game09::SendNoticeToSource_100000CA(AsNoticeEntity(player), static_cast<std::int32_t>(record));
    } else if (command == kExpandCommand) {
        PropertyValue expanded(kExpandedProperty);
        // Toggles the player's current value. A missing property reads as false, so the first use
        // asks for true.
        expanded.SetBool(!ReadEntityBool(player, kExpandedProperty, false));
        // This asks for the change and doesn't touch the list; the list watches the same property
        // on the player and reacts when it changes there.
        RequestEntityPropertyChange(player, expanded);
        RefWString empty;
        ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kExpandedProperty), &empty, 0, false);
    }
}

namespace {
// Not owned. Null means the default object is in use.
RecordTrackerServices* g_recordTrackerServices = nullptr;
} // namespace

RecordTrackerServices& GetRecordTrackerServices()
{
    // Built on the first call and kept until the program ends, so references to it stay valid.
    static ScriptRecordTrackerServices program;
    return g_recordTrackerServices != nullptr ? *g_recordTrackerServices : static_cast<RecordTrackerServices&>(program);
}

// Installs a replacement, or brings back the default when given null. The former pointer is
// returned so that the caller can restore it later; null there means the default was in use. The
// installed object must stay alive until it is replaced.
RecordTrackerServices* SetRecordTrackerServices(RecordTrackerServices* services)
{
    RecordTrackerServices* previous = g_recordTrackerServices;
    g_recordTrackerServices = services;
    return previous;
}
