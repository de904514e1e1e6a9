/*
 * Forwards each question or action of the script-driven panels to one numbered game script and
 * hands back its answer. Panels reach it through Get, and Set can swap the object behind it, so
 * callers never name a script themselves. The methods add little beyond changing argument types,
 * copying lists between vector and Buffer, and checking that a local player exists where the
 * script runs on that player. No method keeps anything between calls; the only shared state is the
 * pointer to the current instance.
 */
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"

#include "core/container/Buffer.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

ScriptPanelScripts g_defaultScriptPanelScripts;
// Starts at the built-in instance and is never null, because Set turns null back into this
// address; Get can therefore dereference it unchecked.
ScriptPanelScripts* g_scriptPanelScripts = &g_defaultScriptPanelScripts;

// The pair panel's record kind for the value and submit calls.
constexpr std::int32_t kPairKind = 25;

// The scripts take signed words while the panels hold unsigned ids. The 32 bits stay the same, so
// 0xFFFFFFFF is passed as -1.
std::int32_t Word(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

} // namespace

bool ScriptPanelScripts::FirstChoiceAvailable(std::uint32_t record)
{
    return InvokeScript_07A6_009D(Word(record));
}

bool ScriptPanelScripts::OffersTwoChoices(std::uint32_t record)
{
    return InvokeScript_07A6_009B(Word(record));
}

bool ScriptPanelScripts::SecondChoiceAvailable(std::uint32_t record)
{
    return InvokeScript_07A6_00A7(Word(record));
}

bool ScriptPanelScripts::TabFlags(InstanceID object, bool& first, bool& second)
{
    // The script fills three flags, but the panel has two optional pages, so the third is dropped
    // here.
    bool third = false;
    return InvokeScript_07A6_0033(object, first, second, third);
}

void ScriptPanelScripts::EntityViewClosed(InstanceID object)
{
    InvokeScript_07A6_003F(object);
}

// Despite its name, the first argument is a 32-bit word, not an instance id; only the second is a
// full 64-bit id.
void ScriptPanelScripts::ConfirmOffer(std::uint32_t object, InstanceID id)
{
    InvokeScript_07A6_0096(Word(object), id);
}

bool ScriptPanelScripts::ListOpened(std::uint32_t list)
{
    return InvokeScript_07A6_0040(Word(list));
}

bool ScriptPanelScripts::ConfirmRecord(InstanceID object, std::uint32_t list, std::uint32_t record)
{
    return InvokeScript_07A6_0005(object, Word(list), Word(record));
}

bool ScriptPanelScripts::InspectRecord(std::uint32_t record)
{
    return InvokeScript_07A6_0060(Word(record));
}

bool ScriptPanelScripts::KnownFilterToggles()
{
    return InvokeScript_07A6_0089();
}

std::uint32_t ScriptPanelScripts::RecordOfObject(InstanceID object)
{
    return InvokeScript_07A6_0053(object);
}

std::uint32_t ScriptPanelScripts::ObjectIcon(std::uint32_t record)
{
    return InvokeScript_07A6_00A0(Word(record));
}

StringInfo ScriptPanelScripts::ObjectName(std::uint32_t record)
{
    return InvokeScript_07A6_004E(Word(record));
}

std::uint32_t ScriptPanelScripts::ObjectCategory(std::uint32_t record)
{
    return InvokeScript_07A6_0066(Word(record));
}

bool ScriptPanelScripts::CatalogueAction(InstanceID object, std::uint32_t id, std::uint32_t group, std::uint32_t entry,
                                         bool second)
{
    // One script serves both actions of an entry; the last flag tells it which was chosen.
    return InvokeScript_07A6_0006(object, Word(id), Word(group), Word(entry), second);
}

bool ScriptPanelScripts::CatalogueTake(InstanceID object, std::uint32_t id, std::uint32_t group, std::uint32_t entry)
{
    return InvokeScript_07A6_0007(object, Word(id), Word(group), Word(entry));
}

bool ScriptPanelScripts::CatalogueRefresh(std::uint32_t id)
{
    return InvokeScript_07A6_000B(Word(id));
}

std::uint32_t ScriptPanelScripts::CategoryImage(std::uint32_t category)
{
    return InvokeScript_07A6_0047(Word(category));
}

bool ScriptPanelScripts::DeferRefresh(std::uint32_t group)
{
    return InvokeScript_07A6_0049(Word(group));
}

float ScriptPanelScripts::RefreshThreshold()
{
    return InvokeScript_07A6_0061();
}

std::uint32_t ScriptPanelScripts::CatalogueCountA()
{
    return InvokeScript_07A6_006B();
}

