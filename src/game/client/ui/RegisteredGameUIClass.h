// The registered game UI class: one implementation class plus the identity a layout names it by.
// It adds no data and sets nothing; it only answers IsA from one flat accepted set, answers its id
// from GetClassNumber, and (for the classes that subscribe to notices) carries the shared Listener
// virtual base, which is built first and destroyed last whatever interface the object is deleted
// through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/NoticeRegistry.h"

template <bool HasListener> struct GameUIListenerPart {
};

template <> struct GameUIListenerPart<true> : virtual Listener {
};

template <std::uint32_t Id, class Impl, bool HasListener, std::uint32_t... Accepted>
class RegisteredGameUIClass : public GameUIListenerPart<HasListener>, public Impl {
public:
    static constexpr std::uint32_t kClassId = Id;

    RegisteredGameUIClass(LayoutDesc* layout, const ElementDesc& desc) : Impl(layout, desc) {}
    ~RegisteredGameUIClass() override = default;

    UIElement* IsA(std::uint32_t id) override
    {
        UIElement* self = this;
        return (id == Id || ((id == Accepted) || ...)) ? self : nullptr;
    }
    std::uint32_t GetClassNumber() const override { return Id; }
};

// Storage for game UI elements; tests swap the allocator to inject exhaustion.
using GameUIAllocator = void* (*)(std::size_t size);
void* AllocateGameUIElement(std::size_t size) noexcept;
// Answers the previous allocator; null restores the program-wide operator new.
GameUIAllocator SetGameUIAllocator(GameUIAllocator allocator) noexcept;

// The factory of one registered class: null when no storage is returned (nothing is constructed);
// a constructor that throws returns the storage and lets the exception pass on.
template <class T> UIElement* GameUIFactory(LayoutDesc* layout, const ElementDesc& desc)
{
    void* storage = AllocateGameUIElement(sizeof(T));
    if (storage == nullptr) return nullptr;
    T* object = nullptr;
    try {
        object = ::new (storage) T(layout, desc);
    } catch (...) {
        ::operator delete(storage);
        throw;
    }
    return static_cast<UIElement*>(object);
}

struct GameUIFactoryEntry {
    std::uint32_t id;
    UIElementFactory factory;
};
