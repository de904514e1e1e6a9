/*
 * Answers the record log list's questions from three sources: a record's data object, the local
 * player and the game scripts. Facts reads one record's properties into a RecordLogFacts, and
 * ComputeRecordLogFlagWord turns such facts plus a reward answer into the bits a row is filtered
 * by. The script class keeps no state between calls, so they may come in any order. A question
 * that can't be answered yields a neutral value such as false, zero, null or InvalidDID.
 */
#include "game/client/ui/records/loglist/RecordLogServices.h"

#include "core/container/Buffer.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "core/container/List.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

std::uint32_t ComputeRecordLogFlagWord(const RecordLogFacts& f, bool rewardResult)
{
    std::uint32_t word = 0;
    // A count of 0 sets this bit as well, since just 1 is exempt; state 4 suppresses it. For
    // example, count 5 in state 3 with no other fact set gives 0x1 | 0x20 | 0x40 = 0x61.
    if (f.hasCount && f.count != 1 && f.state != 4) word |= 0x1;
    if (f.shared) word |= 0x2;
    // Shared takes precedence: a record that is both shared and repeatable gets 0x2 but not 0x4.
    if (f.repeatable && !f.shared) word |= 0x4;
    if (f.state == 1) word |= 0x8;
    if (!f.shared && !f.repeatable && !f.special) word |= 0x20;
    if (f.state == 3) word |= 0x40;
    if (f.special) word |= 0x80;
    if (f.grouped) word |= 0x100;
    if (rewardResult) word |= 0x200;
    return word == 0 ? 0x10 : word;
}

namespace {

// A property stored under the right id but with another type counts as absent. In that case out
// may already hold the mistyped value, so read it after a true result only.
bool LogFactValue(const PropertyCollection& c, PropertyID id, PropertyType type, PropertyValue& out)
{
    return c.Get(id, out) && out.GetType() == type;
}

// Absent, mistyped and stored false all come back as false.
bool LogFactBool(const PropertyCollection& c, PropertyID id)
{
    PropertyValue v;
    bool b = false;
    return LogFactValue(c, id, PropertyType::Bool, v) && v.GetBool(b) && b;
}

} // namespace

bool ScriptRecordLogServices::HasLocalPlayer() { return GetLocalPlayerEntity() != nullptr; }

// Appends to out without clearing it, and leaves it untouched when the script does not finish.
void ScriptRecordLogServices::PlayerRecords(std::uint32_t kind, std::vector<DID>& out)
{
    Buffer<std::uint32_t> records;
    if (InvokeScript_011F_0006(static_cast<std::int32_t>(kind), records) != RunStatus::Finished) return;
    for (const std::uint32_t record : records) out.push_back(record);
}

bool ScriptRecordLogServices::Facts(DID record, RecordLogFacts& out)
{
    // The holder must stay in scope as long as c is used, because c points into the object it
    // refers to.
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return false;
    const auto* c = dynamic_cast<const DBProperties*>(holder.Get());
    if (c == nullptr) return false;
    PropertyValue v;
    // The bool facts and hasCount are overwritten each time, but level, name, category, count and
    // state keep what out held when their property is missing. Pass a fresh RecordLogFacts, or
    // values of an earlier record can remain.
    out.flagged = LogFactBool(*c, 0x10000F77);
    if (LogFactValue(*c, 0x10000FF8, PropertyType::Int, v)) v.GetInt(out.level);
    if (LogFactValue(*c, 0x10001428, PropertyType::StringInfo, v)) {
        StringInfo name;
        if (v.GetStringInfo(name) && name.Resolve(true, false)) out.name = name.GetText(false);
    }
    if (LogFactValue(*c, 0x10000E69, PropertyType::Enum, v)) v.GetEnum(out.category);
    // Keeps a stored count of 0 apart from no count at all, which the flag word treats
    // differently.
    out.hasCount = LogFactValue(*c, 0x100001AA, PropertyType::Int, v) && v.GetInt(out.count);
    if (LogFactValue(*c, 0x10000B91, PropertyType::Enum, v)) v.GetEnum(out.state);
    out.shared = LogFactBool(*c, 0x10000563);
    out.repeatable = LogFactBool(*c, 0x1000047B);
    out.special = LogFactBool(*c, 0x10002065);
    out.grouped = LogFactBool(*c, 0x10000820) || LogFactBool(*c, 0x10000904);
    return true;
}

