/*
 * Answers the record views' questions from the generated script stubs, the database and
 * SummaryPanel's row makers. Each script query runs one stub and hands back its result, with
 * containers unpacked into plain structs of vectors. When a query with an output returns false,
 * the output holds no usable answer. Steps and DetailRows append to the struct they are given, so
 * callers should pass a fresh one.
 */
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"

#include "core/container/Buffer.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/panels/SummaryPanelRows.h"
#include "core/container/List.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

RecordScriptServices g_defaultServices;
RecordScriptServices* g_services = nullptr;

std::int32_t ScriptArgument(DID record)
{
    return static_cast<std::int32_t>(record);
}

} // namespace

bool RecordScriptServices::LoadRecord(DID record, PropertyCollection& out)
{
    DBObjectRef holder;
    if (!GetLinkedDBObject(record, holder)) return false;
    // The cast turns away a linked object that is not a property set. The properties are copied
    // out while the holder still refers to the object, so the caller's collection does not depend
    // on it afterwards.
    const auto* properties = dynamic_cast<const DBProperties*>(holder.Get());
    if (properties == nullptr) return false;
    out = *properties;
    return true;
}

bool RecordScriptServices::Description(DID record, StringInfo& out)
{
    return InvokeScript_011F_005D(ScriptArgument(record), out);
}

bool RecordScriptServices::DescriptionTooltip(DID record, StringInfo& out)
{
    return InvokeScript_011F_005E(ScriptArgument(record), out);
}

bool RecordScriptServices::Steps(DID record, RecordSteps& out)
{
    List<StringInfo> texts;
    Buffer<std::uint32_t> states;
    List<StringInfo> tooltips;
    if (!InvokeScript_011F_00F1(ScriptArgument(record), texts, states, tooltips)) return false;
    // Texts, tooltips and states are copied separately and nothing here makes their lengths equal,
    // so a reader that pairs them by index must check each length.
    for (const StringInfo& text : texts) out.texts.push_back(text);
    for (const StringInfo& text : tooltips) out.tooltips.push_back(text);
    for (std::uint32_t i = 0; i < states.Count(); ++i) out.states.push_back(states[i]);
    return true;
}

std::uint32_t RecordScriptServices::State(DID record)
{
    return InvokeScript_011F_0012(ScriptArgument(record));
}

bool RecordScriptServices::Rewards(DID record, RecordRewardSummary& out)
{
    NamedWordsRecord reward;
    // This stub reports a run status instead of a bool; any status but Finished leaves the summary
    // at the values the caller gave it.
    if (InvokeScript_011F_00C1(ScriptArgument(record), reward) != RunStatus::Finished) return false;
    out.relatedRecord = reward.word1;
    out.requiredCount = reward.word2;
    out.fixedEntry = reward.word6 != 0;
    out.firstAlternative = reward.word9;
    out.secondAlternative = reward.word10;
    out.furtherValue = reward.word11;
    return true;
}

bool RecordScriptServices::FirstAlternativeApplies(DID record)
{
    return InvokeScript_011F_00EF(ScriptArgument(record));
}

UIElement* RecordScriptServices::MakeAlternativeEntry(bool first, std::int32_t value)
{
    return first ? SummaryPanel::MakeCountTooltipA(value) : SummaryPanel::MakeCountTooltipB(value);
}

UIElement* RecordScriptServices::MakeFurtherEntry(std::uint32_t value)
{
    return SummaryPanel::MakeCountTooltipC(value);
}

PropertyID RecordScriptServices::WatchedPropertyFor(std::uint32_t)
{
    return 0;
}

UIElement* RecordScriptServices::MakeEntry(std::uint32_t elementId)
{
    // Goes through the virtual MakeLayoutEntry, so a replacement that overrides only that one also
    // supplies these entries.
    return MakeLayoutEntry(SummaryPanelRows::kLayoutTable, elementId);
}

UIElement* RecordScriptServices::MakeLayoutEntry(std::uint32_t layoutKey, std::uint32_t elementId)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, elementId) : nullptr;
}

bool RecordScriptServices::Progress(DID record, std::int32_t& count, std::int32_t& total)
{
    return InvokeScript_011F_00F0(ScriptArgument(record), count, total) == RunStatus::Finished;
}

