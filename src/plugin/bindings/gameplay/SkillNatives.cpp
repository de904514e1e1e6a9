/*
 * Answers script questions about skills and keeps the list of them. Skill state comes from the
 * gameplay queries on each call and is not cached, with -1 standing for an unknown time. The list
 * holds a reference to each skill until it is destroyed, and announces skills given to Add but not
 * those BuildUntrained fills in.
 */
#include "plugin/bindings/gameplay/SkillNatives.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/runtime/ScriptEvents.h"

std::int32_t SkillInfoNative::GetType()
{
    GameplayQueries& queries = GetGameplayQueries();
    bool answer = false;
    // Mount is tested first, so a skill that is both reports Mount. Without a local player that
    // test is skipped.
    if (WorldEntity* player = GetLocalPlayerEntity())
        if (queries.IsMountSkill(player, m_skill, answer) && answer) return kMount;
    // The mount query may have written to answer, so it is reset before the next query.
    answer = false;
    if (queries.IsGambitSkill(m_skill, answer) && answer) return kGambit;
    return kNormal;
}

RefWString SkillInfoNative::RecordText(PropertyID id) const
{
    PropertyValue value;
    StringInfo text;
    if (!m_record.Inq(id, value) || !value.GetStringInfo(text)) return RefWString();
    return text.GetText();
}

bool ActiveSkillNative::IsUsable()
{
    bool usable = false;
    return GetGameplayQueries().IsSkillUsable(GetSkill(), usable) && usable;
}

float ActiveSkillNative::GetCooldown()
{
    float cooldown = -1.0f;
    // A failed query gives -1 whatever it left in the variable.
    return GetGameplayQueries().QuerySkillCooldown(GetSkill(), cooldown) ? cooldown : -1.0f;
}

double ActiveSkillNative::GetResetTime()
{
    double reset = -1.0;
    return GetGameplayQueries().QuerySkillResetTime(GetSkill(), reset) ? reset : -1.0;
}

void ActiveSkillNative::OnCooldownNotice(std::uint32_t skill)
{
    // The notice names one skill, so objects for other skills stay silent.
    if (skill != GetSkill()) return;
    static const RefString kEvent("ResetTimeChanged");
    FireEvent(kEvent);
}

SkillListNative::~SkillListNative()
{
    for (SkillNative*& skill : m_skills) ReleaseHeld(skill);
}

SkillNative* SkillListNative::GetItem(std::int32_t index) const
{
    // The index is signed and counts from 1, so 0 and negative values are refused before the cast
    // to size_t.
    if (index < 1 || index > GetCount()) return nullptr;
    SkillNative* skill = m_skills[static_cast<std::size_t>(index - 1)];
    // Made with the skill's own class (an UntrainedSkill as one) before the result names Skill.
    if (skill != nullptr && GetWeakSelf().HasEntry()) ScriptObjectOf(GetScriptState(), skill);
    return skill;
}

void SkillListNative::Add(SkillNative* skill)
{
    if (skill == nullptr) return;
    HoldNative(skill);
    m_skills.push_back(skill);
    static const RefString kEvent("SkillAdded");
    const LuaRef args = NewEventArgs();
    // Without event arguments the skill stays in the list, but no event is fired.
    if (args.IsEmpty()) return;
    // The skill is already appended, so the count is its script index: adding to a list of four
    // reports 5, which GetItem(5) answers.
    args.Index(LuaValue("Index")).SetInt(GetCount());
    args.Index(LuaValue("Skill")).SetRef(ScriptObjectOf(GetScriptState(), skill));
    FireScriptEvent(kEvent, GetWeakSelf(), args);
}

void SkillListNative::BuildUntrained()
{
    if (!m_untrained || !IsPluginFeatureEnabled(kUntrainedSkillsFeature)) return;
    std::vector<ScriptRecord379> records;
    if (!GetGamePluginQueries().QueryTrainableSkills(records)) return;
    for (const ScriptRecord379& record : records) {
        // A gambit list takes the records with flag2 set, and a list of another kind those with it
        // clear.
        if (record.recordID == InvalidDID || record.flag2 != (m_kind == kGambits)) continue;
        auto* skill = new UntrainedSkillNative(record);
        // The list takes over the new object's own reference here, where Add takes an extra one
        // with HoldNative.
        skill->PinScriptObject();
        m_skills.push_back(skill);
    }
}

float ActiveSkillNative::GetBaseCooldown() const
{
    float cooldown = -1.0f;
    if (GetSkill() == InvalidDID) return cooldown;
    const DBPropertiesRef definition(GetSkill());
    if (definition) definition.InqFloat(kBaseCooldownProperty, cooldown);
    return cooldown;
}
