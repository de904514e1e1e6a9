// Natives of the entity description entry (script type 152): its words and word pair, its flag
// word and flag bytes, the movement parameters it carries (script type 21) and its table of
// property values (script type 39). The value type is contributed here with its natives.
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/natives/entity/EntityDescEntry.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"

namespace interp_natives {

namespace entity_desc_entry_natives {

inline constexpr std::uint32_t kEntityDescEntryType = 152;
inline constexpr std::uint32_t kEntryParamBlockType = 21;

// The pointer leads into the script's own value, so the setters below change that value in place.
// It is null when slot 1 is not an entry.
EntityDescEntry* Entry(InterpCallContext* c) { return ResolveArgumentHandleAs<EntityDescEntry>(c, 1, kEntityDescEntryType); }

NativeStatus SetWordPair(InterpCallContext* c)
{
    EntityDescEntry* e = Entry(c);
    if (e == nullptr) return NativeStatus::Error;
    // Slot 2 becomes the first word of the pair and slot 3 the second; FirstNonZeroWord looks at
    // them in that order.
    e->wordPair = {InterpArgWord(c, 2), InterpArgWord(c, 3)};
    return ReturnFromNative(c);
}

// The field is a template argument, so one body serves secondWord, word and flagWord. The pair is
// an array and cannot be named this way.
template <std::uint32_t EntityDescEntry::*Field> NativeStatus SetWord(InterpCallContext* c)
{
    EntityDescEntry* e = Entry(c);
    if (e == nullptr) return NativeStatus::Error;
    e->*Field = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

template <std::uint8_t EntityDescEntry::*Flag> NativeStatus SetFlag(InterpCallContext* c)
{
    EntityDescEntry* e = Entry(c);
    if (e == nullptr) return NativeStatus::Error;
    // Stores exactly 1 or 0, whatever true value the script passed.
    e->*Flag = InterpArgBool(c, 2) ? 1 : 0;
    return ReturnFromNative(c);
}

NativeStatus CopySubRecord(InterpCallContext* c)
{
    EntityDescEntry* e = Entry(c);
    const EntityParamBlock* block = ResolveArgumentHandleAs<EntityParamBlock>(c, 2, kEntryParamBlockType);
    // Both arguments are tested before the write, so a bad block handle leaves the entry's
    // parameters unchanged.
    if (e == nullptr || block == nullptr) return NativeStatus::Error;
    e->subRecord = *block;
    return ReturnFromNative(c);
}

NativeStatus AddToTable(InterpCallContext* c)
{
    EntityDescEntry* e = Entry(c);
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (e == nullptr || value == nullptr) return NativeStatus::Error;
    e->table.Set(*value);
    return ReturnFromNative(c);
}

template <std::uint32_t EntityDescEntry::*Field> NativeStatus GetWord(InterpCallContext* c)
{
    const EntityDescEntry* e = Entry(c);
    // The cast keeps the bits, so a stored 0xFFFFFFFF reaches the script as -1.
    return e == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(e->*Field));
}

NativeStatus FirstNonZeroWord(InterpCallContext* c)
{
    const EntityDescEntry* e = Entry(c);
    // A result of 0 means that all four words are zero; it says nothing about flagWord.
    return e == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(e->FirstNonZeroWord()));
}

NativeStatus TableIsEmpty(InterpCallContext* c)
{
    const EntityDescEntry* e = Entry(c);
    return e == nullptr ? NativeStatus::Error : ReturnBool(c, e->table.IsEmpty());
}

// Of the single words, only word has a getter. The pair and secondWord can be read just through
// 152.8, when no earlier word hides them: with a pair of 0 and 0 and a secondWord of 5 it gives 5.
constexpr NativeRow kEntityDescEntryRows[] = {
    {0x00980001, Checked<3, SetWordPair>},
    {0x00980002, Checked<2, SetWord<&EntityDescEntry::secondWord>>},
    {0x00980003, Checked<2, CopySubRecord>},
    {0x00980004, Checked<2, AddToTable>},
    {0x00980005, Checked<2, SetWord<&EntityDescEntry::flagWord>>},
    {0x00980007, Checked<2, SetFlag<&EntityDescEntry::firstFlag>>},
    {0x00980008, Checked<1, FirstNonZeroWord>},
    {0x00980009, Checked<1, TableIsEmpty>},
    {0x0098000A, Checked<1, GetWord<&EntityDescEntry::word>>},
    {0x0098000B, Checked<2, SetFlag<&EntityDescEntry::secondFlag>>},
    {0x0098000C, Checked<2, SetWord<&EntityDescEntry::word>>},
};

} // namespace entity_desc_entry_natives

std::span<const NativeRow> EntityDescEntryNativeRows() { return entity_desc_entry_natives::kEntityDescEntryRows; }

void RegisterEntityDescEntryValueType()
{
    // The type number must be the one Entry asks for, or handles to these values would not resolve
    // in the natives above.
    ContributeEngineValueType(MakeByValueDescriptor<EntityDescEntry>(entity_desc_entry_natives::kEntityDescEntryType));
}

} // namespace interp_natives
