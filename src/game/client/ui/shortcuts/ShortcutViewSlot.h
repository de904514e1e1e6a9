// ShortcutViewSlot: the quick-slot bar's slot made of a shortcut view. It builds and applies the
// view on the bar's entry, and its key is the view's serial, which the view's own notices name.
// A shortcut type without a view class keeps the plain slot. InstallShortcutViewSlots makes the
// bar's slot factory give these. Main thread only.
#pragma once

#include <memory>

#include "game/client/ui/blocks/shortcuts/ShortcutSlot.h"
#include "game/client/ui/shortcuts/ShortcutView.h"

class ShortcutViewSlot final : public ShortcutSlot {
public:
    ShortcutViewSlot(const Shortcut& shortcut, std::int32_t setIndex, std::unique_ptr<ShortcutView> view);
    ~ShortcutViewSlot() override;

    void Bind(UIElement& element) override;
    void RefreshDisplay(UIElement& element) override;
    void Detach() override;
    std::uint32_t GetKey() const override { return m_view->GetSerial(); }

    ShortcutView& GetView() const { return *m_view; }
    bool IsBuilt() const { return m_built; }

private:
    std::unique_ptr<ShortcutView> m_view;
    bool m_built = false;
};

// The bar's factory: a view slot for every shortcut whose type has a view, else the plain slot.
std::unique_ptr<ShortcutSlot> MakeShortcutViewSlot(const Shortcut& shortcut, std::int32_t setIndex);
// Installs MakeShortcutViewSlot as the bar's slot factory; answers the factory before.
ShortcutSlotFactory InstallShortcutViewSlots();
// Slots made by the factory so far, and of them those whose view built its content.
struct ShortcutViewSlotCounts {
    unsigned made = 0;
    unsigned built = 0;
};
ShortcutViewSlotCounts GetShortcutViewSlotCounts();
