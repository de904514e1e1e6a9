// The natives scripts fill a game info block with (class 458) and the entry that wraps one
// (class 457). The block's fields are reached by their place in the record; the four tables
// are replaced whole from a script container.
#include <utility>

#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"
#include "game/client/scriptnatives/record/RecordMemberNatives.h"

// Fills a GameInfoBlock from script values and copies a block into a GameInfoEntry. Single words,
// flags and texts go through shared member templates, while the id set, the number map and the two
// text maps are rebuilt from a script container by ReplaceTable, which gets a small insert
// function for each kind of table. SetEntry comes last in the sequence: it copies the block, so
// fields set on the block afterwards do not reach the entry.
template <> inline constexpr std::uint32_t record_members::kRecordValueType<GameInfoBlock> = 458;
template <> inline constexpr std::uint32_t record_members::kRecordValueType<GameInfoEntry> = 457;

namespace game_info_block_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;
using namespace record_members;

constexpr std::uint32_t kBlockType = 458;
constexpr std::uint32_t kWordMapType = 11;
constexpr std::uint32_t kWordSetType = 18;
constexpr std::uint32_t kHandleMapType = 35;

GameInfoBlock* Block(InterpCallContext* c) { return ResolveArgumentHandleAs<GameInfoBlock>(c, 1, kBlockType); }

using game_record_natives::ReplaceTable;

// Table 1 takes the keys of a script set, or of a script map.
NativeStatus SetIdSet(InterpCallContext* c)
{
    GameInfoBlock* b = Block(c);
    if (b == nullptr) return NativeStatus::Error;
    // A table that could not grow keeps its old entries; scripts are not told.
    const auto addKey = [](WordKeyHashSet& t, const auto& node) { return t.InsertKey(node.key); };
    // The set is tried first and a map second. From a map just the keys are taken, so one that
    // maps 5 to 1 and 9 to 0 gives the ids 5 and 9. The generic addKey fits both containers
    // because it uses nothing but the node's key.
    if (const auto* set = ResolveArgumentHandleAs<InterpHashSet18>(c, 2, kWordSetType)) {
        ReplaceTable(b->idSet, *set, addKey);
    } else if (const auto* map = ResolveArgumentHandleAs<InterpHashMap11>(c, 2, kWordMapType)) {
        ReplaceTable(b->idSet, *map, addKey);
    } else {
        return NativeStatus::Error;
    }
    return ReturnFromNative(c);
}

NativeStatus SetNumberMap(InterpCallContext* c)
{
    GameInfoBlock* b = Block(c);
    const auto* map = b != nullptr ? ResolveArgumentHandleAs<InterpHashMap11>(c, 2, kWordMapType) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    ReplaceTable(b->numberMap, *map, [](WordHashTable& t, const auto& node) { return t.Set(node.key, node.value); });
    return ReturnFromNative(c);
}

// Gives the StringInfo a handle stands for, or null when the handle does not resolve or names an
// object of another type. The type id is tested before the cast because the cast itself checks
// nothing.
const StringInfo* InfoBehind(ScriptHandle h)
{
    const ScriptObject* o = ReferenceTable::Instance().Lookup(h);
    if (o == nullptr || o->typeId != interp_natives::kStringInfoType) return nullptr;
    return static_cast<const StringInfo*>(o->payload);
}

// A text map comes from a script map of keys to StringInfo objects; one value of another kind
// refuses the whole map, so the block never holds part of it.
template <TextHashTable GameInfoBlock::*M> NativeStatus SetTextMap(InterpCallContext* c)
{
    GameInfoBlock* b = Block(c);
    const auto* map = b != nullptr ? ResolveArgumentHandleAs<InterpHashMap35>(c, 2, kHandleMapType) : nullptr;
    if (map == nullptr) return NativeStatus::Error;
    // This pass changes nothing. Replacing starts once every value has resolved to a StringInfo,
    // so an error leaves the old table whole; an empty map passes and goes on to ReplaceTable.
    for (const auto& node : map->Core())
        if (InfoBehind(node.value) == nullptr) return NativeStatus::Error;
    // The dereference has no null test because the loop above has already resolved the same
    // handles.
    ReplaceTable(b->*M, *map, [](TextHashTable& t, const auto& node) { return t.Set(node.key, *InfoBehind(node.value)); });
    return ReturnFromNative(c);
}

