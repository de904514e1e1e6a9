// GameChatBridge: the game's chat client. It turns the chat client's notifications into calls
// of the game's chat script functions (package 0x0102) on the local player's entity, with the
// chat values made script-friendly: channel ids, texts, literal StringInfos, and player
// property records (one per chat participant) or lists of them.
//
// Each handler slot of the chat client's notification interface has one row in
// GameChatSlotTable(): the script function it calls and the shape of what it passes after the
// player. Scripts are reached through GameChatScripts, so the bridge runs against the real
// script runtime in the program and against a recording one in tests. Without a local player
// every handler returns at once; script outcomes are not looked at. Main thread only (chat
// notifications arrive from the frame loop).
//
// The chat service's responses and notifications reach the bridge through its two event sinks
// (the chat client links them when it starts); each sink operation ends in one of the routing
// handlers below, most of them in a handler slot.
//
// Outside input: names, texts and property blobs of other players. A blob that does not read
// leaves its property out; a text declared UTF-8 is decoded with U+FFFD for bad sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/chat/ChatCallbackAdapter.h"
#include "game/client/chat/ChatClient.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"

class WorldEntity;

namespace chat {
class ChatPropertyInfo;
}

// One argument as the scripts receive it; a 64-bit word carries two 32-bit numbers.
using GameChatArg = std::variant<std::int32_t, std::uint64_t, RefWString, StringInfo, PlayerPropertyRecord,
                                 std::vector<PlayerPropertyRecord>>;

struct GameChatCall {
    std::uint32_t function = 0; // the script function of package 0x0102 (0x0102xxxx)
    std::vector<GameChatArg> args;
};

// One handler slot: the script function it calls and its argument shape, one letter per
// argument: n 32-bit number (or channel id), w 64-bit word, t text, s StringInfo, r player
// property record, l list of records.
struct GameChatSlot {
    std::uint32_t slot;
    std::uint32_t function;
    std::string_view shape;
};

std::span<const GameChatSlot> GameChatSlotTable();
const GameChatSlot* FindGameChatSlot(std::uint32_t slot);

// What the bridge needs of the game: the local player's entity (null when there is none) and
// a way to run a chat script function on it.
class GameChatScripts {
public:
    virtual ~GameChatScripts() = default;
    virtual WorldEntity* LocalPlayer() = 0;
    virtual void Run(WorldEntity* player, const GameChatCall& call) = 0;
};

// The real script runtime: the local player as the entity lookup knows it, calls through the
// game's script call stubs.
GameChatScripts& ProgramGameChatScripts();

// The participant as PlayerPropertyRecord::FillFromChatSource reads it.
ChatParticipantSource ChatParticipantSourceOf(const chat::ChatPropertyInfo& info);

// A target of a routed notification.
struct GameChatTarget {
    enum Kind : std::uint32_t { None = 0, Channel = 1, Named = 2, Third = 3 };
    std::uint32_t kind = None;
    std::int32_t channel = 0;
    RefWString name;
};

// The most characters of a received line that are shown; the rest is cut off. Lines the game
// composes for the player come back this way too (the help's list of every command runs past
// 2,048 characters), so the bound is set above them.
inline constexpr std::size_t kMaxReceivedTextLength = 4096;

class GameChatBridge : public ChatClient, public ECM_Game03, public ECM_Session {
public:
    static constexpr std::uint32_t kPackage = 0x01020000;
    static constexpr std::int32_t kFormAll = -1;
    static constexpr std::int32_t kFormNone = 0;
    static constexpr std::int32_t kReplyCodeAll = 303131;
    static constexpr std::int32_t kReplyCodeNone = 303132;
    static constexpr std::uint32_t kTextPlain = 0x8020000;
    static constexpr std::uint32_t kTextUtf8 = 0x8040000;
    static constexpr std::uint32_t kNoticeToken = 0x0BC62B64;
    static constexpr std::uint32_t kNoticeTable = 0x1000004D;
    static constexpr std::uint32_t kNoticeVariable = 0x5ACF4;
    static constexpr std::uint32_t kNoticeFlags = 0x800000;

    explicit GameChatBridge(GameChatScripts& scripts);
    ~GameChatBridge() override;
    GameChatBridge(const GameChatBridge&) = delete;
    GameChatBridge& operator=(const GameChatBridge&) = delete;

    // Subscribes to the game notice 0x100001EC and the session notice 0x1E, then starts the
    // chat client.
    bool Start();
    bool IsSubscribed() const { return m_subscribed; }

    // A main handler slot with its arguments (after the player). Slots that call a script
    // need arguments matching their shape; anything else is refused (false) and runs nothing.
    bool Handle(std::uint32_t slot, std::vector<GameChatArg> args);

