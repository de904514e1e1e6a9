// TestWorldServer: a game server of our own for whole-client runs. A loopback test peer on a
// thread of its own answers the client's connect exchange, then sends the messages queued for
// the session in order, acknowledges what the client sends and answers its retransmission
// requests. Stop() makes the server vanish without a word, as a crashed one would.
//
// The server has a key pair of its own, made when the process first needs one; the client is
// given the public key as an operator gives it (the "ServerPublicKey" setting, from
// GetPublicKeyText). The server opens sealed credentials with its private key and, unless
// told to allow it, does not answer a logon whose credentials travel in clear.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/shared/position/Position.h"

class NetMessage;

namespace testsupport {

class LoopbackTestPeer;

class TestWorldServer {
public:
    TestWorldServer();
    ~TestWorldServer();
    TestWorldServer(const TestWorldServer&) = delete;
    TestWorldServer& operator=(const TestWorldServer&) = delete;

    bool IsOpen() const;
    std::uint16_t GetPort() const;

    // The client as a whole: its local address, where its global event handler listens.
    static constexpr std::uint64_t kClientAddress = (std::uint64_t{0x06000000} << 32) | 2;

    // Queues a message for the session: sent once the client has logged on (at once when it
    // already has). The message is packed now, in the form it travels in (compact, or full
    // for a message without a compact form), and released.
    void Send(NetMessage* message, std::uint64_t destination = kClientAddress);
    // Queues bytes as they are: a damaged or unknown message.
    void SendPacked(std::uint32_t typeId, std::vector<std::uint8_t> packed, std::uint64_t destination = kClientAddress);

    // Queues a message for the session's world entry: sent once the client asks to enter the
    // world (message 0x6F), after everything queued with Send. With `deferrable`, the client
    // keeps it until the object it is addressed to exists.
    void SendOnEntry(NetMessage* message, std::uint64_t destination, bool deferrable = false);
    void SendPackedOnEntry(std::uint32_t typeId, std::vector<std::uint8_t> packed, std::uint64_t destination,
                           bool deferrable = false);
    // Queues a message for a moment of the session: sent once the time given has passed since
    // the client asked to enter the world (after everything queued with SendOnEntry).
    void SendAfterEntry(NetMessage* message, std::uint64_t destination, std::chrono::milliseconds after,
                        bool deferrable = false);
    // Holds the session's timeline at a moment for a scenario that pictures the world before it:
    // what is queued with SendAfterEntry for `at` or later waits for Cue(), and the rest of the
    // timeline follows the cue as it would have followed `at` (each message as long after the
    // cue as it was meant to come after `at`); a cue given before `at` changes nothing. Holds
    // are given in the order of their moments, each Cue() lets the next one go. Call before Start.
    // A scenario that waits for a moment rather than pictures the world before it has the cue
    // bring the moment forward: a cue given before `at` moves the timeline on to `at` at once
    // (what was queued up to it goes together), so the scenario waits for what it caused rather
    // than for the clock.
    enum class EarlyCue { kChangesNothing, kBringsTheMomentForward };
    void HoldForCue(std::chrono::milliseconds at, EarlyCue early = EarlyCue::kChangesNothing)
    {
        m_holds.push_back(Hold{at, early});
    }
    void Cue();
    // Queues a message for a moment of a part of the entry timeline (`part`, a number of the
    // caller's, not 0): sent as SendAfterEntry's are, `after` the entry request (holds of
    // HoldForCue included), unless the part is held for a cue of the client's.
    void SendAfterEntryInPart(std::uint32_t part, NetMessage* message, std::uint64_t destination,
                              std::chrono::milliseconds after, bool deferrable = false);
    // Holds the part until the client sends a message `isCue` tells apart (asked on the server's
    // thread before the session's and the scenario's handlers hear it, so a scenario's own handler
    // does not hide it): the part's times then count from the cue as they would have from the
    // entry request, so the part keeps to the client's pace as it keeps to an idle machine's. A
    // cue that marks a moment of the timeline's own (`cueIsAt`: the client made what the part's
    // messages follow) stands for that moment, so the part's later times keep their gaps to it. A
    // part held for several cues waits for all of them, each time counting from its own. A held
    // part never runs ahead of the timeline: at a hold of HoldForCue it stands still as the timeline
    // does. The rest of the timeline goes on as it would. Call before Start.
    using ClientCue = std::function<bool(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)>;
    void HoldPartForClientCue(std::uint32_t part, ClientCue isCue,
                              std::chrono::milliseconds cueIsAt = std::chrono::milliseconds{0});
    // Leaves out what the session's timeline still holds of the type for the object: a scenario
    // stops an object the server moves by position updates, which then stands where the last
    // update sent put it. Any time after Start.
    void LeaveOutTimed(std::uint64_t destination, std::uint32_t typeId);
    // Queues a message for a moment after the logon: sent once the time given has passed since
    // the client logged on (a server without a world entry, as the chat server is, uses these).
    void SendAfterLogon(NetMessage* message, std::uint64_t destination, std::chrono::milliseconds after);
    std::uint32_t GetLogonTimedMessagesSent() const { return m_logonTimedSent.load(); }
    // Holds what is queued with SendAfterLogon until `ready` (asked on the server's thread at
    // each step after the logon) first says yes; their times then count from that step. A chat
    // server's lines reach a client that drops them until its player is in the world, which a
    // fixed time after the logon is not on a loaded machine. Call before Start.
    void HoldLogonTimelineUntil(std::function<bool()> ready) { m_logonTimelineReady = std::move(ready); }
    // How many of the messages queued with SendAfterEntry were sent so far.
    std::uint32_t GetTimedMessagesSent() const { return m_timedSent.load(); }
    // How many of them were for the object (a scenario waits for the updates it counts afterwards).
    std::uint32_t GetTimedMessagesSentTo(std::uint64_t destination) const;

