/*
 * Answers the record views' questions from record properties, the local player and game scripts,
 * and decides which services object a view gets. A view with no object of its own goes through
 * GetRecordViewServices, which returns the installed replacement or else one shared instance.
 * Answers are fetched anew on each call rather than cached here, and missing data comes back as
 * false, zero, null or nullopt, so callers need no separate error path.
 */
#include "game/client/ui/records/details/RecordViewServices.h"

#include "core/container/List.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

constexpr std::uint32_t kCategoryNames = 0x1000004B, kScriptTextTable = 0x10000035;

// Absent, not a Bool, unreadable and plain false all give false, so callers cannot tell a missing
// flag from a cleared one.
bool RecordViewBool(const PropertyCollection& data, PropertyID id)
{
    PropertyValue value;
    bool on = false;
    return data.Get(id, value) && value.GetType() == PropertyType::Bool && value.GetBool(on) && on;
}

} // namespace

ScriptRecordViewServices& ScriptRecordViewServices::Program()
{
    // Built on the first call and kept until program exit, so references handed out stay valid
    // between calls.
    static ScriptRecordViewServices services;
    return services;
}

namespace {
// Not owned; null means the shared script-backed instance is in use.
RecordViewServices* g_recordViewServices = nullptr;
} // namespace

RecordViewServices& GetRecordViewServices()
{
    return g_recordViewServices != nullptr ? *g_recordViewServices
                                           : static_cast<RecordViewServices&>(ScriptRecordViewServices::Program());
}

// Keep the returned pointer and pass it back to undo an installation. If nothing was installed it
// is null, which restores the default. The caller still owns the installed object and must take it
// out before destroying it.
RecordViewServices* SetRecordViewServices(RecordViewServices* services)
{
    RecordViewServices* previous = g_recordViewServices;
    g_recordViewServices = services;
    return previous;
}

bool ScriptRecordViewServices::HasLocalPlayer() { return GetLocalPlayerEntity() != nullptr; }

std::uint32_t ScriptRecordViewServices::AlignmentCode() { return GetEntityAlignmentCode(GetLocalPlayerEntity()); }

bool ScriptRecordViewServices::Facts(DID record, RecordViewFacts& out)
{
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return false;
    // The pointer refers to the object held by holder, so it is used only while holder is in
    // scope; the facts are copied to out.
    const auto* data = dynamic_cast<const DBProperties*>(holder.Get());
    if (data == nullptr) return false;
    PropertyValue value;
    // A number, name or enum the record lacks leaves its field in out untouched, so pass a fresh
    // struct: level then stays 0 and the summary view picks its title without a level.
    if (data->Get(0x10000FF8, value)) value.GetInt(out.level);
    if (data->Get(0x10001428, value)) value.GetStringInfo(out.name);
    if (data->Get(0x10000E69, value)) value.GetEnum(out.category);
    if (data->Get(0x10000B8F, value)) value.GetEnum(out.badge);
    if (data->Get(0x10000B91, value)) value.GetEnum(out.state);
    // Unlike the fields above, the flags are overwritten even when the property is absent.
    out.special = RecordViewBool(*data, 0x10002065);
    out.shared = RecordViewBool(*data, 0x10000563);
    out.repeatable = RecordViewBool(*data, 0x1000047B);
    out.grouped = RecordViewBool(*data, 0x10000820) || RecordViewBool(*data, 0x10000904);
    return true;
}

bool RecordShowsCountIcon(const PropertyCollection& data)
{
    PropertyValue value;
    std::int32_t count = 0;
    std::uint32_t state = 0;
    // State 4 rules the icon out before the count is read; a missing state lets the count decide.
    if (data.Get(0x10000B91, value) && value.GetEnum(state) && state == 4) return false;
    // A count of 0 or 5 shows the icon; 1, no count or a count of another type does not.
    return data.Get(0x100001AA, value) && value.GetType() == PropertyType::Int && value.GetInt(count) && count != 1;
}

