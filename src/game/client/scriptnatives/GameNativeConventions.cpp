/*
 * Connects the game layer's shared script natives with the data behind them. One part maps a value
 * type to the id word inside its record, so that a single getter and a single setter serve many
 * record classes. Another holds the numeric, property and name natives with the functions they
 * call, and a third looks properties up in a collection and then in a fallback object.
 * RegisterGameConventionNatives sets all this up: until it has run, the id table is empty unless
 * types were registered separately, and lookups end at the collection unless a fallback was
 * installed. The table and the fallback are globals shared by all callers.
 */
#include "game/client/scriptnatives/GameNativeConventions.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/property/ScriptObjectProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "game/client/entity/GamePropertyServices.h"
#include "game/client/records/PanelListRecords.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/text/TextUtilities.h"

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "platform/crt/Utf16.h"

namespace {

// The function turns a payload pointer into a pointer to that record's id word, which lets one
// lookup both read and write it.
struct RecordIdRow {
    std::uint32_t typeId;
    GameRecordIdWord idWord;
};

// The game layer has about a hundred value types; the table never needs more rows than that.
std::array<RecordIdRow, 128> g_recordIdRows{};
// Rows below this count are in use; what lies in the rows above it is ignored.
std::uint32_t g_recordIdRowCount = 0;

// Goes from the argument's handle to the object, its payload and the accessor of its type. Null
// means that one of these was missing, which both natives report as an error. Otherwise the
// pointer leads into the live record, so a write through it changes the record itself.
std::uint32_t* ResolveRecordId(InterpCallContext* context, std::uint32_t slot) noexcept
{
    const ScriptObject* object = ReferenceTable::Instance().Lookup(InterpArgHandle(context, slot));
    if (object == nullptr || object->payload == nullptr) return nullptr;
    const GameRecordIdWord idWord = FindGameRecordIdType(object->typeId);
    return idWord != nullptr ? idWord(object->payload) : nullptr;
}

} // namespace

bool RegisterGameRecordIdType(std::uint32_t typeId, GameRecordIdWord idWord)
{
    for (std::uint32_t i = 0; i < g_recordIdRowCount; ++i) {
        if (g_recordIdRows[i].typeId == typeId) {
            // A type that is already known gets its accessor replaced instead of a second row, so
            // registering again takes no space.
            g_recordIdRows[i].idWord = idWord;
            return true;
        }
    }
    // Checked after the search, so a full table still accepts a new accessor for a type it holds.
    // Only a new type is refused.
    if (g_recordIdRowCount == g_recordIdRows.size()) return false;
    g_recordIdRows[g_recordIdRowCount++] = {typeId, idWord};
    return true;
}

GameRecordIdWord FindGameRecordIdType(std::uint32_t typeId)
{
    for (std::uint32_t i = 0; i < g_recordIdRowCount; ++i) {
        if (g_recordIdRows[i].typeId == typeId) return g_recordIdRows[i].idWord;
    }
    return nullptr;
}

void ResetGameRecordIdTypesForTesting()
{
    // Old rows stay in the array but can't be found, and later registrations overwrite them.
    g_recordIdRowCount = 0;
}