    // Leaves every nth packet the server sends unsent the first time, as a lossy link loses it:
    // the client's retransmission requests bring it (0, the default: none). Call before Start.
    void LoseEverySentPacket(std::uint32_t n);
    // The packets the server left unsent so, and those it sent again on the client's requests.
    std::uint32_t GetPacketsLost() const { return m_packetsLost.load(); }
    std::uint32_t GetRetransmitsAnswered() const { return m_retransmitsAnswered.load(); }

    void Start();
    void Stop();
    // Ends the session from the server's side: a close notice (header 0x100000) with the
    // reason, sent by the server's thread at its next step.
    void Close(std::uint32_t reason);
    bool IsClosed() const { return m_closed.load(); }
    // Once closed, the server hears the next client that connects (a client logging on again)
    // and reads its credentials; it does not serve that session. Call before Start.
    void HearTheNextLogonAfterClose() { m_hearNextLogon = true; }

    // The public key, DER in hexadecimal as the setting holds it.
    std::string GetPublicKeyText() const;
    // Answers a logon with credentials in clear too (off by default).
    void AllowUnsealedLogon(bool allow) { m_allowUnsealed = allow; }
    // The last logon's credentials: whether they came sealed, and the account they named
    // (empty when they could not be read).
    bool WasLogonSealed() const { return m_logonSealed.load(); }
    std::string GetLogonAccount() const;
    // The ticket each readable connect request carried, in order ("" for one without a ticket).
    std::vector<std::string> GetLogonTickets() const;
    // The version text of the last connect request.
    std::string GetLogonVersion() const;
    std::uint32_t GetRefusedLogons() const { return m_refusedLogons.load(); }

