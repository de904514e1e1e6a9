/*
 * Answers the panels' questions, mostly by forwarding them to a script stub or a game state query
 * and converting the panels' unsigned keys to the scripts' signed integers on the way. Where there
 * is no source, the answer is a fixed false or an empty list, which callers handle like any other
 * negative result. Panels reach these defaults through GetRecordPanelServices, which reads one
 * global pointer at each call, so a replacement takes effect at the next call without the panels
 * being told.
 */
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

RecordPanelServices g_defaultPanelServices;
// Borrowed, not owned: nothing here deletes it, so whoever installs a replacement must keep it
// alive until null or another one is set.
RecordPanelServices* g_panelServices = nullptr;

// Keeps the bits and changes only how the sign is read: 0xFFFFFFFF becomes -1, while 0x10000083
// keeps its value.
std::int32_t AsScriptInt(std::uint32_t word)
{
    return static_cast<std::int32_t>(word);
}

} // namespace

bool RecordPanelServices::FindLevelRecord(std::uint32_t, DID&)
{
    return false;
}

bool RecordPanelServices::PromptLengthLimit(std::int32_t& out)
{
    // The same name length limit the game scripts give every text-entry dialog.
    out = static_cast<std::int32_t>(InvokeScript_01BE_0006());
    return true;
}

void RecordPanelServices::RunPromptChoice(WorldEntity* player)
{
    InvokeEntityScript_09A5_0001(player);
}

void RecordPanelServices::SubmitPromptText(WorldEntity* player, const StringInfo& text)
{
    InvokeEntityScript_09A5_0004(player, text, 0);
}

std::int32_t RecordPanelServices::ReachedTier(WorldEntity*, std::uint32_t key)
{
    // A failed script gives 0, so callers cannot tell a failure from a reached tier of 0.
    std::int32_t asked = AsScriptInt(key), reached = 0;
    return InvokeScript_010E_0004(asked, reached) ? reached : 0;
}

std::int32_t RecordPanelServices::HighestTier(std::uint32_t key)
{
    return AsScriptInt(InvokeScript_084E_000F(AsScriptInt(key)));
}

bool RecordPanelServices::TierName(std::uint32_t, std::int32_t, StringInfo&)
{
    // The script table names no call for a tier's name yet: no tier resolves.
    return false;
}

std::int64_t RecordPanelServices::ProgressThreshold()
{
    return static_cast<std::int64_t>(InvokeScript_0769_0022());
}

std::vector<std::uint32_t> RecordPanelServices::ProgressRecords()
{
    // Copied into a vector with order and repeats kept, so a list that names a record twice
    // returns it twice; dropping duplicates is left to the caller.
    const Buffer<std::uint32_t> records = InvokeScript_0769_0009();
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < records.Count(); ++i) out.push_back(records[i]);
    return out;
}

bool RecordPanelServices::AcceptsProgressRecord(std::uint32_t record)
{
    // The script call needs three outputs; they are dropped here, and only its true or false
    // result decides acceptance.
    std::int32_t a = 0, b = 0, c = 0;
    return InvokeScript_0AF2_0004(AsScriptInt(record), a, b, c);
}

std::int32_t RecordPanelServices::LastProgressStep(std::uint32_t record)
{
    return AsScriptInt(InvokeScript_0769_000E(AsScriptInt(record)));
}

bool RecordPanelServices::ProgressRecordAt(std::uint32_t index, ProgressRecordInfo& out)
{
    // The result is true whatever the script hands back, so a missing record has to be told by an
    // id of 0, as ProgressMeterPanel does with its m_id.
    const TextPairRecord record = InvokeScript_0769_0007(AsScriptInt(index));
    out.id = record.extraID;
    out.positionProperty = record.firstNumber;
    out.currentStep = AsScriptInt(record.secondNumber);
    out.name = record.firstText;
    return true;
}

bool RecordPanelServices::ProgressStepName(std::uint32_t record, std::int32_t step, StringInfo& out)
{
    return InvokeScript_0769_001E(AsScriptInt(record), step, out);
}

std::uint32_t RecordPanelServices::DragWidthScale()
{
    return InvokeScript_0AF4_0023();
}

bool RecordPanelServices::EnumeratedInfo(std::uint32_t value, std::int32_t& a, std::int32_t& b, float& t)
{
    return InvokeScript_011A_0003(AsScriptInt(value), a, b, t);
}

void RecordPanelServices::PressTargetInfo(WorldEntity* player)
{
    InvokeEntityScript_01D6_0001(player, kInvalidEntityInstanceID);
}

std::uint64_t RecordPanelServices::CurrentTargetId()
{
    InstanceID target = kInvalidEntityInstanceID;
    return GetLocalPlayerTargetId(target);
}

bool RecordPanelServices::SelectionEntry(std::uint32_t key, StringInfo& text, bool& select, bool& second)
{
    // Takes a script output that is not passed on to the caller.
    PropertyValue value;
    return InvokeScript_0126_0003(static_cast<std::int32_t>(key), value, text, select, second);
}

UIElement* RecordPanelServices::MakeLayoutElement(DID layout, std::uint32_t elementId)
{
    UIElementManager* manager = GetUIElementManager();
    // Both tests come before the call, so an invalid layout id gives null without reaching the
    // manager.
    return manager != nullptr && layout != InvalidDID ? manager->CreateElementFromLayout(nullptr, layout, elementId) : nullptr;
}

std::vector<CategoryRecordInfo> RecordPanelServices::CategoryRecords()
{
    return {};
}

UIElement* RecordPanelServices::AddTemplateItem(UIElement_ListBox& list)
{
    return list.CreateItemFromTemplateAt(0, nullptr);
}

UIElement* RecordPanelServices::MakeMappedElement(std::uint32_t layoutKey, std::uint32_t elementId)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, elementId) : nullptr;
}

RecordPanelServices& GetRecordPanelServices()
{
    return g_panelServices != nullptr ? *g_panelServices : g_defaultPanelServices;
}

void SetRecordPanelServices(RecordPanelServices* services)
{
    g_panelServices = services;
}