void RegisterBuiltInGameRecordIdTypes()
{
    // Record classes written before the shared base: the word that leads their own fields.
    RegisterGameRecordIdType(289, &GameRecordIdMember<Recipe, &Recipe::id>);
    // The member named in each row decides which word scripts see as the record's id, whatever the
    // member is called: dataId1 for one type, encounter for another. Changing it changes what
    // GetID and SetID touch for that type. Running this function again replaces the rows and adds
    // none.
    RegisterGameRecordIdType(379, &GameRecordIdMember<ScriptRecord379, &ScriptRecord379::recordID>);
    RegisterGameRecordIdType(1935, &GameRecordIdMember<ScriptRecord1935, &ScriptRecord1935::recordID>);
    RegisterGameRecordIdType(1960, &GameRecordIdMember<NamedValue, &NamedValue::value>);
    RegisterGameRecordIdType(1967, &GameRecordIdMember<NamedTriple, &NamedTriple::key>);
    RegisterGameRecordIdType(1968, &GameRecordIdMember<NamedCounterTable, &NamedCounterTable::key>);
    RegisterGameRecordIdType(458, &GameRecordIdMember<GameInfoBlock, &GameInfoBlock::dataId1>);
    RegisterGameRecordIdType(3680, &GameRecordIdMember<ScriptRecord3680, &ScriptRecord3680::dataId2>);
    RegisterGameRecordIdType(392, &GameRecordIdMember<DescriptionChoice, &DescriptionChoice::recordID>);
    RegisterGameRecordIdType(441, &GameRecordIdMember<RecordListHolder, &RecordListHolder::word>);
    RegisterGameRecordIdType(444, &GameRecordIdMember<DualIdRecord, &DualIdRecord::firstID>);
    RegisterGameRecordIdType(2628, &GameRecordIdMember<PrivateEncounterInfo, &PrivateEncounterInfo::encounter>);
    RegisterGameRecordIdType(290, &GameRecordIdMember<ScriptRecord290, &ScriptRecord290::dataId>);
    RegisterGameRecordIdType(2283, &GameRecordIdMember<ScriptRecord2283, &ScriptRecord2283::dataId>);
}

NativeStatus GameDataRecordGetID(InterpCallContext* context)
{
    if (!InterpHasArgumentSlots(context, 1)) return NativeStatus::Error;
    const std::uint32_t* id = ResolveRecordId(context, 1);
    if (id == nullptr) return NativeStatus::Error;
    // The cast keeps the bits: an id of 0xFFFFFFFF reaches the script as -1.
    return ReturnInt(context, static_cast<std::int32_t>(*id));
}

NativeStatus GameDataRecordSetID(InterpCallContext* context)
{
    if (!InterpHasArgumentSlots(context, 2)) return NativeStatus::Error;
    // The word is written straight into the record without a range check, and an object whose type
    // has no accessor gives an error before anything is written.
    std::uint32_t* id = ResolveRecordId(context, 1);
    if (id == nullptr) return NativeStatus::Error;
    *id = InterpArgWord(context, 2);
    return ReturnFromNative(context);
}

// --- Value functions ------------------------------------------------------------------------

namespace {

// Inverse hyperbolic tangent, computed by a different formula for each size of x. The limits come
// from the type's epsilon, so float and double switch at different points: r2 is about 0.00012 for
// double and 0.019 for float. A NaN fails every comparison and comes back as the final x.
template <class T> T InverseTanh(T x)
{
    constexpr T eps = std::numeric_limits<T>::epsilon();
    static const T r1 = std::sqrt(eps);
    static const T r2 = std::sqrt(r1);
    // Outside [-1, 1] on either side there is no result (the upper side too, which the
    // original steps let fall through to +infinity).
    if (x < T(-1) || x > T(1)) return std::numeric_limits<T>::quiet_NaN();
    // Within epsilon of either end the result is given as infinity directly, so the logarithm
    // below never sees a zero numerator or divides by zero.
    if (x < T(-1) + eps) return -std::numeric_limits<T>::infinity();
    if (x > T(1) - eps) return std::numeric_limits<T>::infinity();
    const T a = std::fabs(x);
    // The closed form: 0.5 gives 0.5 * log(1.5 / 0.5), about 0.549. For very small x the quotient
    // is so close to 1 that digits get lost, hence the two branches below.
    if (a >= r2) return T(0.5) * std::log((T(1) + x) / (T(1) - x));
    // The first two series terms suffice here: the next, x^5 / 5, is below epsilon relative to x
    // when x is under r2. Below r1 the cubic term drops out for the same reason.
    if (a >= r1) return x + x * x * x / T(3);
    return x;
}

std::uint32_t CountBits32(std::uint32_t v)
{
    // Adds neighbouring bits into 2-bit counts, then those into 4, 8 and 16-bit counts. 0xF0
    // becomes 0xA0, then 0x40, then 0x04, which is the result 4.
    v = (v & 0x55555555u) + ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    v = (v & 0x0F0F0F0Fu) + ((v >> 4) & 0x0F0F0F0Fu);
    v = (v & 0x00FF00FFu) + ((v >> 8) & 0x00FF00FFu);
    // The shift already clears the upper half, so the second term needs no mask. All bits set
    // gives 32.
    return (v & 0x0000FFFFu) + (v >> 16);
}

} // namespace

