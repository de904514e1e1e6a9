// ElementPhysicsObserver: a member object (not an element) that hears the physics notices 0x28
// and 0x29 and watches an element's event 7; while reporting is on it tells the game scripts
// (0x010C0001 with 0x10000326) at most once a second of frame time. The first event reports at
// once: the time of the last report starts at minus infinity. Main thread only.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class ElementPhysicsObserver : public ECM_Physics, public UIElementObserver {
public:
    static constexpr std::uint32_t kWatchedEvent = 7;
    static constexpr std::int32_t kReportValue = 0x10000326;
    static constexpr double kReportInterval = 1.0;

    ElementPhysicsObserver();
    ~ElementPhysicsObserver() override;

    // The observed element's events reach it as messages of their event number.
    int HandleMessage(UIMessage& message) override;
    // One event 7 at the frame time; answers whether it reported.
    bool OnWatchedEvent(double frameTime);

    void SetReporting(bool reporting) { m_reporting = reporting; }
    bool IsReporting() const { return m_reporting; }
    double GetLastReport() const { return m_lastReport; }

private:
    bool m_reporting = false;
    double m_lastReport = -std::numeric_limits<double>::infinity();
};