std::uint32_t ScriptPanelScripts::CatalogueCountB()
{
    return InvokeScript_07A6_006C();
}

void ScriptPanelScripts::ItemOfferClosed()
{
    InvokeScript_0A02_0025();
}

std::uint32_t ScriptPanelScripts::PreferredChoice(const std::vector<std::uint32_t>& choices)
{
    // The script takes a Buffer, so the choices are copied in their given order; an empty vector
    // is passed on as an empty Buffer.
    Buffer<std::uint32_t> words;
    for (std::uint32_t choice : choices)
        words.Add(choice);
    return InvokeScript_01CC_0021(words);
}

void ScriptPanelScripts::ChoiceConfirmed(const PropertyCollection& choice)
{
    // This script runs on the player entity, so without a local player the choice is dropped
    // without notice.
    if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_0127_0044(player, choice);
}

void ScriptPanelScripts::EntityPanelClosed(InstanceID entity)
{
    InvokeScript_0127_0031(entity);
}

bool ScriptPanelScripts::EntityOptions(std::int32_t scriptObject, InstanceID entity, StringInfo& text,
                                       std::vector<InstanceID>& options)
{
    Buffer<std::uint64_t> ids;
    // On failure the options stay untouched. On success the ids are appended, not assigned, so a
    // caller that reuses its vector must empty it first.
    if (!InvokeScript_0127_004E(scriptObject, entity, text, ids)) return false;
    for (std::uint32_t i = 0; i < ids.Count(); ++i)
        options.push_back(ids[i]);
    return true;
}

// Two separate results come back: the return value is the script's answer, and close is passed by
// reference for the script to set.
bool ScriptPanelScripts::ChooseOption(std::int32_t scriptObject, InstanceID entity, InstanceID option, bool& close)
{
    return InvokeScript_0127_004F(scriptObject, entity, option, close);
}

void ScriptPanelScripts::OutsideChoice(InstanceID option, const PropertyCollection& value)
{
    // As in ChoiceConfirmed, nothing is called while there is no local player.
    if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_0127_0040(player, option, value);
}

void ScriptPanelScripts::NothingToOffer(std::uint32_t messageId)
{
    InvokeScript_010C_0001(Word(messageId));
}

bool ScriptPanelScripts::Candidates(std::vector<InstanceID>& out)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    // A missing player gives the same false as a failing script, and out is left as it was. A true
    // result may still add no ids.
    if (player == nullptr) return false;
    Buffer<std::uint64_t> ids;
    if (!InvokeEntityScript_084A_00AD(player, ids)) return false;
    for (std::uint32_t i = 0; i < ids.Count(); ++i)
        out.push_back(ids[i]);
    return true;
}

bool ScriptPanelScripts::CandidateDetails(InstanceID candidate, PropertyValue& out)
{
    return InvokeScript_084A_00BD(candidate, out);
}

bool ScriptPanelScripts::ActOnTarget(InstanceID candidate, InstanceID target)
{
    return InvokeScript_084A_00AE(candidate, target);
}

bool ScriptPanelScripts::PairOptions(InstanceID item, bool noSecond, PropertyValue& out)
{
    return InvokeScript_084A_00BC(item, noSecond, out);
}

bool ScriptPanelScripts::PairChoices(InstanceID item, PropertyValue& out)
{
    return InvokeScript_084A_00BB(item, out);
}

bool ScriptPanelScripts::PairValue(const PropertyCollection& choice, std::int32_t& value)
{
    // Uses the same kind as PairSubmit, so the value shown and the pair submitted are judged as
    // the same kind of record; change both together.
    return InvokeScript_0C0C_000A(kPairKind, choice, value);
}

void ScriptPanelScripts::PairSubmit(const PropertyCollection& choice)
{
    InvokeScript_0C0C_0015(kPairKind, choice);
}

bool ScriptPanelScripts::ItemExtra(InstanceID entity, std::uint32_t item, PropertyValue& out)
{
    return InvokeScript_0F60_0003(entity, Word(item), out);
}

void ScriptPanelScripts::UseItem(InstanceID entity, std::uint32_t item, std::uint32_t quantity)
{
    InvokeScript_0F60_0002(entity, Word(item), Word(quantity));
}

ScriptPanelScripts& ScriptPanelScripts::Get()
{
    return *g_scriptPanelScripts;
}

// The pointer is stored without taking ownership, so an installed object must outlive its use or
// be replaced first, for example with Set(nullptr).
void ScriptPanelScripts::Set(ScriptPanelScripts* scripts)
{
    g_scriptPanelScripts = scripts != nullptr ? scripts : &g_defaultScriptPanelScripts;
}
