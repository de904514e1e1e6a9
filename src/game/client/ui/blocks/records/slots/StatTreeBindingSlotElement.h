// StatTreeBindingSlotElement (0x100001DF): a binding slot of a stat tree. Bindings go through the
// stat tree's script with the slot's override entry as the previous one, and the nearest
// stat-tree ancestor (class 0x100001D3) hears which entry its filter now holds; a selection may
// carry a link that becomes the override and is shown on the link child.
#pragma once

#include "game/client/ui/blocks/records/slots/BindingSlotElement.h"

// What a stat-tree binding slot tells the stat tree that holds it.
class StatTreeBindingHost {
public:
    virtual ~StatTreeBindingHost() = default;
    virtual void OnBindingChanged(std::uint32_t filter, DID id) = 0;
    virtual void OnBindingCleared(std::uint32_t filter) = 0;
    virtual void ResetBinding() = 0;
};

class StatTreeBindingSlotElement : public BindingSlotElement {
public:
    static constexpr std::uint32_t kStatClassId = 0x100001DF, kHostClass = 0x100001D3;
    static constexpr PropertyID kHiddenChild = 0x10004FDC, kLayoutFlag = 0x10004F6F;

    StatTreeBindingSlotElement(LayoutDesc* layout, const ElementDesc& desc);

    std::uint32_t GetClassNumber() const override { return kStatClassId; }
    void UpdateChildren() override;
    void Assign(DID id) override;
    void Unassign(DID id) override;
    void SubscribeToPlayer() override;
    // A selection with a link: the base selection, then the link becomes the override entry.
    void SelectWithLink(DID id, DID link);
    // The layout's flag 0x10004F6F, read when the slot is made.
    bool GetLayoutFlag() const { return m_layoutFlag; }

protected:
    void OnEntryRecordNotice() override;

private:
    StatTreeBindingHost* Host() const;

    bool m_layoutFlag = false;
};
