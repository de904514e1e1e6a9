// The short texts that rise over one entity's head and fade: combat texts the entity raises, its
// item texts and the local player's gains. A stack queues them, lets one enter a frame once the
// lowest has risen clear of it, animates rise, scale and fade, and keeps finished labels with
// their elements for the next text of the same owner. The owner is kept by id and looked up
// every frame: a stack whose owner is gone clears itself. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/gametime/DampedValues.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"
#include "game/client/ui/overhead/OverheadLabel.h"
#include "game/client/ui/overhead/OverheadSettings.h"

class UIMessageHandlerBase;

class FloatingTextStack {
public:
    static constexpr std::uint32_t kLayout = 0x10000043;
    static constexpr UIElementID kTextId = 0x10000371;
    static constexpr std::uint32_t kSpreadState = 0x10000173;
    static constexpr std::size_t kMaxPending = 51;
    static constexpr std::size_t kSpreadSlots = 6;

    // Elements come from and go back to the host; the services answer for the entities.
    FloatingTextStack(OverheadDisplayServices& services, UIMessageHandlerBase* host);
    virtual ~FloatingTextStack();
    FloatingTextStack(const FloatingTextStack&) = delete;
    FloatingTextStack& operator=(const FloatingTextStack&) = delete;

    // False unless both are given; the rise speed starts at the settings' at once.
    bool Init(InstanceID owner, const OverheadSettings* settings);
    // Queues the text over the owner's plate (heightAbove pixels); false when 51 already wait or
    // no label could be had.
    bool Push(const OverheadText& text, float heightAbove);
    void Update();
    // Every label's element goes back to the host and every label is freed.
    void Clear();

    InstanceID GetOwner() const { return m_owner; }
    // The owner went away since the last update (the stack was cleared then).
    bool IsOrphaned() const { return m_orphaned; }
    std::size_t ActiveCount() const { return m_active.size(); }
    std::size_t PendingCount() const { return m_pending.size(); }
    std::size_t PooledCount() const { return m_pool.size(); }
    const std::vector<FloatingTextLabel*>& Active() const { return m_active; }
    const std::vector<FloatingTextLabel*>& Pending() const { return m_pending; }
    // The rise speed's target (pixels a second) the last update chose.
    float RiseSpeedTarget() const { return m_rise.target; }

private:
    void Release(FloatingTextLabel* label);

    OverheadDisplayServices& m_services;
    UIMessageHandlerBase* m_host;
    InstanceID m_owner = kInvalidEntityInstanceID;
    const OverheadSettings* m_settings = nullptr;
    std::vector<FloatingTextLabel*> m_active;
    std::vector<FloatingTextLabel*> m_pending;
    std::vector<FloatingTextLabel*> m_pool;
    DampedFloat m_rise;
    std::array<FloatingTextLabel*, kSpreadSlots> m_slots{};
    bool m_orphaned = false;
};
