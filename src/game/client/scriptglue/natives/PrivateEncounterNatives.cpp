// The private encounter data natives (class 2628), the encounter filter (2715), the medal
// summary (3885), the medal table (3785) and the encounter group (2617). The attribute keys
// come from game script functions every time they are needed. The encounter id is read through
// the shared record id getter.
#include <string>

#include "core/log/LogSystem.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/records/PrivateEncounter.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/natives/GameRecordNativeSupport.h"
#include "game/client/scriptglue/natives/GameUtilityNatives.h"
#include "game/client/scriptglue/natives/NamedGameRecordNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

namespace game_private_encounter_natives {

using game_record_natives::CollectionArg;
using interp_natives::Checked;
using interp_natives::NativeRow;
using Encounter = PrivateEncounterData;

// Lets scripts work on private encounters, encounter filters, medal summaries, medal tables and
// encounter groups. A native resolves its receiver from argument slot 1 by class number, returns
// NativeStatus::Error when an object it needs does not resolve, and otherwise works on the record
// directly. An encounter is loaded by ReadFrom and saved by WriteTo, and a group runs its nested
// encounter through the same two functions. Level, tier and size live in the encounter's attribute
// map under keys supplied by script functions, while the other values are plain fields. The row
// table at the end ties native ids to these functions.
constexpr std::uint32_t kEncounterType = 2628;
constexpr std::uint32_t kFilterType = 2715;
constexpr std::uint32_t kMedalSummaryType = 3885;
constexpr std::uint32_t kMedalTableType = 3785;
constexpr std::uint32_t kGroupType = 2617;
// GroupReadFrom and GroupWriteTo share these three ids, so a group written to a collection can be
// read back from it.
constexpr PropertyID kGroupIdProperty = 0x10003756;
constexpr PropertyID kGroupKindProperty = 0x10003757;
constexpr PropertyID kGroupTimeProperty = 0x100037A4;
// Scripts pass both the attribute map and the medal counts as this map class. Player effects need
// the other class, kIdMapType, because their keys are 64-bit instance ids.
constexpr std::uint32_t kScriptMapType = 11;
constexpr std::uint32_t kIdMapType = 97;

// A non-zero value of this enumeration on the encounter's database object fixes its size.
constexpr PropertyID kFixedSize = 0x10005CEA;
// These three enumerations serve only the text that Describe builds; stored and exchanged values
// stay numeric.
constexpr DID kTierNames = 0x100000BC;
constexpr DID kSizeNames = 0x100000BD;
constexpr DID kTeamNames = 0x100000F4;

// ReadFrom and WriteTo share the ids from kEncounterProperty to kFellowshipProperty. The four
// effect ids after them are used by WriteTo alone, to build a list of entries with two members
// each.
enum : PropertyID {
    kEncounterProperty = 0x10003752,
    kLevelProperty = 0x10003751,
    kTierProperty = 0x10002ECA,
    kSizeProperty = 0x10002EC9,
    kPublicProperty = 0x10003753,
    kTeamProperty = 0x10003AD0,
    kFellowshipProperty = 0x1000422A,
    kEffectsProperty = 0x1000480D,
    kEffectEntryProperty = 0x1000480C,
    kEffectPlayerMember = 0x10004232,
    kEffectValueMember = 0x1000418F,
};

// Fetches the level, tier and size keys together, so a caller that needs several of them runs each
// script function once. The initialisers are positional: the order must stay level, tier, size,
// matching the functions ReadFrom uses for each.
EncounterAttributeKeys CurrentKeys()
{
    return EncounterAttributeKeys{InvokeScript_09D3_0003(), InvokeScript_09D3_0006(), InvokeScript_09D3_0004()};
}

// Returns 0 when the property is missing, when it is not an enumeration and when its value is 0.
// Callers read all three as "the size is free to choose".
std::uint32_t FixedSizeOf(std::uint32_t encounter)
{
    PropertyValue value;
    std::uint32_t size = 0;
    if (!InqDBObjectProperty(encounter, kFixedSize, value) || !value.GetEnum(size)) return 0;
    return size;
}

// Size occupies two attributes: the size itself and a value that a script function derives from
// it. Change size through this function so that the two stay in step.
void SetSize(Encounter& e, std::uint32_t size)
{
    e.SetAttribute(InvokeScript_09D3_0004(), size);
    e.SetAttribute(InvokeScript_09D3_0022(), InvokeScript_09D3_0021(static_cast<std::int32_t>(size)));
}

// Stores the id and then applies the size the database object dictates. With a fixed size of 3, an
// encounter that held size 1 ends up with 3; with no fixed size it keeps 1.
void SetEncounter(Encounter& e, std::uint32_t encounter)
{
    e.encounter = encounter;
    if (const std::uint32_t fixed = FixedSizeOf(encounter)) SetSize(e, fixed);
}

// Each property is taken only when its getter succeeds, so an absent one leaves the encounter's
// present value alone. The collection therefore updates the encounter rather than replacing it.
// Position and player effects are not touched.
void ReadFrom(Encounter& e, const PropertyCollection& p)
{
    std::uint32_t word = 0;
    std::int32_t level = 0;
    bool flag = false;
    std::uint64_t id = 0;
    // Must come before the size is read: it sets the id that the fixed size test below looks up,
    // and may already set the size.
    if (p.GetUInt(kEncounterProperty, word)) SetEncounter(e, word);
    // Attributes are unsigned words, so a signed level keeps its bits: -1 is stored as 0xFFFFFFFF,
    // and WriteTo casts it back to -1.
    if (p.GetInt(kLevelProperty, level)) e.SetAttribute(InvokeScript_09D3_0003(), static_cast<std::uint32_t>(level));
    if (p.GetEnum(kTierProperty, word)) e.SetAttribute(InvokeScript_09D3_0006(), word);
    // A size in the collection loses to a fixed one. If the encounter just read fixes size 3 and
    // the collection says 5, the size stays 3. Without an encounter property, the test uses the id
    // the object already had.
    if (p.GetEnum(kSizeProperty, word) && FixedSizeOf(e.encounter) == 0) SetSize(e, word);
    if (p.GetBool(kPublicProperty, flag)) e.isPublic = flag;
    if (p.GetEnum(kTeamProperty, word)) e.team = word;
    if (p.GetInstanceID(kFellowshipProperty, id)) e.fellowship = id;
}

// Writes the plain properties whatever their values, zero included. Only the three attributes with
// a property id of their own are saved; other entries of the attribute map and the position are
// not.
void WriteTo(const Encounter& e, PropertyCollection& p)
{
    const EncounterAttributeKeys keys = CurrentKeys();
    p.SetUInt(kEncounterProperty, e.encounter);
    p.SetInt(kLevelProperty, static_cast<std::int32_t>(e.Attribute(keys.level)));
    p.SetEnum(kTierProperty, e.Attribute(keys.tier));
    p.SetEnum(kSizeProperty, e.Attribute(keys.size));
    p.SetBool(kPublicProperty, e.isPublic);
    // With no player effects the collection's effects property is not written at all, so one that
    // is already there stays as it was.
    if (e.playerEffects.Count() != 0) {
        PropertyValue effects(kEffectsProperty);
        for (const auto& node : e.playerEffects) {
            // Each player becomes one entry holding the player's instance id and the effect value,
            // appended to the outer list.
            PropertyValue entry(kEffectEntryProperty);
            PropertyValueNested::SetObjectInstanceID(entry, kEffectPlayerMember, node.key);
            PropertyValueNested::SetObjectUInt(entry, kEffectValueMember, node.value);
            effects.Append(entry);
        }
        // The list is stored only if its value is bound; otherwise it is left out and the
        // remaining properties are still written.
        if (effects.IsBound()) p.Set(kEffectsProperty, effects);
    }
    p.SetEnum(kTeamProperty, e.team);
    p.SetInstanceID(kFellowshipProperty, e.fellowship);
}

// The name the enumeration gives the value, "<Unknown value> [0x%08x]" when it has none.
std::string EncounterEnumText(DID mapper, std::uint32_t value)
{
    RefString name;
    // The text is copied out because the looked-up name belongs to a local that ends with this
    // function.
    if (EnumMapper::LookupNameByDID(mapper, value, name)) return std::string(name.CStr(), name.Length());
    // The value is padded to eight hex digits: 42 gives "<Unknown value> [0x0000002a]".
    return platform::MsFormatToString("<Unknown value> [0x%08x]", value);
}

// Prints a 64-bit id as four groups of four hex digits, highest first: 0x0123456789ABCDEF splits
// into 0x01234567 and 0x89ABCDEF and gives 0123:4567:89AB:CDEF.
std::string IdText(InstanceID id)
{
    const auto high = static_cast<std::uint32_t>(id >> 32), low = static_cast<std::uint32_t>(id);
    return platform::MsFormatToString("%04X:%04X:%04X:%04X", high >> 16, high & 0xFFFFu, low >> 16, low & 0xFFFFu);
}

// Builds one line for the encounter and adds the effect list, team and fellowship only when they
// are set. The text is put together in narrow characters and widened once at the end.
RefWString Describe(const Encounter& e)
{
    const EncounterAttributeKeys keys = CurrentKeys();
    // The strings behind the c_str() calls are temporaries that live until this whole statement
    // ends. Moving a c_str() result into a variable beforehand would leave it dangling.
    std::string text = platform::MsFormatToString("[Encounter: %s Level: %d Tier: %s Size: %s Public: %s]",
                                                  DataIDText(e.encounter), static_cast<std::int32_t>(e.Attribute(keys.level)),
                                                  EncounterEnumText(kTierNames, e.Attribute(keys.tier)).c_str(),
                                                  EncounterEnumText(kSizeNames, e.Attribute(keys.size)).c_str(),
                                                  e.isPublic ? "true" : "false");
    if (e.playerEffects.Count() != 0) {
        text += "\nPlayer->PE Effect Hash:\n";
        for (const auto& node : e.playerEffects)
            text += platform::MsFormatToString("  %s: %s\n", IdText(node.key).c_str(), DataIDText(node.value));
    }
    // Team 0 counts as no team and is left out, as is a fellowship equal to
    // kInvalidEntityInstanceID.
    if (e.team != 0) text += "[Team Number: " + EncounterEnumText(kTeamNames, e.team) + "]";
    if (e.fellowship != kInvalidEntityInstanceID) text += "[PreFellowship: " + IdText(e.fellowship) + "]";
    std::u16string wide;
    // The narrow text is read as code page 1252, so characters above 127 in enumeration names are
    // widened by that table, not as UTF-8.
    platform::MultiByteToWide(1252, text, wide);
    return RefWString(wide.c_str());
}

// Slot 1 is the receiver; natives that take a second encounter as an argument pass slot 2. Callers
// test the result for null before using it.
Encounter* Self(InterpCallContext* c, std::uint32_t slot = 1) noexcept
{
    return ResolveArgumentHandleAs<Encounter>(c, slot, kEncounterType);
}

// Resolves the receiver and hands it to f, whose status becomes the native's result; f does not
// run when the handle fails. Natives that need a second object resolve both by hand, so nothing is
// changed before both are known to exist.
template <class F> NativeStatus WithEncounter(InterpCallContext* c, F f)
{
    Encounter* e = Self(c);
    if (e == nullptr) return NativeStatus::Error;
    return f(*e);
}

// The attribute whose key the script function gives.
template <std::uint32_t (*Key)()> NativeStatus SetAttribute(InterpCallContext* c)
{
    // The key function runs on each call, so the key is never held between calls. The row table
    // uses this setter for level and tier; size has SetSizeNative instead, because it must keep
    // its second attribute in step.
    return WithEncounter(c, [c](Encounter& e) {
        e.SetAttribute(Key(), InterpArgWord(c, 2));
        return ReturnFromNative(c);
    });
}
template <std::uint32_t (*Key)()> NativeStatus GetAttribute(InterpCallContext* c)
{
    // The stored word is returned as a signed integer, so a level saved as 0xFFFFFFFF reads as -1.
    return WithEncounter(c, [c](Encounter& e) { return ReturnInt(c, static_cast<std::int32_t>(e.Attribute(Key()))); });
}

// Goes through SetEncounter instead of writing the field, so a fixed size takes effect along with
// the new id.
NativeStatus SetEncounterNative(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        SetEncounter(e, InterpArgWord(c, 2));
        return ReturnFromNative(c);
    });
}
// A request on an encounter with a fixed size is ignored without an error: the script gets a
// normal return and the size is unchanged. The test uses the current encounter id, so a script
// should set the encounter first.
NativeStatus SetSizeNative(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        if (FixedSizeOf(e.encounter) == 0) SetSize(e, InterpArgWord(c, 2));
        return ReturnFromNative(c);
    });
}
NativeStatus SetTeam(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        e.team = InterpArgWord(c, 2);
        return ReturnFromNative(c);
    });
}
NativeStatus SetFellowship(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // The 64-bit id fills slots 2 and 3, which is why this native's row asks for three slots.
        e.fellowship = InterpArgBits64(c, 2);
        return ReturnFromNative(c);
    });
}
NativeStatus GetFellowship(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) { return ReturnFromNative(c, e.fellowship, InterpTag::Int64); });
}
NativeStatus SetPosition(InterpCallContext* c)
{
    Encounter* e = Self(c);
    // The position is looked up only once the encounter has resolved, so the single null test on p
    // below covers both handles.
    const auto* p = e != nullptr ? ResolveArgumentHandleAs<Position>(c, 2, interp_natives::kPositionType) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    e->position = *p;
    return ReturnFromNative(c);
}
NativeStatus GetPosition(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        return interp_natives::ReturnNewValue(c, interp_natives::kPositionType, &e.position);
    });
}
NativeStatus PlayerEffect(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // The player's 64-bit id takes slots 2 and 3, as in SetFellowship.
        return ReturnInt(c, static_cast<std::int32_t>(e.PlayerEffect(InterpArgBits64(c, 2))));
    });
}
NativeStatus SetPlayerEffects(InterpCallContext* c)
{
    Encounter* e = Self(c);
    const auto* map = e != nullptr ? ResolveArgumentHandleAs<InterpHashMap97>(c, 2, kIdMapType) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    // Clearing waits until the script's map has resolved, so a bad handle costs no entries. The
    // new map replaces the old effects rather than merging with them, and an empty map removes
    // them all.
    e->playerEffects.Clear();
    for (const auto& node : map->Core()) e->playerEffects.Set(node.key, node.value);
    return ReturnFromNative(c);
}
// The attribute map becomes a copy of the map the variable holds.
NativeStatus SetAttributes(InterpCallContext* c)
{
    Encounter* e = Self(c);
    // Slot 2 refers to a script variable, not to the map itself. The variable is resolved first,
    // and the integer it holds is then used as the handle of the map.
    const InterpValue* variable = e != nullptr ? ResolveArgumentReference(c, 2) : nullptr;
    const auto* map = variable != nullptr ? ResolveRecord<InterpHashMap11>(variable->AsInt(), kScriptMapType) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    // Every earlier attribute goes, including the two that SetSize writes, so the script's map has
    // to carry whatever should survive. Entries are stored as given, without the fixed size test.
    e->attributes.Clear();
    for (const auto& node : map->Core()) e->attributes.Set(node.key, node.value);
    return ReturnFromNative(c);
}
NativeStatus GetAttributes(InterpCallContext* c)
{
    return WithEncounter(c, [c](Encounter& e) {
        // The copy starts with as many buckets as the source map. If an entry cannot be added, the
        // native fails rather than returning a partial map.
        InterpHashMap11 map(e.attributes.BucketCount());
        for (const auto& node : e.attributes)
            if (!map.Set(node.key, node.value)) return NativeStatus::Error;
        return interp_natives::ReturnNewValue(c, kScriptMapType, &map);
    });
}
NativeStatus EqualsNative(InterpCallContext* c)
{
    Encounter* e = Self(c);
    const Encounter* other = e != nullptr ? Self(c, 2) : nullptr;
    if (other == nullptr) return NativeStatus::Error;
    // The comparison is given freshly fetched keys, because the encounter stores only key and
    // value pairs and not which key means level, tier or size.
    return ReturnBool(c, e->Equals(*other, CurrentKeys()));
}
NativeStatus ReadFromNative(InterpCallContext* c)
{
    Encounter* e = Self(c);
    // As with the other natives that take two objects, both must resolve before the encounter is
    // changed.
    const PropertyCollection* p = e != nullptr ? CollectionArg(c, 2) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    ReadFrom(*e, *p);
    return ReturnFromNative(c);
}
NativeStatus WriteToNative(InterpCallContext* c)
{
    Encounter* e = Self(c);
    PropertyCollection* p = e != nullptr ? CollectionArg(c, 2) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    WriteTo(*e, *p);
    return ReturnFromNative(c);
}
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

