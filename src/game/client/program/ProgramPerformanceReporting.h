// The game's performance reporter and what it reads of the running client: the frame clock,
// the local player's position and state properties, and the world properties the server sets
// the report intervals and the combat flag with (the reporter hears their changes).
//
// The program's services make one when the logon's first connection step starts, keep it for
// the rest of the run and let it go after the application object. Main thread only.
#pragma once

#include <memory>

#include "engine/shared/property/PropertyValue.h"
#include "shell/report/PerformanceReporter.h"

class ProgramClientServices;

class ProgramPerformanceReporting final : public PerformanceReporterNeighbours, private PropertyObserver {
public:
    explicit ProgramPerformanceReporting(ProgramClientServices& services);
    ~ProgramPerformanceReporting() override;

    // The reporter, made on first use.
    PerformanceReporter& GetReporter();
    // Stops hearing the world properties (the reporter stays until this object goes).
    void Detach();

    // PerformanceReporterNeighbours.
    double GetNow() override;
    bool IsReportingEnabled() override { return true; }
    std::uint64_t GetDataCounter() override;
    Position GetPlayerPosition() override;
    bool GetWorldFloat(std::uint32_t id, float& value) override;
    bool GetWorldInstanceId(std::uint32_t id, std::uint64_t& value) override;
    std::uint64_t GetPlayerId() override;
    bool EntityHasProperty(std::uint64_t entity, std::uint32_t id) override;
    bool EntityBool(std::uint64_t entity, std::uint32_t id) override;
    void Subscribe(PerformanceReporter& reporter) override;
    std::uint64_t GetClientServerId() override;
    std::uint64_t GetPlayerServerId() override { return GetClientServerId(); }

private:
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void Forward(const PropertyValue& value);

    ProgramClientServices& m_services;
    std::unique_ptr<GamePerformanceReporter> m_reporter;
    bool m_subscribed = false;
};
