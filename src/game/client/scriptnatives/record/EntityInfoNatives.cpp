// The entity info record natives (class 2397): the record an entity's script fills for the
// game UI, read and written member by member.
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/RecordMemberNatives.h"

// Lets scripts read and write a LinkedObjectRecord through a constant table of ids and handlers.
// Single members go through shared templates instantiated on a member pointer; the two word tables
// go through MapIn and MapOut, which copy between the record and a script map. The specialization
// has to stand before the first use of kRecordValueType for this record, or the program is
// ill-formed.
template <> inline constexpr std::uint32_t record_members::kRecordValueType<LinkedObjectRecord> = 2397;

namespace game_entity_info_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using namespace record_members;
using Info = LinkedObjectRecord;

constexpr std::uint32_t kScriptMapType = 11;

// Map copies either way: the target is emptied, sized to the source's bucket count and given
// every entry, so later changes to one side never reach the other.
template <WordHashTable Info::*M> NativeStatus MapIn(InterpCallContext* c)
{
    Info* r = Receiver<M>(c);
    // The map is looked up after the receiver, so the one null test covers both, and a failed call
    // leaves the old table as it was.
    const auto* source = r != nullptr ? ResolveArgumentHandleAs<InterpHashMap11>(c, 2, kScriptMapType) : nullptr;
    if (source == nullptr) return NativeStatus::Error;
    WordHashTable& target = r->*M;
    target.Clear();
    target.Rehash(source->BucketCount());
    for (const auto& node : source->Core()) target.Insert(node.key, node.value);
    return ReturnFromNative(c);
}

template <WordHashTable Info::*M> NativeStatus MapOut(InterpCallContext* c)
{
    Info* r = Receiver<M>(c);
    if (r == nullptr) return NativeStatus::Error;
    const WordHashTable& source = r->*M;
    InterpHashMap11 map(source.BucketCount());
    // A refused entry ends the call before a value is returned, so a script does not get a partial
    // map.
    for (const auto& node : source)
        if (!map.Set(node.key, node.value)) return NativeStatus::Error;
    // The map is a local, so whatever the new script value keeps must be taken from it during this
    // call.
    return interp_natives::ReturnNewValue(c, kScriptMapType, &map);
}

// The upper half of an id is the class and the lower half the function: 0x095D is 2397. The
// Checked number counts argument slots with the receiver, so a setter of one word has 2. The rows
// that write object and word1, 0x095D0001 and 0x095D0002, stand in the table of
// GameRecordAccessorNatives.cpp.
constexpr NativeRow kRows[] = {
    {0x095D0003, &Checked<1, &GetId64Of<&Info::object>>},
    {0x095D0004, &Checked<1, &GetWordOf<&Info::word1>>},
    {0x095D0005, &Checked<2, &SetInfoOf<&Info::name>>},
    {0x095D000A, &Checked<1, &GetInfoOf<&Info::name>>},
    {0x095D0006, &Checked<2, &SetWordOf<&Info::word2>>},
    {0x095D000B, &Checked<1, &GetWordOf<&Info::word2>>},
    {0x095D000F, &Checked<2, &SetWordOf<&Info::word3>>},
    {0x095D0011, &Checked<1, &GetWordOf<&Info::word3>>},
    {0x095D0010, &Checked<2, &SetWordOf<&Info::word4>>},
    {0x095D0012, &Checked<1, &GetWordOf<&Info::word4>>},
    {0x095D0013, &Checked<2, &SetWordOf<&Info::word5>>},
    {0x095D0014, &Checked<1, &GetWordOf<&Info::word5>>},
    {0x095D001C, &Checked<2, &SetWordOf<&Info::word6>>},
    {0x095D001E, &Checked<1, &GetWordOf<&Info::word6>>},
    {0x095D001B, &Checked<2, &SetWordOf<&Info::word7>>},
    {0x095D001D, &Checked<1, &GetWordOf<&Info::word7>>},
    {0x095D0015, &Checked<2, &SetWordOf<&Info::word8>>},
    {0x095D0016, &Checked<1, &GetWordOf<&Info::word8>>},
    {0x095D0027, &Checked<2, &SetWordOf<&Info::word9>>},
    {0x095D0028, &Checked<1, &GetWordOf<&Info::word9>>},
    {0x095D0007, &Checked<2, &MapIn<&Info::tableA>>},
    {0x095D0008, &Checked<2, &MapIn<&Info::tableB>>},
    {0x095D000C, &Checked<1, &MapOut<&Info::tableA>>},
    {0x095D000D, &Checked<1, &MapOut<&Info::tableB>>},
    {0x095D0009, &Checked<2, &SetWordListOf<&Info::list>>},
    {0x095D000E, &Checked<1, &GetWordListOf<&Info::list>>},
    {0x095D0025, &Checked<2, &SetValueOf<&Info::value1>>},
    {0x095D0026, &Checked<1, &GetValueOf<&Info::value1>>},
    {0x095D0020, &Checked<2, &SetValueOf<&Info::value2>>},
    {0x095D001F, &Checked<1, &GetValueOf<&Info::value2>>},
};

} // namespace game_entity_info_natives

std::span<const interp_natives::NativeRow> GameEntityInfoNativeRows()
{
    return game_entity_info_natives::kRows;
}