NativeStatus FilterMatches(InterpCallContext* c)
{
    EncounterFilter* f = Filter(c);
    // The filter is the receiver, so the encounter to test comes from slot 2.
    const Encounter* e = f != nullptr ? Self(c, 2) : nullptr;
    if (e == nullptr) return NativeStatus::Error;
    return ReturnBool(c, f->Matches(*e));
}

// The filter's edits: encounter, then the key and value where the native takes them.
template <int kOp> NativeStatus FilterEdit(InterpCallContext* c)
{
    EncounterFilter* f = Filter(c);
    if (f == nullptr) return NativeStatus::Error;
    // Every operation needs the encounter id. Slots 3 and 4 are read only in the cases that use
    // them, in line with the slot counts in the row table: FilterEdit<1> is checked for two slots
    // and reads no further.
    const std::uint32_t encounter = InterpArgWord(c, 2);
    // kOp is fixed for each instantiation, so each one performs a single operation. Numbers 0 to 2
    // add a value, id or key, and 3 to 5 remove them in the same order.
    switch (kOp) {
    case 0: f->AddValue(encounter, InterpArgWord(c, 3), InterpArgWord(c, 4)); break;
    case 1: f->AddId(encounter); break;
    case 2: f->AddKey(encounter, InterpArgWord(c, 3)); break;
    case 3: f->RemoveValue(encounter, InterpArgWord(c, 3), InterpArgWord(c, 4)); break;
    case 4: f->RemoveId(encounter); break;
    // The table's operation 5 lands here, and so would any number without a case, so a new
    // operation needs its own case above.
    default: f->RemoveKey(encounter, InterpArgWord(c, 3)); break;
    }
    return ReturnFromNative(c);
}

