/*
 * Turns questions about a skill into script calls on the local player and unpacks what the scripts
 * leave on the call stack. The public methods funnel into one template that finds the script's id,
 * pushes output variables, then arguments, runs the call and lets the method pop its answer.
 * Output order therefore has to agree between the pushing and popping halves of a method. Skill
 * descriptions take another path: a property record is read field by field, through ids from the
 * same role table. Callers reach the methods through a replaceable global instance.
 */
#include "game/client/ui/controlled/SkillSlotScripts.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/InterpValue.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"

namespace {

SkillSlotScripts g_defaultSkillScripts;
// Not owned: an object installed here has to outlive its use or be replaced through Set first.
SkillSlotScripts* g_skillScripts = &g_defaultSkillScripts;

// Serves both as the start value of the cooldown outputs and as the answer of a failed run.
constexpr double kUnansweredTime = -1.0;

// A skill script filed in the role table, run on the local player with (entity, word); outputs
// pushes the by-reference answers before the arguments. False when it is not filed, there is no
// player or the run did not finish.
template <class Outputs, class Answer>
bool RunSkillScript(SkillScript script, InstanceID entity, std::uint32_t word, Outputs outputs, Answer answer)
{
    const std::uint32_t id = GetControlledRoleIds()[script];
    const WorldEntity* player = GetLocalPlayerEntity();
    // An id of 0 means the table has no script for the role. Both checks come before the stub is
    // built, so neither callback runs in these cases.
    if (id == 0 || player == nullptr) return false;
    ScriptStub call(id, player);
    outputs(call);
    // The last argument first.
    call.PushWord(word);
    call.Push64(entity, InterpTag::Int64);
    call.PushSelf();
    call.Run();
    // The answer callback pops only after a finished run, so on any failure the caller's variables
    // keep the values they had before the call.
    if (!call.Finished()) return false;
    answer(call);
    return true;
}

template <class Answer> bool RunSkillScript(SkillScript script, InstanceID entity, std::uint32_t skill, Answer answer)
{
    return RunSkillScript(script, entity, skill, [](ScriptStub&) {}, answer);
}

// By-reference doubles, each starting at its value, the first one the highest slot: their slots.
template <std::size_t N> void PushSkillTimeVariables(ScriptStub& call, const double (&start)[N], std::uint32_t (&slots)[N])
{
    // Testing before the decrement lets the unsigned index reach 0 without wrapping. With N = 2 it
    // pushes start[1], then start[0], so the first value lies on top and is popped first
    // afterwards.
    for (std::size_t i = N; i-- > 0;)
        slots[i] = call.PushVariable64(DoubleToBits(start[i]), InterpTag::Double);
}

// Their references, the first one nearest the arguments.
template <std::size_t N> void PushSkillReferences(ScriptStub& call, const std::uint32_t (&slots)[N])
{
    for (std::size_t i = N; i-- > 0;)
        call.PushReference(slots[i]);
}

// (start, length) of a cooldown script; a failed run or a time that is not finite gives -1, -1.
bool RunCooldownScript(SkillScript script, InstanceID entity, std::uint32_t word, double& start, double& length)
{
    // The start values matter: a script that finishes without writing leaves -1, -1, and that
    // still counts as an answered call returning true.
    double times[2] = {kUnansweredTime, kUnansweredTime};
    const bool answered = RunSkillScript(
        script, entity, word,
        [&](ScriptStub& call) {
            // From the bottom up the stack becomes length, start, &length, &start, then the word,
            // the entity and the player itself.
            std::uint32_t slots[2]{};
            PushSkillTimeVariables(call, times, slots);
            PushSkillReferences(call, slots);
        },
        [&](ScriptStub& call) {
            for (double& time : times)
                call.PopInto(time);
        });
    // One bad time discards both, so a caller never sees a valid start paired with an unusable
    // length.
    if (!answered || !std::isfinite(times[0]) || !std::isfinite(times[1])) {
        start = length = kUnansweredTime;
        return false;
    }
    start = times[0];
    length = times[1];
    return true;
}

// The phrases carry their article because they are dropped straight into the warning's "holds %s,
// not %s".
const char* SkillFieldTypeName(const PropertyValue& value)
{
    switch (value.GetType()) {
    case PropertyType::StringInfo: return "a text";
    case PropertyType::UInt32: return "a DataID";
    case PropertyType::Enum: return "an enumeration";
    case PropertyType::Int: return "an int";
    case PropertyType::Bool: return "a bool";
    case PropertyType::Array: return "a list";
    case PropertyType::Struct: return "a bag";
    default: return "another type";
    }
}

void ReportSkillField(std::uint32_t skill, PropertyID id, const char* wanted, const PropertyValue& found)
{
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "SkillSlotScripts: skill 0x%08X: field 0x%08X holds %s, not %s; its default is kept\n", skill, id,
                     SkillFieldTypeName(found), wanted);
}

