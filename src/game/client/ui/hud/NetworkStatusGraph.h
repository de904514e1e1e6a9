// NetworkStatusGraph (0x10000097): the state of the connection to the game server. Every
// statistics report of the connection switches the element between good, warning and bad (the
// silence since the server was last heard above 10 s warns, above 30 s is bad; an average round
// trip above 600 ms warns) and sets its text to the measured latency, loss and rates. Its
// visibility follows the local player's bool 0x10000DDE when the player is bound and whenever the
// player's options notice 0x100000B8 arrives. The element also keeps a bar graph of the two rates, one column a report;
// the graph is drawn only when a test switches it on (EnableGraphForTest). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "net/client/ClientNetComponent.h"
#include "net/flow/ConnectionStats.h"

class NetworkStatusGraph : public UIElement, public EntityWatcher, public NetStatusListener, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x10000097;
    static constexpr StateID kGood = 0x10000078, kWarning = 0x10000076, kBad = 0x10000077;
    static constexpr PropertyID kShownProperty = 0x10000DDE, kMarginProperty = 0x10000E19;
    static constexpr PropertyID kBackgroundColour = 0x100012CD, kSecondColour = 0x100012CC, kFirstColour = 0x10000516;
    static constexpr std::uint32_t kTextTable = 0x10000065, kTextToken = 0x0C1DA877;
    static constexpr std::uint32_t kLatencyVariable = 0x028AC4D9, kLossVariable = 0x000736A3,
                                   kFirstRateVariable = 0x0A0AC7BE, kSecondRateVariable = 0x00AC8264;
    static constexpr float kLatencyWarning = 600.0f;

    // One column of the graph: the two rates of one report, truncated.
    struct Sample {
        std::uint32_t second = 0;
        std::uint32_t first = 0;
    };

    NetworkStatusGraph(LayoutDesc* layout, const ElementDesc& desc);
    ~NetworkStatusGraph() override;
    NetworkStatusGraph(const NetworkStatusGraph&) = delete;
    NetworkStatusGraph& operator=(const NetworkStatusGraph&) = delete;

    void OnStatistics(const ConnectionStats& report);
    // The state a report gives, from the average latency and the quality value.
    StateID StateFor(float latency, float quality) const;

    void OnNetStatus(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void OnNetStatistics(const StatsBlock& block) override { OnStatistics(ConnectionStats::FromBlock(block)); }
    void RecvNotice_100000B8(Entity*) override;
    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity*) override { DetachAll(); }
    int HandleMessage(UIMessage& message) override;

    // The graph's bar for value v: the pixels it covers past its edge (n), capped; whether a
    // blended pixel follows and its weight towards the series colour.
    struct Bar {
        std::int32_t length = -1; // -1: no bar
        bool blended = false;
        float weight = 0.0f;
    };
    static Bar BarFor(std::uint32_t value, std::int32_t surfaceHeight);

    void AddSample(std::uint32_t first, std::uint32_t second);
    // Paints the ring into the graph's surface (only when enabled, shown and sized).
    void Redraw();
    // Switches the dormant graph on with a surface of the given size (tests only).
    void EnableGraphForTest(std::int32_t width, std::int32_t height);

    const std::vector<Sample>& GetRing() const { return m_ring; }
    std::uint32_t GetRingHead() const { return m_head; }
    bool IsRegistered() const { return m_connection != nullptr; }
    std::uint32_t GetStateChanges() const { return m_stateChanges; }
    const std::vector<std::uint32_t>& GetSurfacePixels() const { return m_surface; }
    std::int32_t GetSurfaceWidth() const { return m_surfaceWidth; }
    std::int32_t GetSurfaceHeight() const { return m_surfaceHeight; }

private:
    void ApplyShownOption();

    ClientNetComponent* m_connection = nullptr;
    // The graph's surface (ARGB, row by row).
    std::vector<std::uint32_t> m_surface;
    std::int32_t m_surfaceWidth = 0, m_surfaceHeight = 0;
    std::vector<Sample> m_ring;
    std::uint32_t m_head = 0;
    bool m_stateChanged = false;
    bool m_graphEnabled = false;
    std::uint32_t m_stateChanges = 0;
    float m_warnThreshold = 10.0f;
    float m_badThreshold = 30.0f;
};
