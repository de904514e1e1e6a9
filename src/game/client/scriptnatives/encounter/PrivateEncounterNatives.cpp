// The private encounter info natives (class 2628), the encounter filter (2715), the medal
// awards (3885) and the medal table (3785). The attribute keys come from the rules the game
// installs (game script functions). The encounter id is read through the shared record id
// getter.
#include <string>

#include "core/log/LogSystem.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/battle/MedalRecords.h"
#include "game/client/records/encounter/EncounterFilter.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/records/text/DebugTexts.h"
#include "game/client/scriptglue/ScriptDataErrors.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

namespace game_private_encounter_natives {

using game_record_natives::CollectionArg;
using interp_natives::Checked;
using interp_natives::NativeRow;
using Encounter = PrivateEncounterInfo;

// The same id the encounter summary uses for its info, so info objects made there work as
// receivers here.
constexpr std::uint32_t kEncounterType = 2628;
constexpr std::uint32_t kFilterType = 2715;
constexpr std::uint32_t kMedalAwardRecordType = 3885;
constexpr std::uint32_t kMedalTableType = 3785;
// Holds 32-bit keys and is used both for attributes and for medal counts. The id map below has
// 64-bit keys and serves the player effects; the two are not interchangeable.
constexpr std::uint32_t kScriptMapType = 11;
constexpr std::uint32_t kIdMapType = 97;

// Each enumeration has its own name table, so a value must be looked up in the one that matches
// its field.
constexpr DID kTierNames = 0x100000BC;
constexpr DID kSizeNames = 0x100000BD;
constexpr DID kTeamNames = 0x100000F4;

// The name the enumeration gives the value, "<Unknown value> [0x%08x]" when it has none.
std::string EncounterEnumText(DID mapper, std::uint32_t value)
{
    RefString name;
    if (EnumMapper::LookupNameByDID(mapper, value, name)) return std::string(name.CStr(), name.Length());
    // Keeps an unnamed value readable in the text: 31 becomes "<Unknown value> [0x0000001f]".
    return platform::MsFormatToString("<Unknown value> [0x%08x]", value);
}

std::string IdText(InstanceID id)
{
    // The format prints 32-bit arguments, so the id is cut into two words and each of those into
    // two halves. For 0x0123456789ABCDEF the result is 0123:4567:89AB:CDEF.
    const auto high = static_cast<std::uint32_t>(id >> 32), low = static_cast<std::uint32_t>(id);
    return platform::MsFormatToString("%04X:%04X:%04X:%04X", high >> 16, high & 0xFFFFu, low >> 16, low & 0xFFFFu);
}

// A player the client knows is shown by its entity's description, any other by its id.
std::string PlayerText(InstanceID id)
{
    // The entity is looked up at the moment the text is built, so the same id may read differently
    // once the client no longer knows the player.
    if (WorldEntity* entity = GetEntityByInstanceID(id)) {
        const RefString text = entity->Describe();
        return std::string(text.CStr(), text.Length());
    }
    return IdText(id);
}

// Builds the text in narrow characters and widens it once at the end. The first line is always
// there; effects, team and fellowship are added only when set.
RefWString Describe(const Encounter& e)
{
    std::string text = platform::MsFormatToString("[Encounter: %s Level: %d Tier: %s Size: %s Public: %s]",
                                                  DataIDText(e.encounter), static_cast<std::int32_t>(e.GetLevel()),
                                                  EncounterEnumText(kTierNames, e.GetTier()).c_str(),
                                                  EncounterEnumText(kSizeNames, e.GetSize()).c_str(),
                                                  e.isPublic ? "true" : "false");
    // An empty table would otherwise leave a heading with no lines under it.
    if (e.playerEffects.Count() != 0) {
        text += "\nPlayer->PE Effect Hash:\n";
        for (auto it = e.playerEffects.Begin(); it != e.playerEffects.End(); ++it)
            text += platform::MsFormatToString("  %s: %s\n", PlayerText(it->key).c_str(), DataIDText(it->value));
    }
    // Zero counts as no team, and the invalid instance id below counts as no fellowship; neither
    // is printed.
    if (e.team != 0) text += "[Team Number: " + EncounterEnumText(kTeamNames, e.team) + "]";
    if (e.preFellowship != kInvalidEntityInstanceID) text += "[PreFellowship: " + IdText(e.preFellowship) + "]";
    std::u16string wide;
    // The whole text is read as code page 1252, whatever the system's own code page is.
    platform::MultiByteToWide(1252, text, wide);
    return RefWString(wide.c_str());
}

// Slot 1 is the receiver. EqualsNative and FilterMatches pass 2 to resolve a second encounter by
// the same type check.
Encounter* Self(InterpCallContext* c, std::uint32_t slot = 1) noexcept
{
    return ResolveArgumentHandleAs<Encounter>(c, slot, kEncounterType);
}

// Runs f only on a resolved encounter and gives back its status. It suits natives where the
// receiver is the only object that can fail; those with a second object resolve both themselves
// before they change anything.
template <class F> NativeStatus WithEncounter(InterpCallContext* c, F f)
{
    Encounter* e = Self(c);
    if (e == nullptr) return NativeStatus::Error;
    return f(*e);
}

// A word the record sets or answers; setting the encounter or the size applies the size the
// encounter's data fixes.
template <void (Encounter::*Set)(std::uint32_t)> NativeStatus SetWord(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        (e.*Set)(InterpArgWord(c, 2));
        return ReturnFromNative(c);
    });
}
// The getter's unsigned answer crosses as a signed integer with the same bits, so values from
// 0x80000000 up look negative to the script.
template <std::uint32_t (Encounter::*Get)() const> NativeStatus GetWord(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) { return ReturnInt(c, static_cast<std::int32_t>((e.*Get)())); });
}