double AtanhDouble(double x) { return InverseTanh(x); }
float AtanhFloat(float x) { return InverseTanh(x); }

std::int32_t CountBits64(std::uint32_t low, std::uint32_t high)
{
    return static_cast<std::int32_t>(CountBits32(low) + CountBits32(high));
}

// Shared by ObjectEnum and GetDataQualityStyle, so an entity and a data object with the same enum
// value get the same answer.
std::uint32_t MapDifficultyEnum(std::uint32_t value)
{
    return game_properties::StatPropertyForClass(value);
}

// --- The natives ----------------------------------------------------------------------------

namespace game_utility_natives {

using interp_natives::Checked;
using interp_natives::ResolvePropertyValueArg;
using interp_natives::ResolveStringArg;

constexpr PropertyID kEnumProperty = 0x100002A7;
constexpr std::uint32_t kPropertyObjectType = 50;
constexpr std::uint32_t kIndirectPropertyObjectType = 69;

// The handlers in this group don't check their argument count; the Checked wrapper in kRows does
// that before they run.
NativeStatus AtanhD(InterpCallContext* c) { return ReturnDouble(c, AtanhDouble(InterpArgDouble(c, 1))); }
NativeStatus AtanhF(InterpCallContext* c) { return ReturnFloat(c, AtanhFloat(InterpArgFloat(c, 1))); }
NativeStatus Bits32(InterpCallContext* c) { return ReturnInt(c, static_cast<std::int32_t>(CountBits32(InterpArgWord(c, 1)))); }
NativeStatus Bits64(InterpCallContext* c)
{
    const std::uint64_t v = InterpArgBits64(c, 1);
    // The two halves are counted apart: 0x0000000300000001 has one bit in the low half and two in
    // the high half, giving 3.
    return ReturnInt(c, CountBits64(static_cast<std::uint32_t>(v), static_cast<std::uint32_t>(v >> 32)));
}

NativeStatus CanBind(InterpCallContext* c)
{
    return ReturnBool(c, IsKnownProperty(InterpArgWord(c, 1)));
}
NativeStatus HasDefinitionFlag8(InterpCallContext* c)
{
    return ReturnBool(c, IsArchivedProperty(InterpArgWord(c, 1)));
}
NativeStatus BindValue(InterpCallContext* c)
{
    PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (value == nullptr) return NativeStatus::Error;
    // Works on the script's own value object, so the script sees the reset value after the call;
    // the returned bool passes on the outcome.
    return ReturnBool(c, ResetPropertyValue(InterpArgWord(c, 1), *value));
}
NativeStatus IsAtDefault(InterpCallContext* c)
{
    const PropertyValue* value = ResolvePropertyValueArg(c, 1);
    if (value == nullptr) return NativeStatus::Error;
    return ReturnBool(c, IsDefaultPropertyValue(*value));
}

// The test is a template argument, so each row of kRows gets a handler with its own flag test and
// none is chosen at run time.
template <bool (*Test)(InstanceID)> NativeStatus IdFlags(InterpCallContext* c)
{
    return ReturnBool(c, Test(InterpArgBits64(c, 1)));
}

NativeStatus DBObjectProperty(InterpCallContext* c)
{
    PropertyValue* value = ResolvePropertyValueArg(c, 3);
    if (value == nullptr) return NativeStatus::Error;
    // The found value lands in the script's third argument; the bool tells whether there was one.
    return ReturnBool(c, InqDBObjectProperty(InterpArgWord(c, 1), InterpArgWord(c, 2), *value));
}

NativeStatus ObjectEnum(InterpCallContext* c)
{
    void* object = ResolveArgumentEntity(c, 1);
    if (object == nullptr) return NativeStatus::Error;
    std::uint32_t value = 0;
    // A missing entity is an error, but an entity without the property counts as value 0, which is
    // still mapped.
    if (!GetIntPropertyEnum(object, kEnumProperty, value)) value = 0;
    return ReturnInt(c, static_cast<std::int32_t>(MapDifficultyEnum(value)));
}
NativeStatus DataEnum(InterpCallContext* c)
{
    return ReturnInt(c, static_cast<std::int32_t>(GetDataQualityStyle(InterpArgWord(c, 1))));
}

NativeStatus Normalise(InterpCallContext* c)
{
    const RefWString* source = ResolveStringArg(c, 1);
    RefWString* target = ResolveStringArg(c, 2);
    if (source == nullptr || target == nullptr) return NativeStatus::Error;
    // The result is built apart and moved only when it is complete, so source and target may be
    // the same string object. The target is overwritten even when the answer is false.
    RefWString result;
    const bool changed = game_text::NormalizeNameText(*source, result);
    *target = std::move(result);
    return ReturnBool(c, changed);
}

// The number given to Checked is the slots the handler needs, not its arguments: AtanhD takes one
// double and needs 2, AtanhF takes one float and needs 1. The two must agree whenever a handler's
// arguments change.
constexpr interp_natives::NativeRow kRows[] = {
    {0x018F0001, &Checked<2, &AtanhD>},
    {0x018F0002, &Checked<1, &AtanhF>},
    {0x018F0003, &Checked<1, &Bits32>},
    {0x018F0004, &Checked<2, &Bits64>},
    {0x01A90001, &Checked<1, &CanBind>},
    {0x01A90002, &Checked<1, &HasDefinitionFlag8>},
    {0x01A90003, &Checked<2, &BindValue>},
    {0x01A90014, &Checked<1, &IsAtDefault>},
    {0x01AA0001, &Checked<2, &IdFlags<&InstanceIDHasFlag0>>},
    {0x01AA0002, &Checked<2, &IdFlags<&InstanceIDHasFlag1>>},
    {0x01AA0003, &Checked<2, &IdFlags<&InstanceIDHasFlag2>>},
    {0x01AA0005, &Checked<2, &IdFlags<&InstanceIDHasFlag0Or2>>},
    {0x01AA0006, &Checked<2, &IdFlags<&InstanceIDHasFlag3>>},
    {0x01AA0007, &Checked<2, &IdFlags<&InstanceIDHasAnyFlag>>},
    {0x01C30001, &Checked<3, &DBObjectProperty>},
    {0x01A00001, &Checked<1, &ObjectEnum>},
    {0x01A00002, &Checked<1, &DataEnum>},
    {0x075C0001, &Checked<2, &Normalise>},
};

} // namespace game_utility_natives

