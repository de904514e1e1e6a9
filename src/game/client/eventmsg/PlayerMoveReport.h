// The local player's move report as it travels to the server in the movement snapshot message
// (0x24), and the client network sender that sends it for the player's move prediction.
//
// Our own protocol form of the block (the message's header byte comes first), little-endian:
// four moves, oldest first, each
//   sequence (u32), direction code (u32), flags (u32), heading (f32, degrees),
//   second angle (u32), turn heading (f32, degrees), script entry count (u32), the entry keys (u32 each);
// then the report time (f64, entity clock seconds), the physics mode (u8) and the script word
// (u32). A move's property collection is the client's own record for replaying it and does not
// travel. A reader refuses more than kMaxScriptEntries entries or a count beyond the bytes left.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/client/movement/CMovePredictionComponent.h"
#include "game/client/eventmsg/EventMessageRegistration.h"

class PlayerMoveReportBlock final : public MovementSnapshotBlock {
public:
    static constexpr std::uint32_t kMaxScriptEntries = 64;

    std::unique_ptr<MovementSnapshotBlock> Clone() const override
    {
        return std::make_unique<PlayerMoveReportBlock>(*this);
    }
    // Either direction; a malformed block leaves E_FAIL in the archive.
    void Serialize(Archive& archive) override;

    std::array<PlayerMove, 4> moves{};
    double time = 0.0;
    std::uint8_t physicsMode = 0;
    std::uint32_t word = 0;
};

// The move report sink of the player's prediction: while the game connection stands, each
// report the send filter lets through goes to the server as a Msg_0024.
class MoveReportSender final : public MoveReportSink {
public:
    bool ShouldSend() override;
    void Send(const std::array<PlayerMove, 4>& moves, double time, std::uint8_t physicsMode,
              std::uint32_t scriptWord) override;

    // Installs this sender as the prediction's sink; Uninstall removes it when it is the one.
    void Install();
    void Uninstall();

    std::uint32_t GetSent() const noexcept { return m_sent; }
    std::uint32_t GetFailed() const noexcept { return m_failed; }

private:
    bool m_installed = false;
    std::uint32_t m_sent = 0;
    std::uint32_t m_failed = 0;
};
