// One game value of a saved interpreter image: a 16-bit type id, then the bytes its type's
// Serialize reads. Exercises the readers of every game record class that is registered.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"

namespace {

bool PrepareGameTypes()
{
    RegisterGameValueDescriptors();
    // Kept for the whole run: destroying the provider would clear the registry.
    static GameValueTypeProvider* types = new GameValueTypeProvider();
    TypeRegistry::Initialize(*types);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = PrepareGameTypes();
    if (!ready || size < 2 || size > 0xFFFFFFFFu) return 0;
    const std::uint32_t typeId = data[0] | (std::uint32_t{data[1]} << 8);
    const ValueTypeDescriptor* d = TypeRegistry::Get(typeId);
    if (d == nullptr) return 0;
    MemoryArchive archive(BufferSlice(size > 2 ? data + 2 : nullptr, static_cast<std::uint32_t>(size - 2)));
    void* payload = d->createOnLoad == 0 && d->Create != nullptr ? d->Create() : nullptr;
    d->Serialize(&payload, archive);
    d->Destroy(payload);
    return 0;
}