bool ScriptRecordViewServices::ShowsCountIcon(DID record)
{
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return false;
    const auto* data = dynamic_cast<const DBProperties*>(holder.Get());
    // The rule lives in a free function, so it can be applied to a bare property collection
    // without a record lookup.
    return data != nullptr && RecordShowsCountIcon(*data);
}

std::uint32_t ScriptRecordViewServices::RecordKind(DID record) { return InvokeScript_011F_0012(static_cast<std::int32_t>(record)); }

bool ScriptRecordViewServices::Subtitle(DID record, StringInfo& out)
{
    return InvokeScript_011F_005C(static_cast<std::int32_t>(record), out);
}

bool ScriptRecordViewServices::CategoryName(std::uint32_t category, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(kCategoryNames, category, out);
}

bool ScriptRecordViewServices::ShowsBadge()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Flags 0x7F pass and 0x1F fails, as bit 0x20 is missing. The script is asked last, and only
    // when the player passes.
    return player != nullptr && (GetEntityTypeFlags(player) & 0x3F) == 0x3F && InvokeScript_00FD_004B();
}

bool ScriptRecordViewServices::ScriptText(DID record, StringInfo& out)
{
    PropertyValue value;
    const auto id = static_cast<std::int32_t>(record);
    // Two steps: the first script fills value, which the second needs to produce the text, so a
    // failure of the first skips the second.
    return InvokeScript_011F_00AD(id, value) && InvokeScript_011F_0018(id, value, static_cast<std::int32_t>(kScriptTextTable), out);
}

bool ScriptRecordViewServices::SecondText(DID record, StringInfo& out)
{
    return InvokeScript_011F_0008(static_cast<std::int32_t>(record), out);
}

std::uint32_t ScriptRecordViewServices::EntryCount(DID record, bool scriptCount)
{
    const auto id = static_cast<std::int32_t>(record);
    // The flag picks between two script counts; the popup passes false and compares that count to
    // detect a changed record.
    return scriptCount ? InvokeScript_011F_0013(id) : InvokeScript_011F_0010(id);
}

bool ScriptRecordViewServices::EntryText(DID record, std::uint32_t index, StringInfo& out)
{
    return InvokeScript_011F_0007(static_cast<std::int32_t>(record), static_cast<std::int32_t>(index), out);
}

UIElement* ScriptRecordViewServices::CreateSection(std::uint32_t layoutTable, std::uint32_t entry)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutTable, entry) : nullptr;
}

std::uint32_t ScriptRecordViewServices::TitleState(std::int32_t level)
{
    std::int32_t state = 0;
    // The script's output counts only if it ran to the end; otherwise the state is 0.
    return InvokeScript_0104_0002(level, state) == RunStatus::Finished ? static_cast<std::uint32_t>(state) : 0;
}

// Three outcomes matter to the caller: nullopt hides the reward marker, an empty vector shows the
// marker with its columns hidden, and a filled one sets a state per column.
std::optional<std::vector<std::uint32_t>> ScriptRecordViewServices::RewardStates(DID record)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !InvokeScript_019D_000E(player)) return std::nullopt;
    List<std::uint32_t> states;
    List<StringInfo> texts;
    std::vector<std::uint32_t> out;
    // A failed call still returns the empty vector, not nullopt. The texts are filled because the
    // call takes them, and are then dropped.
    if (InvokeScript_011F_005B(static_cast<std::int32_t>(record), states, texts))
        for (const std::uint32_t state : states) out.push_back(state);
    return out;
}

float ScriptRecordViewServices::RemainingTime(DID record) { return InvokeScript_011F_0043(static_cast<std::int32_t>(record)); }

bool ScriptRecordViewServices::StateIconVisible(DID record) { return InvokeScript_011F_0017(static_cast<std::int32_t>(record)); }