MedalSummary* Medals(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<MedalSummary>(c, 1, kMedalSummaryType);
}

NativeStatus SetQuestMedal(InterpCallContext* c)
{
    MedalSummary* m = Medals(c);
    if (m == nullptr) return NativeStatus::Error;
    m->SetMedal(InterpArgWord(c, 2), InterpArgWord(c, 3));
    return ReturnFromNative(c);
}

NativeStatus AddAward(InterpCallContext* c)
{
    MedalSummary* m = Medals(c);
    if (m == nullptr) return NativeStatus::Error;
    m->AddAward(InterpArgWord(c, 2), InterpArgBool(c, 3));
    return ReturnFromNative(c);
}

NativeStatus MedalText(InterpCallContext* c)
{
    MedalSummary* m = Medals(c);
    if (m == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, m->Describe());
}

// --- The encounter group -----------------------------------------------------------------------

PrivateEncounterGroup* Group(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<PrivateEncounterGroup>(c, 1, kGroupType);
}

NativeStatus GroupEncounterOut(InterpCallContext* c)
{
    PrivateEncounterGroup* g = Group(c);
    if (g == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kEncounterType, &g->encounter);
}
NativeStatus GroupEncounterIn(InterpCallContext* c)
{
    PrivateEncounterGroup* g = Group(c);
    const Encounter* e = g != nullptr ? Self(c, 2) : nullptr;
    if (e == nullptr) return NativeStatus::Error;
    // The encounter is replaced by assignment and not through SetEncounter, so the fixed size is
    // not looked up again.
    g->encounter = *e;
    return ReturnFromNative(c);
}
NativeStatus SetGroupTime(InterpCallContext* c)
{
    PrivateEncounterGroup* g = Group(c);
    if (g == nullptr) return NativeStatus::Error;
    // The double takes slots 2 and 3, hence the three slots in the row.
    g->time = InterpArgDouble(c, 2);
    return ReturnFromNative(c);
}
NativeStatus GetGroupTime(InterpCallContext* c)
{
    PrivateEncounterGroup* g = Group(c);
    if (g == nullptr) return NativeStatus::Error;
    return ReturnTime(c, g->time);
}
// Each of the group's properties is read only when present with its type, then the encounter.
NativeStatus GroupReadFrom(InterpCallContext* c)
{
    PrivateEncounterGroup* g = Group(c);
    const PropertyCollection* p = g != nullptr ? CollectionArg(c, 2) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    std::uint64_t id = 0;
    std::uint32_t kind = 0;
    double time = 0.0;
    if (p->GetInstanceID(kGroupIdProperty, id)) g->groupId = id;
    if (p->GetEnum(kGroupKindProperty, kind)) g->kind = kind;
    if (p->GetDouble(kGroupTimeProperty, time)) g->time = time;
    // The encounter's properties lie in the same collection beside the group's, not in a nested
    // one. This works because the two sets of ids do not overlap, which a new property must
    // respect.
    ReadFrom(g->encounter, *p);
    return ReturnFromNative(c);
}
NativeStatus GroupWriteTo(InterpCallContext* c)
{
    PrivateEncounterGroup* g = Group(c);
    PropertyCollection* p = g != nullptr ? CollectionArg(c, 2) : nullptr;
    if (p == nullptr) return NativeStatus::Error;
    // Unlike reading, writing is unconditional: all three group values are set, and WriteTo then
    // adds the encounter to the same collection.
    p->SetInstanceID(kGroupIdProperty, g->groupId);
    p->SetEnum(kGroupKindProperty, g->kind);
    p->SetDouble(kGroupTimeProperty, g->time);
    WriteTo(g->encounter, *p);
    return ReturnFromNative(c);
}