bool InqDBObjectProperty(std::uint32_t did, PropertyID id, PropertyValue& out)
{
    using namespace game_utility_natives;
    const DataID name(did);
    // Other kinds of id are refused before any object is resolved, and out stays as it was.
    if (name.dataType != kPropertyObjectType && name.dataType != kIndirectPropertyObjectType) return false;
    const DBPropertiesRef object = ResolveDBProperties(name);
    // The local reference keeps hold of the object while the property is read. An object that
    // can't be resolved and a property it lacks both give false.
    return object && object.Get()->Get(id, out);
}

std::uint32_t GetDataQualityStyle(std::uint32_t did)
{
    using namespace game_utility_natives;
    // Only ids of the indirect type name a property object; any other maps to nothing.
    const DataID name(did);
    if (name.dataType != kIndirectPropertyObjectType) return 0x100000EE;
    // The id is first translated into that of its property object. InqDBObjectProperty differs
    // here: it resolves the id it was given as it stands.
    const DBPropertiesRef object = ResolveDBProperties(ResolvePropertyObjectDID(name));
    if (!object) return 0x100000EE;
    PropertyValue value;
    std::uint32_t word = 0;
    // An object without a readable enum goes on with 0 and through the mapping, whereas an id that
    // leads to no object returns the fixed word above unmapped.
    if (!object.Get()->Get(kEnumProperty, value) || !value.GetEnum(word)) word = 0;
    return MapDifficultyEnum(word);
}

std::span<const interp_natives::NativeRow> GameUtilityNativeRows()
{
    return game_utility_natives::kRows;
}

