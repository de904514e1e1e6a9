// The client performance report messages: the statistics report (0x198), the hitch report
// (0x199) and the server's request (0x19A).
//
// Wire forms (after the message header, little-endian, through the Archive):
//   0x198: report start (double), report length in seconds (float), flags (16-bit),
//          longest frame in ms (16-bit), average frames per second (float), the position
//          of the longest frame, then per flag bit a 16-bit field: 0x01 frames over
//          100 ms, 0x02 over 499 ms, 0x04 over 999 ms, 0x08 state A ms, 0x10 state B ms,
//          0x40 the data counter difference, then 0x20 an attached sub-record, then 0x100
//          state C ms.
//   0x199: the position at the previous frame, the position now, the data counter
//          difference (16-bit), the frame's ms (16-bit), and in the game variant the
//          combat flag (one byte).
//   0x19A: nothing beyond the header.
// Positions use their own compact serializer (presence flags, then the present fields).
// A received report whose flags announce a sub-record of unknown layout fails to read.
#pragma once

#include <cstdint>

#include "engine/shared/position/Position.h"
#include "net/message/NetMessage.h"

inline constexpr std::uint32_t kMsgPerformanceStatistics = 0x198;
inline constexpr std::uint32_t kMsgPerformanceHitch = 0x199;
inline constexpr std::uint32_t kMsgPerformanceRequest = 0x19A;

// The attached sub-record of flag 0x20 (its layout is its own).
class PerformanceSubRecord : public RefCounted {
public:
    virtual void Serialize(Archive& archive) = 0;

protected:
    ~PerformanceSubRecord() override = default;
};

class StatisticsReportMessage : public NetMessage {
public:
    static constexpr std::uint16_t kFlagOver100 = 0x01;
    static constexpr std::uint16_t kFlagOver499 = 0x02;
    static constexpr std::uint16_t kFlagOver999 = 0x04;
    static constexpr std::uint16_t kFlagStateA = 0x08;
    static constexpr std::uint16_t kFlagStateB = 0x10;
    static constexpr std::uint16_t kFlagSubRecord = 0x20;
    static constexpr std::uint16_t kFlagDataCounter = 0x40;
    static constexpr std::uint16_t kFlagStateC = 0x100;

    StatisticsReportMessage() : NetMessage(kMsgPerformanceStatistics) {}

    void Serialize(Archive& archive) override;
    // Zeroes every field (the sub-record is dropped).
    void ResetFields();
    // Takes a reference on the record (null drops it).
    void SetSubRecord(PerformanceSubRecord* record);

    double reportStart = 0.0;
    float reportSeconds = 0.0f;
    std::uint16_t flags = 0;
    std::uint16_t longestFrameMs = 0;
    float averageFps = 0.0f;
    Position longestFramePosition;
    std::uint16_t framesOver100 = 0;
    std::uint16_t framesOver499 = 0;
    std::uint16_t framesOver999 = 0;
    std::uint16_t stateAMs = 0;
    std::uint16_t stateBMs = 0;
    std::uint16_t dataCounterDifference = 0;
    std::uint16_t stateCMs = 0;

protected:
    ~StatisticsReportMessage() override;

private:
    PerformanceSubRecord* m_subRecord = nullptr;
};

class HitchReportMessage : public NetMessage {
public:
    explicit HitchReportMessage(bool gameVariant = false)
        : NetMessage(kMsgPerformanceHitch), m_gameVariant(gameVariant)
    {
    }

    void Serialize(Archive& archive) override;
    bool IsGameVariant() const { return m_gameVariant; }

    Position previousPosition;
    Position position;
    std::uint16_t dataCounterDifference = 0;
    std::uint16_t frameMs = 0;
    bool combat = false;

private:
    bool m_gameVariant;
};

// The ids of the servers involved in a request's answer.
class PerformanceRequestRouting {
public:
    virtual ~PerformanceRequestRouting() = default;
    // The client's current server id pair and the player's, as 64-bit addresses.
    virtual std::uint64_t GetClientServerId() = 0;
    virtual std::uint64_t GetPlayerServerId() = 0;
};

class PerformanceRequestMessage : public NetMessage {
public:
    PerformanceRequestMessage() : NetMessage(kMsgPerformanceRequest) {}

    // When the client's server differs from the player's, sends the request back
    // (delivery kind 1 to the player's server, from the client's). Always S_OK.
    HRESULT Execute(MessageTarget* target) override;

    // The process-wide routing (not owned; null: requests are not answered).
    static void SetRouting(PerformanceRequestRouting* routing);
    static PerformanceRequestRouting* GetRouting();
};

// Send options of a report: delivery kind 1 to the recipient, from the sender.
MessageSendOptions MakeReportSendOptions(std::uint64_t recipient, std::uint64_t sender);

// Registers 0x19A with the MessageFactory; later calls do nothing.
void RegisterPerformanceReportMessages();
