// Enumeration bit names (the names or display texts of a bitfield's values, and the reverse),
// enumeration texts, the disabled diagnostics, the interpreter's name lookups that this build
// answers with no object, and the native that suspends its call until it is completed.
#include <memory>

#include "core/container/BitSet.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/service/ChatClientPort.h"
#include "engine/shared/interp/natives/service/VisualPartData.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace interp_service_natives {

using interp_natives::Checked;
using interp_natives::kBitSetType;
using interp_natives::kHandleArrayType;
using interp_natives::kStringInfoType;
using interp_natives::kStringType;
using interp_natives::NativeRow;
using interp_natives::NewStringObject;
using interp_natives::NewValueObject;
using interp_natives::ResolveStringArg;
using interp_natives::ReturnNewString;

// ValuesOfNames needs this type for the array in its slot 3, the one place here where plain words
// are written instead of handles.
constexpr std::uint32_t kWordArrayType = 17;
constexpr std::uint32_t kMapperSelector = 7;
// Must equal the id of the SuspendUntilCompleted row in kServiceRows: the native marks its call
// with this number and then compares the call's wait token with it.
constexpr NativeId kSuspendNative = 0x09C00004;

// Lets a unique_ptr give back a database object through Release instead of delete, so each early
// return in the natives below drops its mapper.
struct ReleaseDBObject {
    void operator()(DBObject* object) const { object->Release(); }
};
using MapperRef = std::unique_ptr<EnumMapper, ReleaseDBObject>;

// The enumeration mapper the key names in map 7; null when it cannot be loaded.
MapperRef LoadMapper(std::uint32_t key)
{
    DBObject* object = GetMappedDBObject(key, kMapperSelector, EnumMapper::kDataType);
    // The type is tested before the static_cast below, which would not notice a wrong class. A
    // mismatched object has no owner yet, so it is released by hand and then treated like a failed
    // load.
    if (object != nullptr && object->GetDataType() != EnumMapper::kDataType) {
        object->Release();
        object = nullptr;
    }
    // A null pointer passes through the cast unchanged, and unique_ptr does not run its deleter on
    // null, so callers need only test the result.
    return MapperRef(static_cast<EnumMapper*>(object));
}

// Replaces the array's elements with one new object per item; false when an object cannot be
// made (the elements made so far stay).
template <class Make> bool FillHandles(HandleBuffer& array, std::uint32_t count, Make make)
{
    // The old elements go before the first call of make, so make must not read from this array.
    // Callers gather what they need beforehand.
    array.values.Clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        const ScriptHandle h = make(i);
        // A null handle is not stored. If the third object of five cannot be made, the array ends
        // with two elements and the answer is false.
        if (h == kNullScriptHandle || !array.values.Add(h)) return false;
    }
    return true;
}

// The values whose bits are set, lowest first: bit n counted from 1 stands for value n.
std::vector<std::uint32_t> ValuesOfBits(std::uint64_t bits)
{
    std::vector<std::uint32_t> values;
    // Bits 0x5 give the values 1 and 3. Value 0 has no bit, and the shift runs from 0 to 63, which
    // stays within the 64-bit word. A 32-bit argument arrives widened, so its upper half adds
    // nothing.
    for (std::uint32_t n = 1; n <= 64; ++n)
        if ((bits >> (n - 1)) & 1u) values.push_back(n);
    return values;
}

// Here the bit's index is the value itself, counted from 0, unlike in ValuesOfBits: a set with
// bits 0 and 2 gives the values 0 and 2.
std::vector<std::uint32_t> ValuesOfBitSet(const BitSet& bits)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t i = 0; i < bits.BitCount(); ++i)
        if (bits.Test(i)) values.push_back(i);
    return values;
}

bool NamesInto(const EnumMapper& mapper, const std::vector<std::uint32_t>& values, HandleBuffer& array)
{
    // Every name is looked up before FillHandles clears the script's array, so a value without a
    // name answers false and leaves the array as it was. A failure while making the string objects
    // comes later and leaves it partly filled.
    std::vector<RefString> names(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!mapper.GetName(values[i], names[i])) return false;
    return FillHandles(array, static_cast<std::uint32_t>(names.size()),
                       [&](std::uint32_t i) { return NewStringObject(RefWString::FromAnsi(names[i].CStr())); });
}

