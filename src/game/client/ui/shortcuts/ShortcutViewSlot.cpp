/*
 * Adapts a ShortcutView to the slot interface of the quick-slot bar. The factory makes the view
 * first and wraps it only when there is one, so the slot's methods use the view without a null
 * test.
 */
#include "game/client/ui/shortcuts/ShortcutViewSlot.h"

#include <utility>

#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

ShortcutViewSlotCounts g_counts;

} // namespace

ShortcutViewSlot::ShortcutViewSlot(const Shortcut& shortcut, std::int32_t setIndex, std::unique_ptr<ShortcutView> view)
    : ShortcutSlot(shortcut, setIndex), m_view(std::move(view))
{
}

ShortcutViewSlot::~ShortcutViewSlot() = default;

void ShortcutViewSlot::Bind(UIElement& element)
{
    m_element = &element;
    // The view must build before it applies, since its tooltip may depend on the content. Apply
    // runs even after a failed Build, so the host still gets the shortcut's type.
    m_built = m_view->Build(&element);
    if (m_built) ++g_counts.built;
    m_view->Apply(&element);
}

void ShortcutViewSlot::RefreshDisplay(UIElement& element)
{
    m_view->Apply(&element);
}

void ShortcutViewSlot::Detach()
{
    // Only unbinds the view; it stays owned by the slot, so GetKey keeps working afterwards.
    m_view->Detach();
    m_element = nullptr;
}

std::unique_ptr<ShortcutSlot> MakeShortcutViewSlot(const Shortcut& shortcut, std::int32_t setIndex)
{
    // The set index is passed on as the view's tag.
    std::unique_ptr<ShortcutView> view = CreateShortcutView(shortcut, setIndex);
    if (view == nullptr) return std::make_unique<ShortcutSlot>(shortcut, setIndex);
    ++g_counts.made;
    return std::make_unique<ShortcutViewSlot>(shortcut, setIndex, std::move(view));
}

ShortcutSlotFactory InstallShortcutViewSlots()
{
    return SetShortcutSlotFactory(&MakeShortcutViewSlot);
}

ShortcutViewSlotCounts GetShortcutViewSlotCounts()
{
    return g_counts;
}
