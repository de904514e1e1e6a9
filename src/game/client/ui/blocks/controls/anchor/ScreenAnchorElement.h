// ScreenAnchorElement (0x10000023): a spot of a layout to be pointed at. It stays hidden until a
// link notice names the object it waits for (its 0x100012B0, or, without one, an object of its
// group 0x10003336); then it shows itself and announces its screen point and side (0x10003913,
// 1 to 4; without a side it never announces) to the pointer popups, again whenever it moves, and
// withdraws when it is hidden. A notice for anything else hides it. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/controls/anchor/ScreenPointerElement.h"

// The group a linked value belongs to (0 when none): the social windows' lookup, reached through
// this seam until its owner installs it.
using ScreenAnchorGroupLookup = std::uint32_t (*)(std::uint32_t value);
ScreenAnchorGroupLookup SetScreenAnchorGroupLookup(ScreenAnchorGroupLookup lookup);
// Whether a source other than the built-in one is installed (for the port registry).
bool HasScreenAnchorGroupLookup();

class ScreenAnchorElement : public ScreenPointerElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000023;
    static constexpr PropertyID kWaitedId = 0x100012B0, kGroupId = 0x10003336;
    static constexpr PropertyID kSide = 0x10003913, kAnnouncedChild = 0x1000392C;

    ScreenAnchorElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ScreenAnchorElement() override;

    void UpdateChildren() override;
    void ApplyProperty(const PropertyValue& value) override;
    void OnShownOnScreenChanged(bool shown) override;
    void SyncSurfacePosition() override;

    void OnLinkActivated(std::uint32_t value) override { OnTargetNotice(value); }
    void OnTargetNotice(std::uint32_t value);
    void ShowFor(std::uint32_t target);
    void Hide();
    // Fires anchor-placed; answers whether any listener heard it.
    bool Announce();

    bool IsActive() const { return m_active; }
    std::uint32_t GetWaitedId() const { return m_waitedId; }
    std::uint32_t GetAnchorTarget() const { return m_anchorTarget; }
    std::uint32_t GetGroupId() const { return m_groupId; }

protected:
    void OnPointersHidden() override { Hide(); }

private:
    bool HasSide() const;

    bool m_active = false;
    std::uint32_t m_waitedId = 0;
    std::uint32_t m_anchorTarget = 0;
    std::uint32_t m_groupId = 0;
};
