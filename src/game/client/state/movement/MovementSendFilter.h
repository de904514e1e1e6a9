// MovementSendFilter: the service the movement controller asks whether a new movement state is
// worth sending to the server.
//
// A state is sent when its sequence number moved on by two or more, when one of its four input
// records is active or carries a key other than none (0) and release (128) or a second word,
// and for half a second after the last active input even without new sequence numbers. A state
// that is sent becomes the last one sent. Filed in the ServiceRegistry under
// CLSID_MovementSendFilter at start-up. Main thread only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/client/movement/CMovePredictionComponent.h"
#include "game/client/records/containers/GameRecordContainers.h"

#include "core/object/Interface.h"

// {8D6C0617-1375-4CA3-A88A-6B0B5054967D}
inline constexpr CLSID CLSID_MovementSendFilter = MakeGuid(0x8D6C0617, 0x1375, 0x4CA3, 0xA88A, 0x6B0B5054967Dull);

struct MovementSendInput {
    std::uint32_t active = 0;
    std::uint32_t key = 0;
    std::uint32_t second = 0;
};

struct MovementSendState {
    std::uint32_t sequence = 0;
    MovementSendInput inputs[4];
};

class MovementSendFilter final : public IUnknown {
public:
    // {F488761A-809F-4FA6-98E6-4412955EBB75}
    static constexpr IID InterfaceId = MakeGuid(0xF488761A, 0x809F, 0x4FA6, 0x98E6, 0x4412955EBB75ull);
    // Seconds an active input keeps the states flowing.
    static constexpr double kActiveInputHold = 0.5;

    using TimeSource = double (*)();
    // The game clock by default.
    explicit MovementSendFilter(TimeSource now = nullptr);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    bool ShouldSend(const MovementSendState& state);
    void Reset();

    std::uint32_t GetLastSequence() const noexcept { return m_lastSequence; }
    const MovementSendState& GetLastState() const noexcept { return m_lastState; }
    // The batch of script runs at a place the service keeps; a reset starts a new one.
    const PositionScriptRunBatch& GetBatch() const noexcept { return m_batch; }

private:
    ~MovementSendFilter() = default;
    std::atomic<std::uint32_t> m_references{1};
    TimeSource m_now;
    std::uint32_t m_lastSequence = 0;
    MovementSendState m_lastState;
    PositionScriptRunBatch m_batch;
    double m_lastActiveInput = 0.0;
};

// The state the filter judges for the newest four moves of the player's prediction: the newest
// move's sequence, and per move its moving-without-direction flag, direction code and second
// angle.
MovementSendState MovementSendStateFromMoves(const std::array<PlayerMove, 4>& moves);

// Creates the filter and files it under CLSID_MovementSendFilter (nothing when one is filed),
// lets the player's move prediction ask the filed filter before it reports moves, and resets
// the filed filter whenever a move prediction is made.
void RegisterMovementSendFilterService();
