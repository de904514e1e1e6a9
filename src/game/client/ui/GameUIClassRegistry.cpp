/*
 * Hands out storage for game UI elements through a replaceable allocator and enters the factory
 * table into an element manager. The allocator sits in one atomic pointer that is never null,
 * because a null replacement is turned into the default, so AllocateGameUIElement calls through it
 * unchecked.
 */
#include "game/client/ui/GameUIClassRegistry.h"

#include <atomic>
#include <new>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

void* DefaultAllocate(std::size_t size)
{
    return ::operator new(size, std::nothrow);
}

std::atomic<GameUIAllocator> g_allocator{&DefaultAllocate};

} // namespace

void* AllocateGameUIElement(std::size_t size) noexcept
{
    return g_allocator.load()(size);
}

GameUIAllocator SetGameUIAllocator(GameUIAllocator allocator) noexcept
{
    // The exchange returns the previous allocator, which a caller can pass back later to restore
    // it.
    return g_allocator.exchange(allocator != nullptr ? allocator : &DefaultAllocate);
}

std::uint32_t RegisterGameUIFactories(UIElementManager* manager)
{
    if (manager == nullptr) return 0;
    // The search over item lists finds its rows' items through the item slot class.
    SetItemSlotViewFinder(&ItemSlotElement::FindItemSlotView);
    std::uint32_t taken = 0;
    for (std::uint32_t i = 0; i < kGameUIFactoryCount; ++i) {
        // A skipped id is not counted, so the result can be smaller than the table.
        if (manager->FindFactory(kGameUIFactories[i].id) != nullptr) continue;
        manager->RegisterElementFactory(kGameUIFactories[i].id, kGameUIFactories[i].factory);
        ++taken;
    }
    return taken;
}

const GameUIClassRow* FindGameUIClassRow(std::uint32_t id)
{
    for (const GameUIClassRow& row : kGameUIClassRows)
        if (row.id == id) return &row;
    return nullptr;
}