    bool WaitForLogon(std::chrono::milliseconds limit) const;
    // The client ended the session itself: its disconnect notice (header 0x8000) arrived.
    bool WasDisconnectedByClient() const { return m_clientDisconnected.load(); }
    bool WaitForClientDisconnect(std::chrono::milliseconds limit) const;
    bool IsLoggedOn() const { return m_loggedOn.load(); }
    std::uint32_t GetConnectRequests() const { return m_connectRequests.load(); }
    std::uint32_t GetMessagesFromClient() const { return m_clientMessages.load(); }
    std::uint32_t GetMessagesSent() const { return m_sent.load(); }
    // The character the client asked to enter the world with (0 before it asked).
    std::uint64_t GetEnteringCharacter() const { return m_entering.load(); }
    bool WaitForEntryRequest(std::chrono::milliseconds limit) const;
    // A session the server itself puts the character into (as a template session does on the
    // client's open request): the world entry's messages follow as if the client had asked.
    // Call it from the client message handler; nothing happens once an entry began.
    void BeginEntry(std::uint64_t character)
    {
        if (m_entering != 0) return;
        m_enteredAt = std::chrono::steady_clock::now();
        m_entering = character;
    }
    // The player's move reports (the movement snapshot message) read so far, those that did not
    // read, and the newest move sequence they carried.
    std::uint32_t GetMoveReports() const { return m_moveReports.load(); }
    std::uint32_t GetUnreadMoveReports() const { return m_unreadMoveReports.load(); }
    std::uint32_t GetLastMoveSequence() const { return m_lastMoveSequence.load(); }
    // The direction code of the newest move the player reported.
    std::uint32_t GetLastMoveDirection() const { return m_lastMoveDirection.load(); }
    // The script word of the player's last report.
    std::uint32_t GetLastReportWord() const { return m_lastReportWord.load(); }
    // The server answers each report with new moves with a verdict (the movement state message)
    // that acknowledges them; the physics mode it names for the player: none of its own.
    static constexpr std::uint32_t kMoveVerdictType = 0xCC;
    static constexpr std::uint8_t kNoPhysicsMode = 0;
    std::uint32_t GetMoveVerdicts() const { return m_moveVerdicts.load(); }
    // Where the verdicts say the server has the player: where the session placed it (a client
    // in the verdict's physics mode would be put back there; none is).
    void SetPlayerPlacement(const Position& position);
    // The physics mode the client named in its last report.
    std::uint8_t GetReportedPhysicsMode() const { return m_reportedPhysicsMode.load(); }
    // From now on the verdicts name the physics mode the client reported, so the client takes
    // them: it puts its player back where the server placed it and replays the moves not yet
    // acknowledged on top.
    void NameTheReportedModeInVerdicts() { m_verdictsInReportedMode = true; }
    // While on, the server gives no verdicts and takes no report's moves as seen, so the client's
    // moves wait; once off, the newest move reported meanwhile is answered at once.
    void WithholdMoveVerdicts(bool on) { m_withholdVerdicts = on; }
    // The type ids of the client's messages, in the order they arrived.
    std::vector<std::uint32_t> GetClientMessageTypes() const;
    // Hears every message of the client's (its type id and its packed bytes) on the server's
    // thread; the handler may queue answers with Send. Set before Start.
    using ClientMessageHandler = std::function<void(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)>;
    void SetClientMessageHandler(ClientMessageHandler handler) { m_clientHandler = std::move(handler); }
    // The session's own answers (as the account's requests on the character screen get them),
    // heard before the handler above, so a test's handler does not silence them.
    void SetSessionMessageHandler(ClientMessageHandler handler) { m_sessionHandler = std::move(handler); }

private:
    struct Queued {
        std::uint64_t destination;
        std::uint32_t typeId;
        std::vector<std::uint8_t> packed;
        bool deferrable = false;
        bool fullForm = false; // the packed bytes are in the full archive form
        std::chrono::milliseconds after{0}; // SendAfterEntry: the time after the entry request
    };
    // A part of the entry timeline (SendAfterEntryInPart), and its hold (under m_queueLock).
    struct PartCue {
        ClientCue isCue;
        std::chrono::milliseconds isAt{0};
        bool heard = false;
        std::chrono::steady_clock::time_point heardAt{};
    };
    struct Part {
        std::vector<Queued> queue; // in the order of their times
        std::vector<PartCue> cues; // none: the part runs with the timeline
    };
    void Run();
    void Serve();
    void SendQueued(std::vector<Queued>& queue);
    void SendNow(const std::vector<Queued>& due);
    static void InsertTimed(std::vector<Queued>& queue, Queued queued);
    // Takes the messages of the timed queue whose time has come, `elapsed` after its moment.
    std::vector<Queued> TakeDue(std::vector<Queued>& queue, std::chrono::steady_clock::duration elapsed);

