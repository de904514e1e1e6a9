// ShortcutSlot: what a quick-slot bar keeps beside each of its entries, made for one Shortcut and
// its index in the shortcut set. It writes the shortcut's type and data id onto the entry element
// and refreshes the element's display; its key names it in the set's change notices.
//
// The slot classes of the game's shortcut views are not built yet: until they are, the factory
// makes a plain slot whose key is the set index. A view's factory can be installed in its place.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/property/PropertyType.h"
#include "game/client/records/GameplayOptionsProfile.h"

class UIElement;

class ShortcutSlot {
public:
    static constexpr PropertyID kTypeProperty = 0x10000320;
    static constexpr PropertyID kDataIdProperty = 0x10000C1E;

    ShortcutSlot(const Shortcut& shortcut, std::int32_t setIndex) : m_shortcut(shortcut), m_setIndex(setIndex) {}
    virtual ~ShortcutSlot();
    ShortcutSlot(const ShortcutSlot&) = delete;
    ShortcutSlot& operator=(const ShortcutSlot&) = delete;

    // False for the Empty type.
    virtual bool HoldsShortcut() const { return !m_shortcut.IsEmpty(); }
    // Writes the type and data id onto the element, then refreshes its display.
    virtual void Bind(UIElement& element);
    virtual void RefreshDisplay(UIElement& element);
    virtual void Detach() { m_element = nullptr; }
    virtual std::uint32_t GetKey() const { return static_cast<std::uint32_t>(m_setIndex); }

    const Shortcut& GetShortcut() const { return m_shortcut; }
    std::int32_t GetSetIndex() const { return m_setIndex; }
    UIElement* GetElement() const { return m_element; }

protected:
    Shortcut m_shortcut;
    std::int32_t m_setIndex;
    UIElement* m_element = nullptr;
};

using ShortcutSlotFactory = std::unique_ptr<ShortcutSlot> (*)(const Shortcut& shortcut, std::int32_t setIndex);
// Answers the previous factory; null restores the plain slot.
ShortcutSlotFactory SetShortcutSlotFactory(ShortcutSlotFactory factory);
std::unique_ptr<ShortcutSlot> MakeShortcutSlot(const Shortcut& shortcut, std::int32_t setIndex);
// Whether a factory other than the plain slot's is installed.
bool HasShortcutSlotFactory() noexcept;
