// How the event message classes become known to the message factory, and the movement
// snapshot message the local player's model sends to the server.
//
// Two types are registered by the start-up list before anything else (0x98 and 0x8E, the
// original's static initializers); the others by the registration routines that the
// application's construction runs, in the order of the server event registration table.
// Each routine runs once (a second call registers nothing) and the factory keeps the first
// registration of a type id. Only classes that exist are registered: a type whose class has
// not been built yet is skipped, and the factory refuses it as any unknown id.
#pragma once

#include <cstdint>
#include <memory>

#include "game/client/eventmsg/EventMessage.h"
#include "game/client/eventmsg/EventMessageTable.h"

class Archive;

// The factory of an event message class that exists, or null.
MessageFactoryFunction FindEventMessageFactory(std::uint32_t typeId);

// The start-up registrations of 0x98 and 0x8E (each once).
void RegisterStaticEventMessages();
// The routine of 0xCF, 0xB3, 0x6D, 0x79, 0x93, 0x6C, 0x6B, 0x54 (once).
void RegisterGlobalEventMessages();
// The six routines of the client event messages, in order (each once).
void RegisterEventMessages();
// Tests: forget which routines ran (the message factory is reset separately).
void ResetEventMessageRegistration();

// Binds the message types of the server event registration list to their factories.
class EventMessageFactoryRegistrar : public ServerEventRegistrar {
public:
    void RegisterNoticeDecoder(std::uint32_t) override {}
    void RegisterMessageType(std::uint32_t typeId) override;
};

// The block the entity model component hands over: four movement snapshot records, a time,
// a flag and a word, written in its owner's own form.
class MovementSnapshotBlock {
public:
    virtual ~MovementSnapshotBlock() = default;
    virtual std::unique_ptr<MovementSnapshotBlock> Clone() const = 0;
    virtual void Serialize(Archive& archive) = 0;
};

// The local player's movement snapshot. The three words at its head are not set by the
// client and are not part of the body.
class Msg_0024 final : public ClientSentEventMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x24;
    static constexpr std::uint32_t kConstructionFlag = 0x100;

    explicit Msg_0024(std::unique_ptr<MovementSnapshotBlock> block);
    // The header byte, then the block.
    void Serialize(Archive& archive) override;

    std::uint16_t firstWord = 0;
    std::uint16_t secondWord = 0;
    std::uint32_t word = 0;
    std::unique_ptr<MovementSnapshotBlock> snapshot;

private:
    ~Msg_0024() override = default;
};

// E_FAIL while no network object exists (nothing is built); otherwise the block is copied
// into a new Msg_0024 sent, as a list delivery, to the server's world recipient with the local
// player as its source.
HRESULT SendMovementSnapshot(const MovementSnapshotBlock& block);
