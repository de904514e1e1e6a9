/*
 * Writes a shortcut's type and data id onto its entry element, and makes slots through one
 * replaceable factory pointer shared by all callers of MakeShortcutSlot.
 */
#include "game/client/ui/blocks/shortcuts/ShortcutSlot.h"

#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

std::unique_ptr<ShortcutSlot> MakePlainShortcutSlot(const Shortcut& shortcut, std::int32_t setIndex)
{
    return std::make_unique<ShortcutSlot>(shortcut, setIndex);
}

ShortcutSlotFactory g_shortcutSlotFactory = &MakePlainShortcutSlot;

} // namespace

ShortcutSlot::~ShortcutSlot() = default;

void ShortcutSlot::Bind(UIElement& element)
{
    // The slot does not own the element; it keeps a plain pointer until Detach clears it.
    m_element = &element;
    element.SetEnumProperty(kTypeProperty, m_shortcut.type);
    element.SetDataIDProperty(kDataIdProperty, DataID{m_shortcut.dataId});
    RefreshDisplay(element);
}

void ShortcutSlot::RefreshDisplay(UIElement& element)
{
    // The plain slot has no icon of its own: the entry shows its type and data id as bound.
    element.SetEnumProperty(kTypeProperty, m_shortcut.type);
}

ShortcutSlotFactory SetShortcutSlotFactory(ShortcutSlotFactory factory)
{
    ShortcutSlotFactory previous = g_shortcutSlotFactory;
    // Null is never stored, so MakeShortcutSlot can call through the pointer without a check.
    g_shortcutSlotFactory = factory != nullptr ? factory : &MakePlainShortcutSlot;
    return previous;
}

bool HasShortcutSlotFactory() noexcept
{
    return g_shortcutSlotFactory != &MakePlainShortcutSlot;
}

std::unique_ptr<ShortcutSlot> MakeShortcutSlot(const Shortcut& shortcut, std::int32_t setIndex)
{
    return g_shortcutSlotFactory(shortcut, setIndex);
}
