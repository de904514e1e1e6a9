// EventMessageTable: the event message types of the game protocol and the order in which the
// client registers what it receives from the server.
//
// Every type id the client receives or sends is one row: its class, whether the client
// receives it, sends it or both, the handler interface a received message asks its recipient
// for and the operation it calls there, the routine that sends it, and the registration step
// that makes the message factory know it. The rows are generated from EventMessages.tsv; the
// classes themselves (fields, wire bodies, Execute) come with the units that build them, which
// bind their factories through `ServerEventRegistrar`.
//
// `RegisterServerEventHandlers` walks the registration list in order: the server notice
// decoders and the game-level types first, then the six routines of client event messages.
// Each step has a once-flag, so a second call registers nothing.
#pragma once

#include <cstdint>

enum class EventMessageDirection : std::uint8_t { Received, Sent, Both };

// The interface a received message asks its recipient for.
enum class EventHandlerInterface : std::uint8_t {
    None,
    GlobalEventSink,
    EntityMessageTarget,
    WorldViewMessageTarget,
    ObjectMaintMessageTarget,
    GameEventSink,
};

struct EventMessageRow {
    std::uint32_t typeId;
    const char* className;
    EventMessageDirection direction;
    EventHandlerInterface handler;
    const char* operation;    // "" when Execute calls nothing
    const char* sendRoutine;  // "" for messages the client only receives
    const char* registration; // step of the registration list, "static", or "" when sent only
};

enum class ServerEventRegistrationKind : std::uint8_t { NoticeDecoder, MessageType };

struct ServerEventRegistration {
    std::uint32_t step; // index of the step (once-flag group), from 0
    const char* stepName;
    ServerEventRegistrationKind kind;
    std::uint32_t id; // notice id for a decoder, type id for a message type
};

struct EventMessageTable {
    const EventMessageRow* rows;
    std::uint32_t rowCount;
    const ServerEventRegistration* registrations;
    std::uint32_t registrationCount;
    std::uint32_t stepCount;

    // The row of `typeId`, or null.
    const EventMessageRow* Find(std::uint32_t typeId) const;
};

// Receives the registrations in order; the message factory and the notice decoder registry
// sit behind it once they exist.
class ServerEventRegistrar {
public:
    virtual void RegisterNoticeDecoder(std::uint32_t noticeId) = 0;
    virtual void RegisterMessageType(std::uint32_t typeId) = 0;

protected:
    ~ServerEventRegistrar() = default;
};

// Registers every step of `table` not registered before, in order.
void RegisterServerEventHandlers(const EventMessageTable& table, ServerEventRegistrar& registrar);
// The game's table.
void RegisterServerEventHandlers(ServerEventRegistrar& registrar);
// Clears the once-flags (tests only).
void ResetServerEventHandlerRegistration();
