// The key set utilities (class 3325): a script set of 32-bit keys (or a script array of them)
// adds its keys to the set a reference argument's variable holds, and sets and word maps are
// copied into fresh containers of the default bucket count.
#include "engine/shared/interp/containers/InterpHashContainers.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptnatives/record/GameRecordNativeSupport.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_key_set_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;

constexpr std::uint32_t kWordArrayType = 17;
constexpr std::uint32_t kWordSetType = 18;
constexpr std::uint32_t kWordMapType = 11;

InterpHashSet18* ReferencedSet(InterpCallContext* c, std::uint32_t slot) noexcept
{
    return game_record_natives::ReferencedObject<InterpHashSet18>(c, slot, kWordSetType);
}

// Keys already in the target stay single; a key that cannot be stored is dropped.
NativeStatus AddSetKeys(InterpCallContext* c)
{
    auto* source = ResolveArgumentHandleAs<InterpHashSet18>(c, 1, kWordSetType);
    InterpHashSet18* target = source != nullptr ? ReferencedSet(c, 2) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    AddKeys(*source, *target);
    return ReturnFromNative(c);
}

NativeStatus AddArrayKeys(InterpCallContext* c)
{
    const auto* source = ResolveArgumentHandleAs<WordBuffer>(c, 1, kWordArrayType);
    InterpHashSet18* target = source != nullptr ? ReferencedSet(c, 2) : nullptr;
    if (target == nullptr) return NativeStatus::Error;
    for (const std::uint32_t key : source->values) target->InsertUnique(key);
    return ReturnFromNative(c);
}

// A new value of the receiver's type with its entries, in a container of 23 buckets.
template <class Container, std::uint32_t kType> NativeStatus FreshCopy(InterpCallContext* c)
{
    auto* source = ResolveArgumentHandleAs<Container>(c, 1, kType);
    if (source == nullptr) return NativeStatus::Error;
    Container copy;
    for (auto it = source->Begin(); it != source->End(); ++it) {
        if constexpr (Container::kIsSet)
            copy.InsertUnique(it->key);
        else
            copy.InsertUnique(it->key, it->value);
    }
    return interp_natives::ReturnNewValue(c, kType, &copy);
}

constexpr NativeRow kRows[] = {
    {0x0CFD0003, &Checked<1, &FreshCopy<InterpHashSet18, kWordSetType>>},
    {0x0CFD0004, &Checked<3, &AddSetKeys>},
    {0x0CFD0005, &Checked<3, &AddSetKeys>},
    {0x0CFD0006, &Checked<3, &AddArrayKeys>},
    {0x0CFD0007, &Checked<1, &FreshCopy<InterpHashMap11, kWordMapType>>},
};

} // namespace game_key_set_natives

std::span<const interp_natives::NativeRow> GameKeySetNativeRows()
{
    return game_key_set_natives::kRows;
}