NativeStatus SetTeam(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // Written directly to the field, with none of the follow-up work that the setters used by
        // SetWord may do.
        e.team = InterpArgWord(c, 2);
        return ReturnFromNative(c);
    });
}
NativeStatus GetTeam(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) { return ReturnInt(c, static_cast<std::int32_t>(e.team)); });
}
NativeStatus SetExtraWord(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // Stored as given, with no check of its range.
        e.extraWord = InterpArgWord(c, 2);
        return ReturnFromNative(c);
    });
}
NativeStatus GetExtraWord(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) { return ReturnInt(c, static_cast<std::int32_t>(e.extraWord)); });
}
NativeStatus SetFellowship(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // The id fills slots 2 and 3, so the row asks for three slots.
        e.preFellowship = InterpArgBits64(c, 2);
        return ReturnFromNative(c);
    });
}
NativeStatus GetFellowship(InterpCallContext* c)
{
    // Sent with the 64-bit tag; returning it as a plain integer would cut off the upper half of
    // the id.
    return WithEncounter(c, [c](Encounter& e) { return ReturnFromNative(c, e.preFellowship, InterpTag::Int64); });
}
NativeStatus SetPosition(InterpCallContext* c)
{
    Encounter* e = Self(c);
    // The second argument is resolved only when the receiver is valid, so one null test on p
    // covers both failures.
    const auto* p = e != nullptr ? ResolveArgumentHandleAs<Position>(c, 2, interp_natives::kPositionType) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    e->position = *p;
    return ReturnFromNative(c);
}
NativeStatus GetPosition(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // The script receives a new position object; moving the encounter takes a call to
        // SetPosition.
        return interp_natives::ReturnNewValue(c, interp_natives::kPositionType, &e.position);
    });
}
NativeStatus PlayerEffect(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // The player id is the 64-bit key in slots 2 and 3. GetPlayerEffect alone decides the
        // answer for a player without an entry.
        return ReturnInt(c, static_cast<std::int32_t>(e.GetPlayerEffect(InterpArgBits64(c, 2))));
    });
}
NativeStatus SetPlayerEffects(InterpCallContext* c)
{
    Encounter* e = Self(c);
    const auto* map = e != nullptr ? ResolveArgumentHandleAs<InterpHashMap97>(c, 2, kIdMapType) : nullptr;
    // Tested before the clear below, so a bad map leaves the present effects untouched.
    if (map == nullptr) return NativeStatus::Error;
    // The map replaces the effects and is not merged in: with A and B stored, a map holding only B
    // leaves only B. An empty map therefore removes them all.
    e->playerEffects.Clear();
    for (const auto& node : map->Core()) e->playerEffects.Set(node.key, node.value);
    return ReturnFromNative(c);
}
// The attribute map becomes a copy of the map the variable holds.
NativeStatus SetAttributes(InterpCallContext* c)
{
    Encounter* e = Self(c);
    // Unlike SetPlayerEffects, the argument is a reference to a variable and not the map's handle.
    // The variable is fetched first, then the handle in it is resolved; the reference takes two
    // slots, hence the 3 in the row.
    const InterpValue* variable = e != nullptr ? ResolveArgumentReference(c, 2) : nullptr;
    const auto* map = variable != nullptr ? ResolveRecord<InterpHashMap11>(variable->AsInt(), kScriptMapType) : nullptr;
    // A null at any of the three steps ends up here, before the old attributes are cleared.
    if (map == nullptr) return NativeStatus::Error;
    e->attributes.Clear();
    for (const auto& node : map->Core()) e->attributes.Set(node.key, node.value);
    return ReturnFromNative(c);
}
NativeStatus GetAttributes(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // Takes over the bucket count of the stored table instead of the container's default.
        InterpHashMap11 map(e.attributes.BucketCount());
        for (auto it = e.attributes.Begin(); it != e.attributes.End(); ++it)
            if (!map.Set(it->key, it->value)) return NativeStatus::Error;
        // Reached only when each entry was stored, so the script gets the full map or an error and
        // never a partial one.
        return interp_natives::ReturnNewValue(c, kScriptMapType, &map);
    });
}
NativeStatus EqualsNative(InterpCallContext* c)
{
    Encounter* e = Self(c);
    // Both sides must resolve. A missing second encounter is an error, not a false answer.
    const Encounter* other = e != nullptr ? Self(c, 2) : nullptr;
    if (other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, e->Equals(*other));
}
// Fills the encounter from the collection, which is only read. WriteToNative goes the other way
// and changes the collection.
NativeStatus ReadFromNative(InterpCallContext* c)
{
    Encounter* e = Self(c);
    const PropertyCollection* p = e != nullptr ? CollectionArg(c, 2) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    e->FromProperties(*p);
    return ReturnFromNative(c);
}
NativeStatus WriteToNative(InterpCallContext* c)
{
    Encounter* e = Self(c);
    PropertyCollection* p = e != nullptr ? CollectionArg(c, 2) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    e->ToProperties(*p);
    return ReturnFromNative(c);
}
// Works on the script's existing object, so other handles to that object see the reset too.
NativeStatus ResetNative(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        e.Reset();
        return ReturnFromNative(c);
    });
}
NativeStatus DescribeNative(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) { return interp_natives::ReturnNewString(c, Describe(e)); });
}