    std::unique_ptr<LoopbackTestPeer> m_peer;
    ClientMessageHandler m_clientHandler;
    ClientMessageHandler m_sessionHandler;
    std::thread m_thread;
    bool ReadCredentials(const std::vector<std::uint8_t>& bytes);

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_allowUnsealed{false};
    std::atomic<bool> m_logonSealed{false};
    std::atomic<std::uint32_t> m_refusedLogons{0};
    std::string m_logonAccount;
    std::vector<std::string> m_logonTickets;
    std::string m_logonVersion;
    std::atomic<bool> m_loggedOn{false};
    std::atomic<bool> m_clientDisconnected{false};
    std::atomic<std::uint32_t> m_closeReason{0};
    std::atomic<bool> m_closeRequested{false};
    std::atomic<bool> m_closed{false};
    bool m_hearNextLogon = false;
    std::atomic<std::uint32_t> m_connectRequests{0};
    std::atomic<std::uint32_t> m_clientMessages{0};
    std::atomic<std::uint32_t> m_sent{0};
    std::atomic<std::uint32_t> m_packetsLost{0};
    std::atomic<std::uint32_t> m_retransmitsAnswered{0};
    mutable std::mutex m_queueLock;
    std::vector<Queued> m_queue;
    std::vector<Queued> m_entryQueue;
    std::vector<Queued> m_timedQueue; // in the order of their times
    std::vector<Queued> m_logonTimedQueue; // in the order of their times, after the logon
    std::chrono::steady_clock::time_point m_loggedOnAt;
    std::atomic<std::uint32_t> m_logonTimedSent{0};
    // HoldLogonTimelineUntil: the server's thread only.
    std::function<bool()> m_logonTimelineReady;
    bool m_logonTimelineStarted = false;
    std::chrono::steady_clock::time_point m_logonTimelineAt;
    std::chrono::steady_clock::time_point m_enteredAt;
    std::atomic<std::uint32_t> m_timedSent{0};
    std::map<std::uint64_t, std::uint32_t> m_timedSentTo; // under m_queueLock
    // HoldForCue: each moment held, and when its cue came (under m_queueLock).
    struct Hold {
        std::chrono::milliseconds at;
        EarlyCue early = EarlyCue::kChangesNothing;
        bool given = false;
        std::chrono::steady_clock::time_point cueAt{};
    };
    std::vector<Hold> m_holds;
    std::map<std::uint32_t, Part> m_parts;
    // Hears the client's message for the parts still waiting for their cue.
    void HearPartCues(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
    // Takes the messages of the parts whose time has come, `timeline` the time elapsed on the
    // session's timeline.
    std::vector<Queued> TakeDueParts(std::chrono::steady_clock::duration timeline);
    // The time elapsed on the session's timeline since the entry (the held time taken out); the
    // server's thread only.
    std::chrono::steady_clock::duration TimelineElapsed(std::chrono::steady_clock::time_point now);
    std::atomic<std::uint64_t> m_entering{0};
    std::atomic<std::uint32_t> m_moveReports{0};
    std::atomic<std::uint32_t> m_unreadMoveReports{0};
    std::atomic<std::uint32_t> m_lastMoveSequence{0};
    std::atomic<std::uint32_t> m_lastMoveDirection{0};
    std::atomic<std::uint32_t> m_moveVerdicts{0};
    std::atomic<std::uint8_t> m_reportedPhysicsMode{0};
    std::atomic<bool> m_verdictsInReportedMode{false};
    std::atomic<bool> m_withholdVerdicts{false};
    std::atomic<std::uint32_t> m_heldMoveSequence{0};
    std::atomic<std::uint32_t> m_lastReportWord{0};
    Position m_playerPlacement; // under m_queueLock
    std::vector<std::uint32_t> m_clientTypes;
};

} // namespace testsupport