    // The reply of a request about a target: form -1 or 0 picks the slot by the target's kind
    // (named 31/32, channel 34/35); a code 0 whose number equals the form is told as 303131
    // (form -1) or 303132 (form 0).
    void OnReply(std::int32_t code, const GameChatTarget& target, std::int32_t form, std::int32_t number,
                 std::uint64_t last);
    // Text of a type from a sender: plain (0x8020000) or UTF-8 (0x8040000) texts go to the
    // notice (no target), the named slot 48 or the channel slot 14; any other type with its
    // two numbers to 47, 49 or 15.
    void OnTypedText(std::uint32_t type, const GameChatTarget& target, std::u16string_view wide, std::string_view utf8,
                     std::int32_t senderNumber, std::uint64_t senderWord, const RefWString& senderName,
                     std::uint64_t numbers);
    // Text with its sender, target and channel: on a channel (kind 1) script function 0x004A
    // gets sender id and name, target id and name, channel id and name and the text; otherwise
    // 0x0042 gets the same with the target's id and name in the channel's place. Only plain and
    // UTF-8 texts reach the scripts.
    struct Party {
        InstanceID id = 0;
        RefWString name;
    };
    void OnRoutedText(std::uint32_t type, const Party& sender, const Party& target, const GameChatTarget& channel,
                      std::u16string_view wide, std::string_view utf8);
    // The outcome of a send: a text (0x8020000) sent to a channel goes to slot 20 with the
    // channel and the outcome; slots 42/44 (other kinds) and 21/43/45 (other content) call no
    // script.
    void OnStatus(std::uint32_t value, const GameChatTarget& target, std::int32_t outcome);
    // Content of another type than text: the chat client's own received-data handler takes it
    // (slot 15 with the channel, 49 with a zero number for a named target, 47 forwards to 49).
    void OnOtherContent(const GameChatTarget& target, const RefWString& senderName, std::uint32_t type,
                        const std::uint8_t* bytes, std::uint32_t length);
    // A notification about a name: a channel (kind 1) is joined (form -1) or left in the
    // chat client; any other kind goes to slot 16 with the name and four numbers.
    void OnNamedNotice(const GameChatTarget& target, std::int32_t form, std::uint64_t word, std::int32_t third,
                       std::int32_t fourth);
    // A member record from an id and a property set (slot 17).
    void OnMemberRecord(InstanceID id, const PropertyCollection& properties);
    // A text goes to slot 18; nothing (slot 19) calls no script.
    void OnTextOrNothing(const RefWString* text);
    // A sender (0x0015) or a sender with a number (0x0016): its id and its record. Without a
    // sender, the current channel is left first when there is one.
    void OnSender(const ChatObjectSummary* sender);
    void OnSenderValue(const ChatObjectSummary* sender, std::int32_t value);
    // Channel 0 or current false: the current channel is cleared when it is this one; else
    // the channel becomes the current one.
    void SetCurrentChannel(std::uint32_t channel, bool current);

    // One participant of a named target as a member record (slot 41).
    void OnMember(const GameChatTarget& target, const chat::ChatPropertyInfo* member);
    // Members as a list: named targets slot 33, channels slot 27 (with the channel), the third
    // form slot 26 (with the name).
    void OnMembers(const GameChatTarget& target, std::int32_t number,
                   const std::vector<const chat::ChatPropertyInfo*>& members);

    // The member record the handlers pass: empty for a null participant.
    static PlayerPropertyRecord MemberRecord(const chat::ChatPropertyInfo* member);
    static PlayerPropertyRecord MemberRecord(ChatPropertySnapshot* member);
    static PlayerPropertyRecord MemberRecord(const ChatObjectSummary* member);
    // The members of an enumerator of snapshots or of summaries, from its start.
    static std::vector<PlayerPropertyRecord> MemberList(ChatInterfaceEnumerator* members);
    static std::vector<PlayerPropertyRecord> MemberList(ChatSummaryEnumerator* members);

    // The logon and the loss of the connection reach the scripts too: 0x0020 on a logon,
    // 0x001F on a loss before the chat client's own handling.
    void ConnectionLost() override;
    // A line the scripts send to a name is a tell the local player sent: once the chat service
    // has taken it, the chat windows show it in the tell's conversation.
    std::int32_t ChatSendTextToName(const RefWString& name, const RefWString& text) override;
    // A record of an id and a property collection merged into it.
    static PlayerPropertyRecord RecordOf(InstanceID id, const PropertyCollection& properties);

