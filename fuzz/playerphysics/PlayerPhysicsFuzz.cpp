// The player's physics state as saved with its entity: the active byte, the shape handle (never
// taken back), and the shape and player property collections. What reads cleanly is written
// and read again.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/state/movement/PlayerPhysicsStateComponent.h"

extern "C" int QORIN_FUZZ_ENTRY(playerphysics)(const std::uint8_t* data, std::size_t size)
{
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    auto* component = new PlayerPhysicsStateComponent();
    component->Serialize(archive);
    if (!archive.IsInError()) {
        if (component->GetInstalledShape() != 0) __builtin_trap(); // a stored handle was taken back
        MemoryArchive writer;
        writer.InitForWrite();
        component->Serialize(writer);
        auto* again = new PlayerPhysicsStateComponent();
        MemoryArchive reader(writer.GetWrittenSlice());
        again->Serialize(reader);
        again->Release();
    }
    component->Release();
    return 0;
}
