// PerformanceReporter: measures the client's frame times while the player is in the world
// and reports them to the server.
//
// Driven once per frame (PerFrame). It sends a statistics report (0x198) every report
// interval and a hitch report (0x199) when a single frame takes at least the hitch
// threshold, at most once per hitch sampling interval. The server sets the three values
// through world properties 2760, 2761 and 2759. Reports go to the installed message
// dispatcher (SendNetMessage); without one nothing is sent and measuring goes on.
//
// The reporter reads the world only through PerformanceReporterNeighbours, so the game
// layer (or a test) decides what the timed states A and B are. Millisecond fields are
// capped at 0xFFFF. Reports carry timings and positions only, never account data.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/position/Position.h"
#include "shell/report/PerformanceMessages.h"

// World property ids.
inline constexpr std::uint32_t kPropHitchSamplingInterval = 2759;
inline constexpr std::uint32_t kPropReportInterval = 2760;
inline constexpr std::uint32_t kPropHitchThreshold = 2761;
inline constexpr std::uint32_t kPropStateActive = 2757;
inline constexpr std::uint32_t kPropStateBFlag = 1825;
inline constexpr std::uint32_t kPropStateATarget = 1203;

class PerformanceReporter;

class PerformanceReporterNeighbours : public PerformanceRequestRouting {
public:
    // The game clock (world time), seconds.
    virtual double GetNow() = 0;
    // The process-wide reporting switch.
    virtual bool IsReportingEnabled() = 0;
    // The database cache's running data counter.
    virtual std::uint64_t GetDataCounter() = 0;
    // The player's position (the default position without a player).
    virtual Position GetPlayerPosition() = 0;
    // A float world property; false when absent.
    virtual bool GetWorldFloat(std::uint32_t id, float& value) = 0;
    // An InstanceID world property; false when absent.
    virtual bool GetWorldInstanceId(std::uint32_t id, std::uint64_t& value) = 0;
    // The player's InstanceID (0 without a player).
    virtual std::uint64_t GetPlayerId() = 0;
    // Whether the entity exists and holds the property.
    virtual bool EntityHasProperty(std::uint64_t entity, std::uint32_t id) = 0;
    // The entity's bool property (false when absent).
    virtual bool EntityBool(std::uint64_t entity, std::uint32_t id) = 0;
    // Subscribes the reporter to change notices of the world properties 2759 to 2761 (and
    // the player's state notices).
    virtual void Subscribe(PerformanceReporter& reporter) = 0;
};

class PerformanceReporter {
public:
    explicit PerformanceReporter(PerformanceReporterNeighbours& neighbours) : m_neighbours(neighbours) {}
    virtual ~PerformanceReporter() = default;

    // A world property changed (float value; bool properties come as OnBoolPropertyChanged).
    virtual void OnPropertyChanged(std::uint32_t id, float value);
    virtual void OnBoolPropertyChanged(std::uint32_t id, bool value) { (void)id, (void)value; }
    // Subscribes, takes the current values, and registers 0x19A once per process.
    virtual void Attach();
    virtual void PerFrame();
    virtual void Accumulate(double frameSeconds);
    // Fills and sends the statistics report.
    virtual void FinishReport(double reportSeconds);
    virtual void FillStatisticsReport(StatisticsReportMessage& report, double reportSeconds);
    virtual HitchReportMessage* CreateHitchReport() { return new HitchReportMessage(false); }
    virtual void FillHitchReport(HitchReportMessage& report, double frameSeconds);
    virtual void Restart(bool keep);

    bool IsActive() const { return m_active; }
    bool IsAttached() const { return m_attached; }
    float GetReportInterval() const { return m_reportInterval; }
    float GetHitchSamplingInterval() const { return m_hitchSamplingInterval; }
    float GetHitchThreshold() const { return m_hitchThreshold; }
    double GetNextReportTime() const { return m_nextReportTime; }
    std::uint32_t GetFrameCount() const { return m_frameCount; }
    std::uint16_t GetFramesOver(std::uint32_t milliseconds) const;
    std::uint16_t GetLongestFrameMs() const { return m_longestFrameMs; }
    // Reports handed to the dispatcher (whether or not it took them).
    std::uint32_t GetStatisticsSent() const { return m_statisticsSent; }
    std::uint32_t GetHitchesSent() const { return m_hitchesSent; }

    // Milliseconds of a duration, capped at 0xFFFF.
    static std::uint16_t CappedMilliseconds(double seconds);

protected:
    void Send(NetMessage* message);
    // One state timer: starts when the state begins, adds its running time when it ends.
    void TrackState(bool running, double now, double& start, float& seconds);

    PerformanceReporterNeighbours& m_neighbours;
    float m_reportInterval = 10.0f;
    float m_hitchSamplingInterval = 15.0f;
    float m_hitchThreshold = 0.5f;
    double m_reportStart = 0.0;
    double m_lastFrameTime = 0.0;
    double m_nextReportTime = 0.0;
    double m_stateAStart = 0.0;
    double m_stateBStart = 0.0;
    float m_stateASeconds = 0.0f;
    float m_stateBSeconds = 0.0f;
    std::uint32_t m_frameCount = 0;
    std::uint64_t m_dataCounterStart = 0;
    std::uint64_t m_dataCounterNow = 0;
    Position m_sampledPosition;
    double m_nextHitchTime = 0.0;
    std::uint16_t m_over100 = 0;
    std::uint16_t m_over499 = 0;
    std::uint16_t m_over999 = 0;
    std::uint16_t m_longestFrameMs = 0;
    Position m_longestFramePosition;
    std::uint16_t m_frameMs = 0;
    bool m_enabled = false;
    bool m_attached = false;
    bool m_active = false;
    std::uint32_t m_statisticsSent = 0;
    std::uint32_t m_hitchesSent = 0;
};

// The game's reporter: also times state C (combat while the player holds property 2757),
// sends the combat flag with hitch reports, and waits a one-shot start delay before its
// first restart.
inline constexpr std::uint32_t kPropCombat = 0x10002A90;

class GamePerformanceReporter : public PerformanceReporter {
public:
    GamePerformanceReporter(PerformanceReporterNeighbours& neighbours, double startDelaySeconds)
        : PerformanceReporter(neighbours), m_startDelay(startDelaySeconds)
    {
    }

    void OnBoolPropertyChanged(std::uint32_t id, bool value) override;
    void PerFrame() override;
    void Accumulate(double frameSeconds) override;
    void FillStatisticsReport(StatisticsReportMessage& report, double reportSeconds) override;
    void FillHitchReport(HitchReportMessage& report, double frameSeconds) override;
    HitchReportMessage* CreateHitchReport() override { return new HitchReportMessage(true); }
    void Restart(bool keep) override;

    bool IsCombat() const { return m_combat; }
    bool IsStartDelayDone() const { return m_startDelayDone; }

private:
    bool m_combat = false;
    double m_stateCStart = 0.0;
    float m_stateCSeconds = 0.0f;
    double m_startDelay;
    double m_firstFrameTime = -1.0;
    bool m_startDelayDone = false;
};
