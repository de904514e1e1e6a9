/*
 * Connects the physics kit to the program's memory and error handling, with one process-wide flag
 * making repeated starts and stops harmless. Each block carries its distance from the start of its
 * storage, which is all that freeing needs. After a stop, a new start installs a fresh handler.
 */
#include "engine/shared/physics/kit/KitStartup.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/shared/physics/kit/KitErrorHandler.h"
#include "platform/physkit/PhysKit.h"

namespace kit_startup_detail {
bool g_started = false;
}

void* KitSystemAllocator::BlockAllocate(std::size_t size, std::size_t alignment)
{
    if (alignment < 16) alignment = 16;
    auto* storage = static_cast<unsigned char*>(::operator new[](size + alignment, std::nothrow));
    if (storage == nullptr) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(storage);
    // The first aligned address strictly above the start: 1 to alignment bytes in. Storage
    // from operator new is itself 16-byte aligned, so the distance is at least 16 and the
    // distance word before the block lies inside the storage.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);
    // The mask needs a power-of-two alignment. With alignment 64 and storage at 0x1010, 0x1050
    // rounds down to 0x1040, a distance of 48; the 16 spare bytes lie past the block's end.
    const std::uintptr_t block = (start + alignment) & ~static_cast<std::uintptr_t>(alignment - 1);
    const auto distance = static_cast<std::uint32_t>(block - start);
    std::memcpy(reinterpret_cast<void*>(block - sizeof distance), &distance, sizeof distance);
    return reinterpret_cast<void*>(block);
}

void KitSystemAllocator::BlockFree(void* block)
{
    if (block == nullptr) return;
    std::uint32_t distance = 0;
    std::memcpy(&distance, static_cast<unsigned char*>(block) - sizeof distance, sizeof distance);
    ::operator delete[](static_cast<unsigned char*>(block) - distance);
}

void StartPhysicsKit(bool installKnownMessages)
{
    if (kit_startup_detail::g_started) return;
    kit_startup_detail::g_started = true;
    platform::physkit::SetKitMemoryRouter(&KitSystemAllocator::BlockAllocate, &KitSystemAllocator::BlockFree);
    auto* handler = new KitErrorHandler();
    if (installKnownMessages) handler->InstallKnownMessages();
    platform::physkit::SetErrorHandler(handler);
    // Drops only the creation reference; from here the kit's own hold keeps the handler alive
    // until StopPhysicsKit clears it.
    handler->RemoveReference();
}

void StopPhysicsKit()
{
    if (!kit_startup_detail::g_started) return;
    platform::physkit::SetErrorHandler(nullptr);
    kit_startup_detail::g_started = false;
}

bool IsPhysicsKitStarted()
{
    return kit_startup_detail::g_started;
}