    // The two event sinks the chat client links (public for callers that drive them directly).
    ChatExternalResponseSink* GetEventResponseSink() override { return &m_responses; }
    ChatExternalNotificationSink* GetEventNotificationSink() override { return &m_notifications; }

protected:
    void OnFirstLogon() override { RunPlain(0x0020); }
    void OnRelogon() override { RunPlain(0x0020); }

private:
    // The sinks live as long as the bridge: their counts keep nothing alive.
    class Responses final : public ChatExternalResponseSink {
    public:
        explicit Responses(GameChatBridge& bridge) : m_bridge(bridge) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return 1; }
        std::uint32_t Release() override { return 1; }
        HRESULT OnAddressCreated(HRESULT, const char16_t*, std::uint32_t) override;
        HRESULT OnTargetAnswered(HRESULT, const char16_t*, std::uint32_t) override;
        HRESULT OnPairObject(HRESULT, const char16_t*, ChatPropertySnapshot*, std::uint32_t) override;
        HRESULT OnPairAnswered(HRESULT, const char16_t*, const char16_t*, std::uint32_t) override;
        HRESULT OnNamedObjects(HRESULT, const char16_t*, ChatInterfaceEnumerator*, std::uint32_t) override;
        HRESULT OnSummaries(HRESULT, ChatSummaryEnumerator*, std::uint32_t) override { return S_OK; }
        HRESULT OnObjectList(HRESULT, ChatSummaryEnumerator*, std::uint32_t) override { return S_OK; }
        HRESULT OnParticipantSummary(HRESULT, std::uint32_t, ChatObjectSummary*, std::uint32_t) override
        {
            return S_OK;
        }
        HRESULT OnParticipantObjects(HRESULT, std::uint32_t, ChatInterfaceEnumerator*, std::uint32_t) override
        {
            return S_OK;
        }
        HRESULT OnTargetFlags(HRESULT, const char16_t*, std::uint32_t, std::uint32_t) override;
        HRESULT OnNamedSnapshot(HRESULT, const char16_t*, ChatPropertySnapshot*, std::uint32_t) override;
        HRESULT OnValueFlags(HRESULT, std::uint32_t, std::uint32_t) override;
        HRESULT OnGroupOptionAll(HRESULT, const char16_t*, std::uint32_t) override;
        HRESULT OnGroupOptionNone(HRESULT, const char16_t*, std::uint32_t) override;
        HRESULT OnParticipantOptionAll(HRESULT, std::uint32_t, std::uint32_t) override;
        HRESULT OnParticipantOptionNone(HRESULT, std::uint32_t, std::uint32_t) override;
        HRESULT OnGroupEntries(HRESULT, const char16_t*, std::uint32_t, ChatInterfaceEnumerator*,
                               std::uint32_t) override;
        HRESULT OnParticipantEntries(HRESULT, std::uint32_t, std::uint32_t, ChatSummaryEnumerator*,
                                     std::uint32_t) override;

    private:
        GameChatBridge& m_bridge;
    };
    class Notifications final : public ChatExternalNotificationSink {
    public:
        explicit Notifications(GameChatBridge& bridge) : m_bridge(bridge) {}
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return 1; }
        std::uint32_t Release() override { return 1; }
        HRESULT OnParticipantTextSent(HRESULT, std::uint32_t) override;
        HRESULT OnParticipantDataSent(HRESULT, std::uint32_t, std::uint32_t) override;
        HRESULT OnGroupTextSent(HRESULT, const char16_t*) override;
        HRESULT OnGroupDataSent(HRESULT, const char16_t*, std::uint32_t) override;
        HRESULT OnObjectTextSent(HRESULT, const char16_t*) override;
        HRESULT OnObjectDataSent(HRESULT, const char16_t*, std::uint32_t) override;
        HRESULT OnParticipantText(std::uint32_t, const char16_t*, const char16_t*) override;
        HRESULT OnOtherText(const char16_t*, const char16_t*) override;
        HRESULT OnGroupText(const char16_t*, const char16_t*) override;
        HRESULT OnParticipantData(std::uint32_t, const char16_t*, std::uint32_t, std::uint32_t,
                                  const std::uint8_t*) override;
        HRESULT OnOtherData(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) override;
        HRESULT OnGroupData(const char16_t*, std::uint32_t, std::uint32_t, const std::uint8_t*) override;
        HRESULT OnAddressFlags(const char16_t*, std::uint32_t) override;
        HRESULT OnObjectNamed(const char16_t*) override;
        HRESULT OnDetailsNamed(const char16_t*) override;
        HRESULT OnDetailsMissing() override;
        HRESULT OnSingleObject(ChatObjectSummary*) override;
        HRESULT OnSingleObjectValue(ChatObjectSummary*, std::uint32_t) override;

    private:
        GameChatBridge& m_bridge;
    };

    WorldEntity* Player() { return m_scripts.LocalPlayer(); }
    void RunPlain(std::uint32_t function);
    // The sender's record and id; without a sender (none, or an empty summary) an empty record
    // and id 0, and the current channel is left.
    PlayerPropertyRecord TakeSender(const ChatObjectSummary* sender, std::int32_t& id);
    void ReplyToSlot(std::int32_t code, const GameChatTarget& target, bool all, std::uint64_t last);
    void Run(WorldEntity* player, std::uint32_t function, std::vector<GameChatArg> args);
    void ShowNotice(const RefWString& text);
    // The text of a received line, cut to kMaxReceivedTextLength characters.
    static bool TextOfType(std::uint32_t type, std::u16string_view wide, std::string_view utf8, RefWString& out);

    GameChatScripts& m_scripts;
    Responses m_responses{*this};
    Notifications m_notifications{*this};
    bool m_subscribed = false;
};
