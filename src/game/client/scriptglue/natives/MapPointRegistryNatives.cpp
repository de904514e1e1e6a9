// The indexed tables of the map point registry (class 2479).
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/MapPointRegistry.h"
#include "game/client/scriptglue/natives/NamedGameRecordNatives.h"

namespace game_map_point_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;

constexpr std::uint32_t kRegistryType = 2479;
constexpr std::uint32_t kWordListType = 25;

MapPointRegistry* Registry(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<MapPointRegistry>(c, 1, kRegistryType);
}

// index, key, value: nothing for an index outside the seven tables (negative ones included).
NativeStatus AddIndexed(InterpCallContext* c)
{
    MapPointRegistry* r = Registry(c);
    if (r == nullptr) return NativeStatus::Error;
    r->AddIndexed(InterpArgWord(c, 2), InterpArgWord(c, 3), InterpArgWord(c, 4));
    return ReturnFromNative(c);
}

// index, key, script list: the list becomes a copy of the table's list; false (list kept) for an
// index outside the tables or an absent key.
NativeStatus CopyIndexed(InterpCallContext* c)
{
    MapPointRegistry* r = Registry(c);
    InterpWordList* target = ResolveArgumentHandleAs<InterpWordList>(c, 4, kWordListType);
    if (r == nullptr || target == nullptr) return NativeStatus::Error;
    const List<std::uint32_t>* source = r->FindIndexed(InterpArgWord(c, 2), InterpArgWord(c, 3));
    if (source == nullptr) return ReturnBool(c, false);
    InterpWordList copy;
    for (auto* n = source->Head(); n != nullptr; n = n->next)
        if (!copy.PushBack(n->value)) return ReturnBool(c, false);
    target->Assign(copy);
    return ReturnBool(c, true);
}

NativeStatus NoOperation(InterpCallContext* c)
{
    if (Registry(c) == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c);
}

constexpr NativeRow kRows[] = {
    {0x09AF000A, &Checked<4, &AddIndexed>},
    {0x09AF000B, &Checked<4, &CopyIndexed>},
    {0x09AF000C, &Checked<1, &NoOperation>},
};

} // namespace game_map_point_natives

std::span<const interp_natives::NativeRow> GameMapPointNativeRows()
{
    return game_map_point_natives::kRows;
}
