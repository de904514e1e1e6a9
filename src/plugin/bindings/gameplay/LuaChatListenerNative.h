// LuaChatListenerNative: the hidden chat listener of a plug-in state, one per state (kept in the
// state's registry under "LuaChatListener"). Chat reaches plug-ins as the event "Received" of the
// class Chat, whose class table the state keeps under "ChatClassDefinition": every message is
// raised once per chat type of its chat-type set (bit n stands for the type n + 1), with the
// fields "Sender", "Message" and "ChatType"; a chat error is raised once with "ChatType" 1 and
// "Error". Texts from other players are handed over as strings and never run.
//
// The listener keeps a 64-bit set of chat types that may not reach plug-ins (world property
// 2495, read when it is built and whenever that property changes) and is not reentrant: a
// message that arrives while the handlers of an earlier one run waits and is raised after them
// (at most kPendingLineLimit such lines for one delivery); an error that arrives then is dropped.
//
// It hears the chat texts of the local player's entity (notice 0x10000111 {chat-type set, text}),
// the messages the client displays (global client event 5 {kind, flags, text}), whose kind it
// raises as a chat error, and, besides, the program's chat lines through
// DeliverChatToPluginStates: every live listener gets each line once. The class has a key of its own (kLuaChatListenerClassKey), so neither
// the root class Object nor a class derived from it is taken for it. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "core/string/RefString.h"
#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "plugin/runtime/LuaObject.h"

class ScriptState;
class StringInfo;
class WorldEntity;

// What the chat layer hands with a failed chat operation: its text and its error code.
struct ChatFailureRecord {
    const StringInfo* text = nullptr;
    std::int32_t code = 0;
};

// Outside the plug-in class table: scripts never name the class.
inline constexpr std::uint32_t kLuaChatListenerClassKey = 0x00C1F001;
inline constexpr PropertyID kChatSuppressionProperty = 2495;
inline constexpr std::uint32_t kChatFeature = 160;
// Chat types the listener gives itself.
inline constexpr std::uint32_t kChatTypeError = 1, kChatTypeStandard = 4, kChatTypeTell = 6;
inline constexpr std::uint64_t ChatTypeBit(std::uint32_t type)
{
    return type >= 1 && type <= 64 ? std::uint64_t{1} << (type - 1) : 0;
}

class LuaChatListenerNative final : public LuaObject,
                                    public ECM_Game32,
                                    public ECM_Game43,
                                    public ECM_Text,
                                    public PropertyObserver {
public:
    static constexpr std::uint32_t kPendingLineLimit = 64;
    static constexpr std::uint32_t kScriptClassKey = kLuaChatListenerClassKey;
    static constexpr const char* kRegistryKey = "LuaChatListener";
    static constexpr const char* kChatClassRegistryKey = "ChatClassDefinition";

    LuaChatListenerNative();
    std::uint32_t GetClassKey() const override { return kLuaChatListenerClassKey; }

    // One "Received" on the state's Chat class per chat type in the set, the same table each
    // time with only "ChatType" changed; nothing for an empty set.
    void DeliverChatMessage(std::uint64_t chatTypes, const LuaRef& args);
    // One "Received" with the table as it is.
    void RaiseChatReceived(const LuaRef& args);
    // "Received" with "ChatType" 1 and "Error" code, unless errors are suppressed or an error
    // is being delivered.
    void DeliverChatError(std::int32_t code);
    // A message (the sender may be empty): dropped while busy, without a script object or when
    // one of its types is suppressed.
    void OnChatMessage(std::uint64_t chatTypes, const RefWString& sender, const RefWString& message);
    // The same with the texts in UTF-8 already (a line for many states is converted once).
    void OnChatMessageUtf8(std::uint64_t chatTypes, const RefString& sender, const RefString& message);

    // The chat layer's notices. Each is dropped while the listener has no script object, while
    // an earlier one is being delivered, or when its chat types meet the suppressed ones (a
    // set is dropped whole). A sender names itself only when it is a kind-2 entity; otherwise
    // "Sender" is empty. Texts are rendered and handed over as UTF-8 strings.
    // "Message" alone, raised once per type of the set.
    void OnChatText(std::uint64_t chatTypes, const StringInfo& text);
    // "Sender" and "Message", raised once per type of the set.
    void OnChatMessage(const WorldEntity* sender, std::uint64_t chatTypes, const StringInfo& text);
    // A tell: "ChatType" 6, "Sender", "Message", once; only the tell type's suppression counts.
    void OnTell(const WorldEntity* sender, std::uint32_t, std::uint32_t, std::uint32_t, const StringInfo& text);
    // A failure: "ChatType" 1, "Message" (the record's own text, or the one given) and "Error".
    void OnChatFailure(const ChatFailureRecord& record);
    void OnChatFailureText(const ChatFailureRecord& record, const StringInfo& text);

    std::uint64_t GetSuppressedChatTypes() const noexcept { return m_suppressed; }
    bool IsBusy() const noexcept { return m_busy; }
    void ReadSuppressedChatTypes();

    // Global client event 5, a message the client displays: its kind is the error's code.
    void RecvNotice_00000005(std::uint32_t kind, std::uint32_t flags, StringInfo* text) override;
    // ECM_Game32 on the local player's entity: a chat text {chat-type set, StringInfo}.
    void RecvNotice_10000111(Entity*, std::uint64_t chatTypes, NoticeObject* text) override;
    // The world property listener: only 2495 is read again.
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue& value) override;

private:
    ~LuaChatListenerNative() override;

    // The frame every chat notice shares: the table to fill, or an empty reference when the
    // notice is dropped (the listener is then not marked busy).
    LuaRef BeginNotice(bool suppressed);
    void EndNotice(LuaRef& args);
    // A chat error notice; its Message field only withMessage.
    void DeliverFailure(std::int32_t code, const StringInfo* text, bool withMessage = true);
    // One line ("Sender" only when hasSender), or kept for later while a handler runs.
    void DeliverLine(std::uint64_t chatTypes, bool hasSender, const RefString& sender, const RefString& message);
    void DrainPendingLines();

    struct PendingLine {
        std::uint64_t chatTypes = 0;
        bool hasSender = false;
        RefString sender;
        RefString message;
    };

    bool m_busy = false;
    bool m_draining = false;
    std::deque<PendingLine> m_pending;
    std::uint64_t m_suppressed = 0;
    // The local player's entity the chat notices were subscribed on (compared, never dereferenced).
    WorldEntity* m_noticeSource = nullptr;
    InstanceID m_noticeSourceId = kInvalidEntityInstanceID;
};

// The chat classes of a state, as the root package registers its class Chat (already in the
// namespace): the hidden listener class (under its own key, out of the namespace), the state's
// one listener in the registry, and the Chat table under "ChatClassDefinition". Null when the
// listener could not be made.
LuaChatListenerNative* RegisterChatClasses(ScriptState* state, const LuaRef& ns, const LuaRef& chatClass);

// Hands one chat line to every live listener once; how many took it.
std::uint32_t DeliverChatToPluginStates(std::uint64_t chatTypes, std::u16string_view sender, std::u16string_view message);
std::uint32_t GetLiveChatListenerCount();