// --- The filter -------------------------------------------------------------------------------

EncounterFilter* Filter(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<EncounterFilter>(c, 1, kFilterType);
}

// The filter is the receiver and the encounter comes second. Only the encounter id and the
// attribute map reach the filter, so team, position and player effects cannot influence the match.
NativeStatus FilterMatches(InterpCallContext* c)
{
    EncounterFilter* f = Filter(c);
    const Encounter* e = f != nullptr ? Self(c, 2) : nullptr;
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, f->Matches(e->encounter, e->attributes));
}

// The filter's edits: encounter, then the key and value where the native takes them.
template <int kOp> NativeStatus FilterEdit(InterpCallContext* c)
{
    EncounterFilter* f = Filter(c);
    if (f == nullptr) return NativeStatus::Error;
    const std::uint32_t encounter = InterpArgWord(c, 2);
    // The operation is fixed by the row, and its slot count must fit the case: 0 and 3 read key
    // and value and need 4, 2 and 5 read a key and need 3, 1 and 4 need only 2.
    switch (kOp) {
    case 0: f->AddAttributeValue(encounter, InterpArgWord(c, 3), InterpArgWord(c, 4)); break;
    case 1: f->AddEncounter(encounter); break;
    case 2: f->AddAttributeKey(encounter, InterpArgWord(c, 3)); break;
    case 3: f->RemoveAttributeValue(encounter, InterpArgWord(c, 3), InterpArgWord(c, 4)); break;
    case 4: f->RemoveEncounter(encounter); break;
    // Takes operation 5, and would also take any new number that has no case of its own.
    default: f->RemoveAttributeKey(encounter, InterpArgWord(c, 3)); break;
    }
    return ReturnFromNative(c);
}