bool TextsInto(const EnumMapper& mapper, const std::vector<std::uint32_t>& values, HandleBuffer& array)
{
    // Follows the same order as NamesInto: all texts are found first, then the array is replaced.
    // The vector is sized once and does not grow, so the addresses handed to NewValueObject stay
    // valid throughout.
    std::vector<StringInfo> texts(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!mapper.LookupStringInfoInChain(values[i], texts[i])) return false;
    return FillHandles(array, static_cast<std::uint32_t>(texts.size()),
                       [&](std::uint32_t i) { return NewValueObject(kStringInfoType, &texts[i]); });
}

// The values of the array's texts; false when an element is no text or names no value.
bool ValuesOfTexts(const EnumMapper& mapper, const HandleBuffer& array, std::vector<std::uint32_t>& values)
{
    // Values are appended in the order of the elements and repeats are kept. The caller passes an
    // empty vector and must ignore it on false, because the values found before the bad element
    // are still in it.
    for (const ScriptHandle h : array.values) {
        const ScriptObject* object = ReferenceTable::Instance().Lookup(h);
        // The type id has to be confirmed before the payload is cast to a string, since an array
        // of handles may hold objects of other types.
        if (object == nullptr || object->typeId != kStringType || object->payload == nullptr) return false;
        // Script strings are wide while the mapper is searched by narrow names, so this reverses
        // the conversion made in NamesInto.
        const RefString name = RefString::FromWideAnsi(static_cast<const InterpString*>(object->payload)->text.CStr());
        std::uint32_t value = 0;
        if (!mapper.FindValue(name, value)) return false;
        values.push_back(value);
    }
    return true;
}

// --- Classes 64 and 65: names of a bitfield's values ------------------------------------------

template <bool kWide, bool (*Fill)(const EnumMapper&, const std::vector<std::uint32_t>&, HandleBuffer&)>
NativeStatus BitNames(InterpCallContext* c)
{
    // A 64-bit argument fills two slots. The narrow form has the bits in slot 2 and the array in
    // slot 3; the wide form has the bits in slots 2 and 3, which moves the array to slot 4.
    constexpr std::uint32_t kArraySlot = kWide ? 4 : 3;
    HandleBuffer* array = ResolveArgumentHandleAs<HandleBuffer>(c, kArraySlot, kHandleArrayType);
    if (array == nullptr) return NativeStatus::Error;
    const std::uint64_t bits = kWide ? InterpArgBits64(c, 2) : InterpArgWord(c, 2);
    const MapperRef mapper = LoadMapper(InterpArgWord(c, 1));
    // A mapper that cannot be loaded is an ordinary false answer with the array untouched, whereas
    // a bad array handle above is an Error.
    if (!mapper) return ReturnBool(c, false);
    return ReturnBool(c, Fill(*mapper, ValuesOfBits(bits), *array));
}

template <bool kWide> NativeStatus BitsOfNames(InterpCallContext* c)
{
    const HandleBuffer* array = ResolveArgumentHandleAs<HandleBuffer>(c, 2, kHandleArrayType);
    // The wide form asks for a reference covering two slots because WriteTwoSlotBits below writes
    // both halves of the result.
    InterpValue* out = ResolveArgumentReference(c, 3, kWide ? 2 : 1);
    if (array == nullptr || out == nullptr) return NativeStatus::Error;
    const MapperRef mapper = LoadMapper(InterpArgWord(c, 1));
    std::vector<std::uint32_t> values;
    // Nothing has been written through the reference yet, so a false answer leaves the script's
    // variable with its old value.
    if (!mapper || !ValuesOfTexts(*mapper, *array, values)) return ReturnBool(c, false);
    // Reverses ValuesOfBits: texts naming the values 1 and 3 give 0x1 | 0x4 = 0x5. Repeated texts
    // change nothing because the bits are ORed. A value with no bit, such as 0, or 40 in the
    // narrow form, is skipped without making the call fail; the range test also keeps the shift
    // valid.
    std::uint64_t bits = 0;
    for (const std::uint32_t v : values)
        if (v >= 1 && v <= (kWide ? 64u : 32u)) bits |= std::uint64_t{1} << (v - 1);
    if constexpr (kWide) {
        WriteTwoSlotBits(out, bits, InterpTag::Int64);
    } else {
        *out = InterpValue::Make(static_cast<std::uint32_t>(bits), InterpTag::Int);
    }
    return ReturnBool(c, true);
}

// --- Class 2506: the same over a bit set and arrays -------------------------------------------