bool RecordScriptServices::ActionFlags(DID record, bool& first, bool& second)
{
    return InvokeScript_011F_001D(ScriptArgument(record), first, second);
}

void RecordScriptServices::PressAction(DID)
{
    // The script table gives this call no argument: the scripts act on the record they last showed.
    InvokeScript_011F_00B5();
}

std::int32_t RecordDetailRows::GroupOf(DID value) const
{
    // A linear search in which the first match wins. With groups (A, 0) and (B, 2), B gives 2 and
    // an unlisted C gives -1; 0 is a real group and cannot stand for none.
    for (const auto& [member, group] : groups)
        if (member == value) return group;
    return -1;
}

bool RecordScriptServices::DetailRows(DID record, RecordDetailRows& out)
{
    // The script fills locals first, so a failed run leaves the caller's rows untouched.
    WordMap items, objects, ranked, groups;
    Buffer<std::uint32_t> traits, named, texts;
    std::int32_t groupCount = 0, currentGroup = 0;
    if (InvokeScript_00FC_0008(ScriptArgument(record), items, traits, named, texts, objects, ranked, groups, groupCount,
                               currentGroup) != RunStatus::Finished)
        return false;
    // Each map entry becomes one row: key K with value 3 is stored as {K, 3}. The map's words are
    // unsigned, so the cast restores a negative count.
    const auto counted = [](const WordMap& map, std::vector<RecordDetailRows::Counted>& into) {
        for (auto it = map.Begin(); it != map.End(); ++it)
            into.push_back({it->key, static_cast<std::int32_t>(it->value)});
    };
    const auto listed = [](const Buffer<std::uint32_t>& buffer, std::vector<DID>& into) {
        for (std::uint32_t i = 0; i < buffer.Count(); ++i) into.push_back(buffer[i]);
    };
    counted(items, out.items);
    counted(objects, out.objects);
    counted(ranked, out.ranked);
    listed(traits, out.traits);
    listed(named, out.named);
    listed(texts, out.texts);
    for (auto it = groups.Begin(); it != groups.End(); ++it)
        out.groups.emplace_back(it->key, static_cast<std::int32_t>(it->value));
    out.groupCount = groupCount;
    out.currentGroup = currentGroup;
    return true;
}

bool RecordScriptServices::RankedValueCounts(DID value)
{
    // The run status itself is the answer: a script that ends in any other way counts as no.
    return InvokeEntityScript_00FD_0062(GetLocalPlayerEntity(), value) == RunStatus::Finished;
}

bool RecordScriptServices::NamedValueName(WorldEntity* player, DID value, StringInfo& out)
{
    return InvokeEntityScript_017E_0001(player, ScriptArgument(value), out);
}

bool RecordScriptServices::TextValue(DID value, StringInfo& text, DID& picture)
{
    // The script writes the picture as a signed word, so it lands in a local first and the
    // caller's picture changes only on success.
    std::int32_t image = 0;
    if (!InvokeScript_012A_0002(ScriptArgument(value), text, image)) return false;
    picture = static_cast<DID>(image);
    return true;
}

DID RecordScriptServices::DetailsPicture(DID record)
{
    return InvokeScript_00FC_000B(record);
}

StateID RecordScriptServices::EntryState(std::uint32_t state, std::uint32_t)
{
    // Compares the whole state word, not single bits: 0x30000000 gives 7, while 0 and 0x10000000
    // both give 11. The type plays no part in this default.
    return state == 0x30000000 ? 7 : 11;
}

bool RecordScriptServices::AddStepRow(UIElement_ListBox* list, const RecordStepRow& row, bool highlighted)
{
    return SummaryPanel::AddIconRow(list, row.text, row.icon, row.tooltip, highlighted);
}

RecordScriptServices& GetRecordScriptServices()
{
    // The choice is made at each call, so a change of services takes effect at the next call,
    // while a reference kept from before still names the old object.
    return g_services != nullptr ? *g_services : g_defaultServices;
}

void SetRecordScriptServices(RecordScriptServices* services)
{
    // Ownership stays with the caller, who must restore the default with null before destroying
    // the installed object.
    g_services = services;
}