BigBattleMedalRecord* MedalTable(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<BigBattleMedalRecord>(c, 1, kMedalTableType);
}

// source object, row id (two slots), row collection: a refused row is reported with its id.
NativeStatus AddMedalRow(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    // The source object only has to exist in the reference table; nothing is read from it. If the
    // table or the source is missing, row stays null and the native fails.
    const ScriptObject* source = t != nullptr ? ReferenceTable::Instance().Lookup(InterpArgHandle(c, 2)) : nullptr;
    const PropertyCollection* row = source != nullptr ? CollectionArg(c, 5) : nullptr;
    if (row == nullptr) return NativeStatus::Error;
    const char* error = "";
    // AddRecord supplies the reason through error. A refused row is only logged: the native still
    // returns normally, so a script adding many rows carries on with the next.
    if (!t->AddRecord(*row, error)) {
        const InstanceID rowId = InterpArgBits64(c, 3);
        // The id appears twice, first cut to its low 32 bits and then in full: 0x0000000100000005
        // is logged as 5 and as 0000:0001:0000:0005.
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "%s:%d> %s\n%s", "BigBattleMedalRecord",
                         static_cast<std::int32_t>(rowId), error, IdText(rowId).c_str());
    }
    return ReturnFromNative(c);
}

NativeStatus BestMedal(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    if (t == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(t->BestMedal(InterpArgWord(c, 2))));
}