template <bool (*Fill)(const EnumMapper&, const std::vector<std::uint32_t>&, HandleBuffer&)>
NativeStatus BitSetNames(InterpCallContext* c)
{
    const BitSet* bits = ResolveArgumentHandleAs<BitSet>(c, 2, kBitSetType);
    HandleBuffer* array = ResolveArgumentHandleAs<HandleBuffer>(c, 3, kHandleArrayType);
    if (bits == nullptr || array == nullptr) return NativeStatus::Error;
    const MapperRef mapper = LoadMapper(InterpArgWord(c, 1));
    if (!mapper) return ReturnBool(c, false);
    // Fill is a template argument, so the names and the texts share this body; the values come
    // from ValuesOfBitSet and therefore start at 0.
    return ReturnBool(c, Fill(*mapper, ValuesOfBitSet(*bits), *array));
}

NativeStatus ValuesOfNames(InterpCallContext* c)
{
    const HandleBuffer* texts = ResolveArgumentHandleAs<HandleBuffer>(c, 2, kHandleArrayType);
    WordBuffer* words = ResolveArgumentHandleAs<WordBuffer>(c, 3, kWordArrayType);
    if (texts == nullptr || words == nullptr) return NativeStatus::Error;
    const MapperRef mapper = LoadMapper(InterpArgWord(c, 1));
    std::vector<std::uint32_t> values;
    if (!mapper || !ValuesOfTexts(*mapper, *texts, values)) return ReturnBool(c, false);
    // Cleared only after every text has been resolved, so an unknown name leaves the old words in
    // place. Order and repeats survive here, unlike in the bit form.
    words->values.Clear();
    for (const std::uint32_t v : values)
        if (!words->values.Add(v)) return ReturnBool(c, false);
    return ReturnBool(c, true);
}

// --- Class 66: a value's name ----------------------------------------------------------------

NativeStatus NameByMapperId(InterpCallContext* c)
{
    RefString name;
    // A failed lookup is answered with an empty string, not an Error. The name is reset so that
    // nothing the lookup may have written reaches the script.
    if (!EnumMapper::LookupNameByDID(InterpArgWord(c, 1), InterpArgWord(c, 2), name)) name = RefString();
    return ReturnNewString(c, RefWString::FromAnsi(name.CStr()));
}

NativeStatus NameByMapperKey(InterpCallContext* c)
{
    RefString name;
    // Differs from NameByMapperId just in the lookup: the first word goes to LookupName instead of
    // LookupNameByDID.
    if (!EnumMapper::LookupName(InterpArgWord(c, 1), InterpArgWord(c, 2), name)) name = RefString();
    return ReturnNewString(c, RefWString::FromAnsi(name.CStr()));
}

// --- Classes 53, 68, 69 and 214: validation only, and answers of no object --------------------

// The handles in the listed slots must name objects; nothing else happens.
template <std::uint32_t... kSlots> NativeStatus ValidateOnly(InterpCallContext* c)
{
    // The fold stops at the first slot that does not resolve. Slots left out of the list go
    // unchecked: ValidateOnly<1, 3> says nothing about slot 2.
    if (((ResolveArgumentHandle(c, kSlots) == nullptr) || ...)) return NativeStatus::Error;
    return ReturnFromNative(c);
}

// Reads no argument, which is why its rows stand in the table without a Checked wrapper.
NativeStatus EmptyText(InterpCallContext* c)
{
    return ReturnNewString(c, RefWString());
}

template <std::uint32_t kSlot> NativeStatus EmptyTextFor(InterpCallContext* c)
{
    return ResolveArgumentHandle(c, kSlot) == nullptr ? NativeStatus::Error : EmptyText(c);
}

// Each element becomes a new string with the same text; the answer is always false.
NativeStatus RecopyTexts(InterpCallContext* c)
{
    HandleBuffer* array = ResolveArgumentHandleAs<HandleBuffer>(c, 2, kHandleArrayType);
    if (ResolveStringArg(c, 1) == nullptr || array == nullptr) return NativeStatus::Error;
    // The texts are copied out first because FillHandles empties the array before it makes the new
    // strings. An element that is no string becomes an empty text, so positions and count are
    // kept.
    std::vector<RefWString> texts;
    for (const ScriptHandle h : array->values) {
        const ScriptObject* object = ReferenceTable::Instance().Lookup(h);
        const bool isText = object != nullptr && object->typeId == kStringType && object->payload != nullptr;
        texts.push_back(isText ? static_cast<const InterpString*>(object->payload)->text : RefWString());
    }
    // The result is dropped: the script gets false whether or not all strings could be made.
    FillHandles(*array, static_cast<std::uint32_t>(texts.size()),
                [&](std::uint32_t i) { return NewStringObject(texts[i]); });
    return ReturnBool(c, false);
}

NativeStatus NoObjectForName(InterpCallContext* c)
{
    // The null handle is a normal answer meaning no object; Error is kept for a name argument that
    // is not a string.
    return ResolveStringArg(c, 1) == nullptr ? NativeStatus::Error : ReturnHandle(c, kNullScriptHandle);
}