float ScriptRecordLogServices::RemainingTime(DID record)
{
    return InvokeScript_011F_0043(static_cast<std::int32_t>(record));
}

UIElement* ScriptRecordLogServices::CreateFromTemplate(UIElement* list, std::uint32_t templateProperty)
{
    PropertyValue bag;
    UIElementManager* manager = GetUIElementManager();
    if (list == nullptr || manager == nullptr || !list->GetProperty(templateProperty, bag)) return nullptr;
    const PropertyCollection* members = bag.GetSubCollection();
    // The template bag must name both an element id and a valid layout id; if either is missing,
    // no element is made.
    PropertyValue id, layout;
    std::uint32_t elementId = 0, layoutId = InvalidDID;
    if (members == nullptr || !members->Get(0x100005F3, id) || !id.GetEnum(elementId) ||
        !members->Get(0x10000A73, layout) || !layout.GetUInt(layoutId) || layoutId == InvalidDID)
        return nullptr;
    return manager->CreateElementFromLayout(list, layoutId, elementId);
}

bool ScriptRecordLogServices::CategoryName(std::uint32_t category, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(0x1000004B, category, out);
}

std::uint32_t ScriptRecordLogServices::TitleState(std::int32_t level)
{
    std::int32_t state = 0;
    return InvokeScript_0104_0002(level, state) == RunStatus::Finished ? static_cast<std::uint32_t>(state) : 0;
}

PropertyID ScriptRecordLogServices::WatchedPropertyOf(DID record)
{
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return 0;
    const auto* c = dynamic_cast<const DBProperties*>(holder.Get());
    PropertyValue v;
    std::uint32_t id = 0;
    if (c == nullptr || !c->Get(0x10004874, v) || !v.GetEnum(id)) return 0;
    return id;
}

DID ScriptRecordLogServices::PlayerOwnRecord()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    // Stays InvalidDID when there is no player or the property is not set.
    std::uint32_t record = InvalidDID;
    if (player != nullptr && EntityProperties::Inq(player, 0x10001E4B, value)) value.GetUInt(record);
    return record;
}

bool ScriptRecordLogServices::FirstOwnedMarker()
{
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    return InstanceIDHasFlag0(player);
}

bool ScriptRecordLogServices::StateIconVisible(DID record)
{
    return InvokeScript_011F_0017(static_cast<std::int32_t>(record));
}

std::optional<RecordLogServices::RewardStates> ScriptRecordLogServices::RewardColumns(DID record)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Nullopt means there is no player or the script refused; an engaged result with empty vectors
    // means the reward script gave nothing for this record.
    if (player == nullptr || !InvokeScript_019D_000E(player)) return std::nullopt;
    List<std::uint32_t> states;
    List<StringInfo> texts;
    RewardStates out;
    if (InvokeScript_011F_005B(static_cast<std::int32_t>(record), states, texts)) {
        for (const std::uint32_t state : states) out.states.push_back(state);
        for (const StringInfo& text : texts) out.texts.push_back(text);
    }
    return out;
}

bool ScriptRecordLogServices::ActionTicked(DID record)
{
    // Both start false and the script's own result is not checked, so a script that writes nothing
    // reads as not ticked.
    bool first = false, second = false;
    InvokeScript_011F_001D(static_cast<std::int32_t>(record), first, second);
    return first;
}

void ScriptRecordLogServices::RunRecordAction(DID record)
{
    (void)InvokeScript_011F_000D(static_cast<std::int32_t>(record));
}