// quest, map of medal to count.
NativeStatus UpdateMedals(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    const auto* map = t != nullptr ? ResolveArgumentHandleAs<InterpHashMap11>(c, 3, kScriptMapType) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    // The script's map holds unsigned words while the table wants signed counts, so the entries
    // are converted into a local map: 0xFFFFFFFF arrives as -1. An empty script map still reaches
    // UpdateQuest, as an empty set of counts.
    BigBattleMedalRecord::MedalCounts counts;
    for (const auto& node : map->Core()) counts.Set(node.key, static_cast<std::int32_t>(node.value));
    t->UpdateQuest(InterpArgWord(c, 2), counts);
    return ReturnFromNative(c);
}

NativeStatus MedalTableText(InterpCallContext* c)
{
    BigBattleMedalRecord* t = MedalTable(c);
    if (t == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, t->Dump());
}

NativeStatus FilterText(InterpCallContext* c)
{
    EncounterFilter* f = Filter(c);
    if (f == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewString(c, f->Describe());
}

// The upper half of an id groups the natives by receiver: 0x0A44 encounter, 0x0A9B filter, 0x0F2D
// medal summary, 0x0A39 group and 0x0EC9 medal table. The number given to Checked must cover the
// highest slot the native reads, counting two for a 64-bit id, a double or a variable reference.
constexpr NativeRow kRows[] = {
    {0x0A440001, &Checked<2, &SetEncounterNative>},
    {0x0A440003, &Checked<2, &SetAttribute<&InvokeScript_09D3_0003>>},
    {0x0A440004, &Checked<1, &GetAttribute<&InvokeScript_09D3_0003>>},
    {0x0A440005, &Checked<2, &SetAttribute<&InvokeScript_09D3_0006>>},
    {0x0A440006, &Checked<1, &GetAttribute<&InvokeScript_09D3_0006>>},
    {0x0A440007, &Checked<2, &SetSizeNative>},
    {0x0A440026, &Checked<1, &GetAttribute<&InvokeScript_09D3_0004>>},
    {0x0A440019, &Checked<2, &SetTeam>},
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
    {0x0A39000F, &Checked<1, &GroupEncounterOut>},
    {0x0A390010, &Checked<2, &GroupEncounterIn>},
    {0x0A390016, &Checked<3, &SetGroupTime>},
    {0x0A390017, &Checked<1, &GetGroupTime>},
    {0x0A39001A, &Checked<2, &GroupReadFrom>},
    {0x0A39001B, &Checked<2, &GroupWriteTo>},
    {0x0EC90001, &Checked<1, &MedalTableText>},
    {0x0EC90002, &Checked<5, &AddMedalRow>},
    {0x0EC90004, &Checked<2, &BestMedal>},
    {0x0EC90005, &Checked<3, &UpdateMedals>},
};

} // namespace game_private_encounter_natives

// The span points at a constant table with static storage, so it stays valid after the call.
std::span<const interp_natives::NativeRow> GamePrivateEncounterNativeRows()
{
    return game_private_encounter_natives::kRows;
}