// A list of property ids; out is left as it was unless every element is one.
bool ReadSkillIdList(const PropertyValue& value, std::vector<std::uint32_t>& out)
{
    std::uint32_t count = 0;
    if (value.GetType() != PropertyType::Array || !value.GetArraySize(count)) return false;
    // Collected apart and moved over only at the end, so a bad third element doesn't leave the
    // first two in out. An empty list succeeds and empties out.
    std::vector<std::uint32_t> ids;
    ids.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t id = 0;
        if (!value.GetArrayElement(i, element) || !PropertyValueToIdWord(element, id)) return false;
        ids.push_back(id);
    }
    out = std::move(ids);
    return true;
}

} // namespace

int ReadSkillInfo(const PropertyCollection& record, const ControlledRoleIds& fields, SkillInfo& out)
{
    // Counts wrong types only; a field that is unfiled or absent from the record adds nothing.
    int refused = 0;
    // Reads the field filed for the role when the record holds it; read answers whether the value
    // had the type the field wants.
    const auto field = [&](SkillInfoField role, const char* wanted, auto&& read) {
        const PropertyID id = fields[role];
        const PropertyValue* value = id != 0 ? record.Find(id) : nullptr;
        // The read both tests the type and stores the value, so a true result needs no further
        // step.
        if (value == nullptr || read(*value)) return;
        // The warning takes the skill from out.id, so the caller has to set it before reading the
        // fields.
        ReportSkillField(out.id, id, wanted, *value);
        ++refused;
    };
    field(SkillInfoField::Name, "a text", [&](const PropertyValue& v) { return v.GetStringInfo(out.name); });
    field(SkillInfoField::CooldownGroup, "a DataID", [&](const PropertyValue& v) { return PropertyValueToIdWord(v, out.cooldownGroup); });
    field(SkillInfoField::PlayerProperties, "a list of property ids",
          [&](const PropertyValue& v) { return ReadSkillIdList(v, out.playerProperties); });
    field(SkillInfoField::EntityProperties, "a list of property ids",
          [&](const PropertyValue& v) { return ReadSkillIdList(v, out.entityProperties); });
    field(SkillInfoField::RangeMode, "an int", [&](const PropertyValue& v) { return v.GetInt(out.rangeMode); });
    field(SkillInfoField::RangeProperty, "a property id", [&](const PropertyValue& v) { return PropertyValueToIdWord(v, out.rangeProperty); });
    field(SkillInfoField::FirstData, "a DataID", [&](const PropertyValue& v) { return PropertyValueToIdWord(v, out.firstData); });
    field(SkillInfoField::SecondData, "a DataID", [&](const PropertyValue& v) { return PropertyValueToIdWord(v, out.secondData); });
    field(SkillInfoField::ShowsCooldown, "a bool", [&](const PropertyValue& v) { return v.GetBool(out.showsCooldown); });
    field(SkillInfoField::ShowsAsToggle, "a bool", [&](const PropertyValue& v) { return v.GetBool(out.showsAsToggle); });
    return refused;
}

bool SkillSlotScripts::LoadInfo(std::uint32_t skill, SkillInfo& out)
{
    // Resetting first keeps a reused SkillInfo from carrying over fields of the previous skill. On
    // a false return it holds just the id and defaults.
    out = SkillInfo();
    out.id = skill;
    if (skill == InvalidDID || skill == 0xFFFFFFFFu) return false;
    if (MapToPropertyObjectDID(skill) == InvalidDID) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "SkillSlotScripts: skill 0x%08X names no property record\n", skill);
        return false;
    }
    const DBPropertiesRef record(skill);
    // A missing record skips the reading but still returns true, and the count of refused fields
    // is dropped, since each refusal has already been logged.
    if (record) ReadSkillInfo(*record.Get(), GetControlledRoleIds(), out);
    return true;
}