std::uint32_t RegisterGameConventionNatives()
{
    // Fills the table that the record getters and setters contributed below depend on; without it
    // they would find no accessor for these types.
    RegisterBuiltInGameRecordIdTypes();
    // A property a collection lacks is read from the fallback object as any script object's:
    // an object made from a data id answers from its property object, others from their
    // bound engine object.
    SetPropertyFallbackQuery(&ScriptObjectInqProperty);
    // Counts the natives that were not accepted. A refusal doesn't stop the loops, so the rest
    // still get registered, and 0 means all were taken.
    std::uint32_t refused = 0;
    // One handler goes in under many native ids, since it finds the record's type from the object
    // at run time.
    for (const NativeId id : kGameRecordIdGetters) {
        refused += ContributeGameNative(id, &GameDataRecordGetID) ? 0 : 1;
    }
    for (const NativeId id : kGameRecordIdSetters) {
        refused += ContributeGameNative(id, &GameDataRecordSetID) ? 0 : 1;
    }
    for (const interp_natives::NativeRow& row : GameUtilityNativeRows()) {
        refused += ContributeGameNative(row.id, row.handler) ? 0 : 1;
    }
    return refused;
}

// --- Small value functions ------------------------------------------------------------------

namespace {

// Null means there is no fallback, and lookups then answer from the collection alone.
PropertyFallbackQuery g_fallbackQuery = nullptr;

template <class T, class Read>
bool LookupTyped(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id, T& out, Read read)
{
    PropertyValue value;
    // The reader runs only on a value that was found. A value in the collection with the wrong
    // type gives false; the fallback isn't asked for a better one.
    return LookupWithFallback(fallback, collection, id, value) && read(value, out);
}

} // namespace

void SetPropertyFallbackQuery(PropertyFallbackQuery query) noexcept { g_fallbackQuery = query; }

bool HasPropertyFallbackQuery() noexcept
{
    return g_fallbackQuery != nullptr;
}
PropertyFallbackQuery GetPropertyFallbackQuery() noexcept { return g_fallbackQuery; }

bool LookupWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                        PropertyValue& out)
{
    // The collection has priority, so a value in it hides the fallback object's value for the same
    // property.
    if (collection.Get(id, out)) return true;
    // Both pointers are tested before the call, so a missing object or an unset query simply means
    // not found.
    return fallback != nullptr && g_fallbackQuery != nullptr && g_fallbackQuery(fallback, id, out);
}

bool LookupBoolWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id, bool& out)
{
    return LookupTyped(fallback, collection, id, out, [](const PropertyValue& v, bool& o) { return v.GetBool(o); });
}
bool LookupUIntWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                            std::uint32_t& out)
{
    return LookupTyped(fallback, collection, id, out,
                       [](const PropertyValue& v, std::uint32_t& o) { return v.GetUInt(o); });
}
bool LookupFloatWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                             float& out)
{
    return LookupTyped(fallback, collection, id, out, [](const PropertyValue& v, float& o) { return v.GetFloat(o); });
}
bool LookupIntWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                           std::int32_t& out)
{
    return LookupTyped(fallback, collection, id, out,
                       [](const PropertyValue& v, std::int32_t& o) { return v.GetInt(o); });
}
bool LookupTextWithFallback(const ScriptObject* fallback, const PropertyCollection& collection, PropertyID id,
                            RefWString& out)
{
    return LookupTyped(fallback, collection, id, out,
                       [](const PropertyValue& v, RefWString& o) { return v.GetText(o); });
}

std::int32_t GetIntPropertyOrOne(void* object, PropertyID id)
{
    PropertyValue value;
    std::int32_t count = 1;
    // A failed read returns a literal 1 rather than count, so the answer doesn't depend on what
    // GetInt left there. A stored 0 or negative number is returned unchanged.
    if (!EntityProperties::InqObject(object, id, value) || !value.GetInt(count)) return 1;
    return count;
}

// Splits records that have an id together with the next function: for a valid id exactly one of
// the two is true, and for invalidId both are false. A valid id with word 0 is true here, with
// word 5 it is true there.
bool RecordHasIdWithoutValue(std::uint64_t id, std::uint32_t word, std::uint64_t invalidId)
{
    return id != invalidId && word == 0;
}
bool RecordHasIdAndValue(std::uint64_t id, std::uint32_t word, std::uint64_t invalidId)
{
    return id != invalidId && word != 0;
}