NativeStatus NoNumberForName(InterpCallContext* c)
{
    return ResolveStringArg(c, 1) == nullptr ? NativeStatus::Error : ReturnInt(c, -1);
}

// --- Class 2496: a suspension that starts nothing --------------------------------------------

// Whatever completes the call does so through the completion path with the call's identity;
// until then the call stays open with its frame in place.
NativeStatus SuspendUntilCompleted(InterpCallContext* c)
{
    if (ResolveArgumentHandle(c, 1) == nullptr) return NativeStatus::Error;
    InterpSetPendingNative(c, kSuspendNative);
    InterpSetInsideNative(c, true);
    InterpSetInsideNative(c, false);
    // The call is suspended only while its wait token still holds this native's id. With any other
    // token it returns at once like a finished call.
    if (c->base->waitToken == kSuspendNative) return NativeStatus::Suspended;
    return ReturnFromNative(c);
}

// The upper half of each id is the class in hexadecimal: 0x09CA0001 belongs to class 2506 and
// 0x09C00004 to class 2496. The number given to Checked has to cover the slots the handler reads,
// so it changes together with the handler.
const NativeRow kServiceRows[] = {
    {0x00400001, &Checked<3, &BitNames<false, &NamesInto>>},
    {0x00400002, &Checked<3, &BitNames<false, &TextsInto>>},
    {0x00400003, &Checked<4, &BitsOfNames<false>>},
    {0x00410001, &Checked<4, &BitNames<true, &NamesInto>>},
    {0x00410002, &Checked<4, &BitsOfNames<true>>},
    {0x00410003, &Checked<4, &BitNames<true, &TextsInto>>},
    {0x00420002, &Checked<2, &NameByMapperId>},
    {0x00420004, &Checked<2, &NameByMapperKey>},
    {0x09CA0001, &Checked<3, &BitSetNames<&NamesInto>>},
    {0x09CA0002, &Checked<3, &BitSetNames<&TextsInto>>},
    {0x09CA0003, &Checked<3, &ValuesOfNames>},
    {0x00350005, &Checked<1, &ValidateOnly<1>>},
    {0x00350006, &Checked<3, &ValidateOnly<1, 3>>},
    {0x00350007, &Checked<4, &ValidateOnly<1, 3, 4>>},
    {0x00350008, &Checked<2, &ValidateOnly<1, 2>>},
    {0x00350009, &Checked<1, &ValidateOnly<1>>},
    {0x0035000A, &EmptyText},
    {0x00440002, &Checked<2, &RecopyTexts>},
    {0x00450003, &EmptyText},
    {0x00450004, &EmptyText},
    {0x00D60002, &Checked<1, &NoObjectForName>},
    {0x00D60004, &Checked<1, &NoNumberForName>},
    {0x00D60006, &Checked<1, &EmptyTextFor<1>>},
    {0x00D60010, &Checked<1, &EmptyTextFor<1>>},
    {0x00D60026, &Checked<1, &EmptyTextFor<1>>},
    {0x00D60021, &Checked<1, &NoObjectForName>},
    {0x09C00004, &Checked<1, &SuspendUntilCompleted>},
};

} // namespace interp_service_natives

namespace interp_natives {

std::vector<NativeRow> InterpServiceNativeRows()
{
    return {std::begin(interp_service_natives::kServiceRows), std::end(interp_service_natives::kServiceRows)};
}

} // namespace interp_natives

std::uint32_t RegisterWorldServiceNatives()
{
    // The chat client and the part data are installed before any rows are contributed.
    InstallNullChatClient();
    InstallAppearanceMapPartData();
    std::uint32_t refused = 0;
    // All the row lists are built before the first one is contributed, and a refusal in one does
    // not stop the others. The counts are added up, so zero means that no list reported a refusal.
    for (const auto& rows : {interp_natives::EngineRecordNativeRows(), interp_natives::ChatServiceNativeRows(),
                             interp_natives::InterpServiceNativeRows(), interp_natives::ContextMenuNativeRows(),
                             interp_natives::WorldObjectNativeRows(), interp_natives::ParsedNodeNativeRows(),
                             interp_natives::RecordAccessorNativeRows(),
                             interp_natives::VisualDescNativeRows(), interp_natives::HandleRegistryNativeRows(),
                             interp_natives::WorldQueryNativeRows(),
                             interp_natives::LandblockDataNativeRows()})
        refused += interp_natives::ContributeNativeRows(rows);
    return refused;
}