bool SkillSlotScripts::State(InstanceID entity, std::uint32_t skill, std::uint32_t& state)
{
    // When the run fails, state is left untouched, so the return value has to be checked before
    // using it.
    return RunSkillScript(SkillScript::State, entity, skill, [&](ScriptStub& call) { state = call.PopWord(); });
}

bool SkillSlotScripts::Cooldown(InstanceID entity, std::uint32_t skill, double& start, double& length)
{
    return RunCooldownScript(SkillScript::Cooldown, entity, skill, start, length);
}

bool SkillSlotScripts::GroupCooldown(InstanceID entity, std::uint32_t group, double& start, double& length)
{
    return RunCooldownScript(SkillScript::GroupCooldown, entity, group, start, length);
}

bool SkillSlotScripts::Induction(InstanceID entity, std::uint32_t skill, SkillInduction& out)
{
    double times[3] = {0.0, 0.0, 0.0};
    bool owned = false;
    const bool answered = RunSkillScript(
        SkillScript::Induction, entity, skill,
        [&](ScriptStub& call) {
            // The owner flag, declared last, lies deepest, and so does its reference.
            const std::uint32_t ownedSlot = call.PushVariable(InterpValue::MakeBool(false));
            // From the bottom up: owned, remaining, elapsed, length, then &owned, &remaining,
            // &elapsed, &length, then the arguments.
            std::uint32_t slots[3]{};
            PushSkillTimeVariables(call, times, slots);
            call.PushReference(ownedSlot);
            PushSkillReferences(call, slots);
        },
        [&](ScriptStub& call) {
            // Pops mirror the pushes: length, elapsed and remaining come off first, and the flag
            // beneath them last.
            for (double& time : times)
                call.PopInto(time);
            call.PopInto(owned);
        });
    // Unlike the cooldown calls, a failure here leaves out as it was instead of filling in -1.
    if (!answered || !std::isfinite(times[0]) || !std::isfinite(times[1]) || !std::isfinite(times[2])) return false;
    out = SkillInduction{times[0], times[1], times[2], owned};
    return true;
}

bool SkillSlotScripts::CanUse(InstanceID entity, std::uint32_t skill)
{
    // The run's result is ignored because this start value already is the answer for a failed
    // call.
    bool usable = false;
    RunSkillScript(SkillScript::CanUse, entity, skill, [&](ScriptStub& call) { usable = call.PopBool(); });
    return usable;
}

float SkillSlotScripts::Range(InstanceID entity, std::uint32_t skill)
{
    // A failed run gives 0, which callers can't tell from a script that answers 0.
    float range = 0.0f;
    RunSkillScript(SkillScript::Range, entity, skill, [&](ScriptStub& call) { range = call.PopFloat(); });
    return range;
}

void SkillSlotScripts::Use(InstanceID entity, std::uint32_t skill)
{
    RunSkillScript(SkillScript::Use, entity, skill, [](ScriptStub&) {});
}

void SkillSlotScripts::ToggleOff(InstanceID entity, std::uint32_t skill)
{
    RunSkillScript(SkillScript::ToggleOff, entity, skill, [](ScriptStub&) {});
}

bool SkillSlotScripts::SkillBarSwitch()
{
    return false;
}

double SkillSlotScripts::Now()
{
    return GetCurrentTimeSeconds();
}

bool SkillSlotScripts::MayOperate(InstanceID entity)
{
    // Goes straight to the game's script, without the role table or the local player check the
    // skill scripts pass through.
    return InvokeScript_0EDD_0005(entity);
}

void SkillSlotScripts::PanelClosed(InstanceID entity)
{
    InvokeScript_0EDD_0006(entity);
}

SkillSlotScripts& SkillSlotScripts::Get()
{
    return *g_skillScripts;
}

void SkillSlotScripts::Set(SkillSlotScripts* scripts)
{
    // The pointer is never null after this, which lets Get dereference it unchecked.
    g_skillScripts = scripts != nullptr ? scripts : &g_defaultSkillScripts;
}