MedalAwardRecord* Medals(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<MedalAwardRecord>(c, 1, kMedalAwardRecordType);
}

NativeStatus SetQuestMedal(InterpCallContext* c)
{
    MedalAwardRecord* m = Medals(c);
    if (m == nullptr) return NativeStatus::Error;
    // Quest in slot 2, medal in slot 3; neither is checked before it goes into the table.
    m->medalByQuest.Set(InterpArgWord(c, 2), InterpArgWord(c, 3));
    return ReturnFromNative(c);
}

NativeStatus AddAward(InterpCallContext* c)
{
    MedalAwardRecord* m = Medals(c);
    if (m == nullptr) return NativeStatus::Error;
    // The second argument is read as a bool, so the record gets a flag and not a count.
    m->AddAward(InterpArgWord(c, 2), InterpArgBool(c, 3));
    return ReturnFromNative(c);
}

NativeStatus MedalText(InterpCallContext* c)
{
    MedalAwardRecord* m = Medals(c);
    if (m == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, m->Describe());
}

// The receiver for the four natives numbered 0x0EC9; the award record above is a separate class
// with its own id.
BigBattleMedalRecord* MedalTable(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<BigBattleMedalRecord>(c, 1, kMedalTableType);
}

// Context entity, row id (two slots), row collection. A faulty row goes to the context's game
// script error handler; without a context entity it is logged.
NativeStatus AddMedalRow(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    // The handle in slot 2 must name some script object, or the call is an error. Whether that
    // object leads to an entity is a later question, and the row is still added if it does not.
    const ScriptObject* source = t != nullptr ? ReferenceTable::Instance().Lookup(InterpArgHandle(c, 2)) : nullptr;
    // The row id is 64 bits wide and fills slots 3 and 4, which puts the collection in slot 5.
    const PropertyCollection* row = source != nullptr ? CollectionArg(c, 5) : nullptr;
    if (row == nullptr) return NativeStatus::Error;
    WorldEntity* context = static_cast<WorldEntity*>(ResolveArgumentEntity(c, 2));
    // Without a context entity the location text is empty, so the entity is never described
    // through a null pointer.
    const RefString where = context != nullptr ? debug_texts::EntityDebugText(context) : RefString();
    t->AddRecord(InterpArgBits64(c, 3), *row, std::string(where.CStr(), where.Length()),
                 [context](std::int32_t level, const std::string& text) {
                     // Passes the context on even when it is null; the table decides through this
                     // callback when and at what level a fault is reported.
                     ReportDataError(context, level, text.c_str());
                 });
    return ReturnFromNative(c);
}

NativeStatus BestMedal(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    if (t == nullptr) return NativeStatus::Error;
    // The quest is in slot 2, and the medal crosses as a signed integer.
    return ReturnInt(c, static_cast<std::int32_t>(t->GetHighestMedal(InterpArgWord(c, 2))));
}

// quest, map of medal to count: the counts add to what the quest already has.
NativeStatus UpdateMedals(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    // The quest comes first, so the map is in slot 3.
    const auto* map = t != nullptr ? ResolveArgumentHandleAs<InterpHashMap11>(c, 3, kScriptMapType) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    WordHashTable counts;
    // The entries are moved into the table type that AddMedalCounts takes. The script's own map is
    // only read and can be used again afterwards.
    for (const auto& node : map->Core()) counts.Set(node.key, static_cast<std::uint32_t>(node.value));
    t->AddMedalCounts(InterpArgWord(c, 2), counts);
    return ReturnFromNative(c);
}

NativeStatus MedalTableText(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    if (t == nullptr) return NativeStatus::Error;
    EncounterDefinitions definitions;
    // The medals are kept by quest while the text is grouped by encounter, so the quest index has
    // to be there before the table is described.
    if (definitions.encounterByQuest.Count() == 0) definitions.BuildEncounterByQuest();
    // The callback holds a reference to the local definitions, so it must not be kept beyond this
    // call.
    return interp_natives::ReturnNewString(c, t->DescribeByEncounter([&definitions](std::uint32_t quest) {
        const std::uint32_t* encounter = definitions.encounterByQuest.FindValue(quest);
        // A quest without an encounter in the index is reported under 0 and not left out by this
        // lookup.
        return encounter != nullptr ? *encounter : 0u;
    }));
}

