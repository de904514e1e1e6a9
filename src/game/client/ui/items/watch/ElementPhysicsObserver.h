// ElementPhysicsObserver: a member object (not an element) that pulses the game scripts
// (0x010C0001 with 0x10000326) at most once a second of frame time while the player's moves are
// stalled: physics notice 0x28 (the moves waiting on the server filled up and the player was
// stopped) switches it on, 0x29 (a move was taken again) off. It is serviced every frame (update
// kind 7) only while on. The first pulse comes at once: the time of the last report starts at
// minus infinity. Main thread only.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class ElementPhysicsObserver : public ECM_Physics, public UIElementObserver {
public:
    static constexpr std::uint32_t kServiceKind = 7;
    static constexpr std::int32_t kReportValue = 0x10000326;
    static constexpr double kReportInterval = 1.0;

    ElementPhysicsObserver();
    ~ElementPhysicsObserver() override;

    void RecvNotice_00000028() override { SetReporting(true); }
    void RecvNotice_00000029() override { SetReporting(false); }
    // The manager's frame service: kind 7 may pulse.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // One frame's service at the frame time; answers whether it reported.
    bool OnWatchedEvent(double frameTime);

    // Holds the frame service while on, drops it when off.
    void SetReporting(bool reporting);
    bool IsReporting() const { return m_reporting; }
    double GetLastReport() const { return m_lastReport; }

private:
    bool m_reporting = false;
    double m_lastReport = -std::numeric_limits<double>::infinity();
};