NativeStatus SetEntry(InterpCallContext* c)
{
    GameInfoEntry* e = ResolveArgumentHandleAs<GameInfoEntry>(c, 1, kRecordValueType<GameInfoEntry>);
    // Both objects are resolved before the first write, so an error leaves the entry unchanged.
    const GameInfoBlock* block = e != nullptr ? ResolveArgumentHandleAs<GameInfoBlock>(c, 5, kBlockType) : nullptr;
    if (block == nullptr) return NativeStatus::Error;
    // The words come from slots 2, 3 and 4; the last, with i at 2, sits just before the block in
    // slot 5.
    for (std::uint32_t i = 0; i < 3; ++i) e->words[i] = InterpArgWord(c, 2 + i);
    // Skips copying a block onto itself when the script passes the very block held inside this
    // entry.
    if (&e->block != block) e->block = *block;
    e->flag1 = InterpArgBool(c, 6);
    e->flag2 = InterpArgBool(c, 7);
    return ReturnFromNative(c);
}

using B = GameInfoBlock;
// Type 458 is 0x01CA; the last row belongs to the entry class, 457 or 0x01C9. Function numbers do
// not follow the array index: words1 at index 1 is function 0x11, while index 3 is function 0x03.
constexpr NativeRow kRows[] = {
    {0x01CA0002, &Checked<2, &SetArrayWordOf<&B::words1, 0>>},
    {0x01CA0011, &Checked<2, &SetArrayWordOf<&B::words1, 1>>},
    {0x01CA0013, &Checked<2, &SetArrayWordOf<&B::words1, 2>>},
    {0x01CA0003, &Checked<2, &SetArrayWordOf<&B::words1, 3>>},
    {0x01CA0014, &Checked<2, &SetArrayWordOf<&B::words1, 4>>},
    {0x01CA0004, &Checked<2, &SetArrayWordOf<&B::words1, 5>>},
    {0x01CA0005, &Checked<2, &SetInfoOf<&B::text1>>},
    {0x01CA0006, &Checked<2, &SetInfoOf<&B::text2>>},
    {0x01CA0007, &Checked<2, &SetInfoOf<&B::text3>>},
    {0x01CA0008, &Checked<2, &SetWordOf<&B::dataId3>>},
    {0x01CA0009, &Checked<2, &SetFlagOf<&B::flag1>>},
    {0x01CA000A, &Checked<2, &SetArrayWordOf<&B::words2, 0>>},
    {0x01CA000B, &Checked<2, &SetArrayWordOf<&B::words2, 1>>},
    {0x01CA000C, &Checked<2, &SetArrayWordOf<&B::words2, 2>>},
    {0x01CA000D, &Checked<2, &SetArrayWordOf<&B::words2, 3>>},
    {0x01CA000E, &Checked<2, &SetArrayWordOf<&B::words2, 4>>},
    {0x01CA0015, &Checked<2, &SetWordOf<&B::dataId4>>},
    {0x01CA0016, &Checked<2, &SetWordOf<&B::dataId5>>},
    {0x01CA0017, &Checked<2, &SetIdSet>},
    {0x01CA0018, &Checked<2, &SetNumberMap>},
    {0x01CA0019, &Checked<2, &SetWordOf<&B::word3>>},
    {0x01CA001B, &Checked<2, &SetTextMap<&B::textMap1>>},
    {0x01CA001C, &Checked<2, &SetTextMap<&B::textMap2>>},
    {0x01CA001E, &Checked<2, &SetFlagOf<&B::flag2>>},
    {0x01CA001F, &Checked<2, &SetWordOf<&B::word4>>},
    {0x01CA001D, &Checked<2, &SetWordOf<&B::dataId2>>},
    {0x01CA0020, &Checked<2, &SetWordOf<&B::dataId6>>},
    {0x01CA0021, &Checked<2, &SetArrayWordOf<&B::words5, 0>>},
    {0x01CA0022, &Checked<2, &SetArrayWordOf<&B::words5, 1>>},
    {0x01C90001, &Checked<7, &SetEntry>},
};

} // namespace game_info_block_natives

std::span<const interp_natives::NativeRow> GameInfoBlockNativeRows()
{
    return game_info_block_natives::kRows;
}