NativeStatus FilterText(InterpCallContext* c)
{
    EncounterFilter* f = Filter(c);
    if (f == nullptr) return NativeStatus::Error;
    // Unlike the encounter text, which is put together by Describe above, this one comes ready
    // from the filter.
    return interp_natives::ReturnNewString(c, f->GetDebugText());
}

// The upper half of each number is the class id in hexadecimal: 0x0A44 is 2628, 0x0A9B is 2715,
// 0x0F2D is 3885 and 0x0EC9 is 3785. A native must therefore stand under the class whose receiver
// it resolves. The slot count includes the receiver and gives two slots to a 64-bit value or a
// variable reference.
constexpr NativeRow kRows[] = {
    {0x0A440001, &Checked<2, &SetWord<&Encounter::SetEncounter>>},
    {0x0A440003, &Checked<2, &SetWord<&Encounter::SetLevel>>},
    {0x0A440004, &Checked<1, &GetWord<&Encounter::GetLevel>>},
    {0x0A440005, &Checked<2, &SetWord<&Encounter::SetTier>>},
    {0x0A440006, &Checked<1, &GetWord<&Encounter::GetTier>>},
    {0x0A440007, &Checked<2, &SetWord<&Encounter::SetSize>>},
    {0x0A440026, &Checked<1, &GetWord<&Encounter::GetSize>>},
    {0x0A440019, &Checked<2, &SetTeam>},
    {0x0A44001A, &Checked<1, &GetTeam>},
    {0x0A440024, &Checked<1, &GetExtraWord>},
    {0x0A440025, &Checked<2, &SetExtraWord>},
    {0x0A44001B, &Checked<3, &SetFellowship>},
    {0x0A44001C, &Checked<1, &GetFellowship>},
    {0x0A440011, &Checked<2, &SetPosition>},
    {0x0A440012, &Checked<1, &GetPosition>},
    {0x0A440023, &Checked<3, &PlayerEffect>},
    {0x0A44001E, &Checked<2, &SetPlayerEffects>},
    {0x0A440009, &Checked<3, &SetAttributes>},
    {0x0A44000A, &Checked<1, &GetAttributes>},
    {0x0A440010, &Checked<2, &EqualsNative>},
    {0x0A44000D, &Checked<2, &ReadFromNative>},
    {0x0A44000E, &Checked<2, &WriteToNative>},
    {0x0A440027, &Checked<1, &ResetNative>},
    {0x0A44000F, &Checked<1, &DescribeNative>},
    {0x0A9B0001, &Checked<2, &FilterMatches>},
    {0x0A9B0002, &Checked<4, &FilterEdit<0>>},
    {0x0A9B0003, &Checked<2, &FilterEdit<1>>},
    {0x0A9B0004, &Checked<3, &FilterEdit<2>>},
    {0x0A9B0005, &Checked<4, &FilterEdit<3>>},
    {0x0A9B0006, &Checked<2, &FilterEdit<4>>},
    {0x0A9B0007, &Checked<3, &FilterEdit<5>>},
    {0x0A9B0008, &Checked<1, &FilterText>},
    {0x0F2D0001, &Checked<3, &SetQuestMedal>},
    {0x0F2D0002, &Checked<3, &AddAward>},
    {0x0F2D0004, &Checked<1, &MedalText>},
    {0x0EC90001, &Checked<1, &MedalTableText>},
    {0x0EC90002, &Checked<5, &AddMedalRow>},
    {0x0EC90004, &Checked<2, &BestMedal>},
    {0x0EC90005, &Checked<3, &UpdateMedals>},
};

} // namespace game_private_encounter_natives

// One span covers all four classes; it refers to a constant table that lives as long as the
// program.
std::span<const interp_natives::NativeRow> GamePrivateEncounterNativeRows()
{
    return game_private_encounter_natives::kRows;
}
