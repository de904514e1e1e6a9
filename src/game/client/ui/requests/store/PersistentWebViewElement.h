// PersistentWebViewElement (0x100001A3): a store link that claims to be shown regardless of the
// store's state, so it is visible once built even where a plain link would hide (the base hides
// while it is being built, before this class's answer counts). Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/requests/store/StoreLinkElement.h"

class PersistentWebViewElement : public StoreLinkElement {
public:
    static constexpr std::uint32_t kClassId = 0x100001A3;

    PersistentWebViewElement(LayoutDesc* layout, const ElementDesc& desc);
    ~PersistentWebViewElement() override = default;

    bool IsAlwaysShown() const override { return true; }
};
