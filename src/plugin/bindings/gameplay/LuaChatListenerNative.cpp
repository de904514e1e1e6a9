/*
 * Turns chat lines and chat errors into "Received" events on a state's Chat class. Lines from
 * notices and from DeliverChatToPluginStates meet in DeliverLine, errors in DeliverFailure; both
 * fill a table from BeginNotice, raise the event inside RunEventWork and finish with EndNotice.
 * The flag m_busy marks a delivery in progress: lines arriving meanwhile are queued and errors are
 * dropped. EndNotice clears the flag and drains the queue. Handlers can close the state, so the
 * code holds references around calls into scripts and rechecks the list of live listeners.
 */
#include "plugin/bindings/gameplay/LuaChatListenerNative.h"

#include <algorithm>
#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The Windows code page number of UTF-8.
constexpr std::uint16_t kUtf8 = 65001;

// Every listener alive, in creation order.
std::vector<LuaChatListenerNative*>& LiveListeners()
{
    static std::vector<LuaChatListenerNative*> listeners;
    return listeners;
}

const RefString& ReceivedEvent()
{
    static const RefString kName("Received");
    return kName;
}

RefString Utf8Of(std::u16string_view text)
{
    // A string view need not end in a null character, so it is copied into a string that does
    // before its pointer is taken.
    return RefString::FromWide(RefWString(std::u16string(text).c_str()), kUtf8);
}

RefString Utf8Of(const StringInfo* text)
{
    return text != nullptr ? RefString::FromWide(text->GetText(), kUtf8) : RefString("");
}

// Only a kind-2 entity (a player) names itself as a sender.
RefString SenderName(const WorldEntity* sender)
{
    if (sender == nullptr || !IsKind2Entity(sender)) return RefString("");
    RefWString name;
    GetEntityNameText(name, const_cast<WorldEntity*>(sender));
    return RefString::FromWide(name, kUtf8);
}

// Frees the listener for the next line when a notice's work ends, normally or by an error (its
// state's memory spent) that skips the notice's end.
struct NoticeBusyReset {
    bool& busy;
    ~NoticeBusyReset() { busy = false; }
};

} // namespace

LuaChatListenerNative::LuaChatListenerNative()
{
    // Every notice subscription depends on a local player existing now. Without one, lines from
    // DeliverChatToPluginStates still arrive, since the listener joins the live list either way.
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Entity* source = NoticeEntityOf(player);
        for (std::uint32_t id : {ECM_Game32::kId_10000111, ECM_Game32::kId_100001D5, ECM_Game32::kId_10000030,
                                 ECM_Game32::kId_100001C3})
            ECM_Game32::SubscribeToSource(source, id, this);
        for (std::uint32_t id : {ECM_Game43::kId_10000082, ECM_Game43::kId_10000102}) ECM_Game43::Subscribe(id, this);
        ECM_Text::Subscribe(ECM_Text::kId_00000005, this);
        m_noticeSource = player;
        // The id is kept beside the pointer because the destructor needs both to tell whether the
        // same entity still exists.
        GetLocalPlayerID(m_noticeSourceId);
    }
    WorldProperties::AddListener(kChatSuppressionProperty, this);
    // Takes the set already in force; the property callbacks read it again later.
    ReadSuppressedChatTypes();
    LiveListeners().push_back(this);
}

LuaChatListenerNative::~LuaChatListenerNative()
{
    auto& live = LiveListeners();
    // Leaving the list is what lets DeliverChatToPluginStates notice that a pointer in its copy
    // has died.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    WorldProperties::RemoveListener(kChatSuppressionProperty, this);
    // Its source forgot the subscriptions when the entity went.
    if (WorldEntity* player = FindRememberedEntity(m_noticeSourceId, m_noticeSource)) {
        Entity* source = NoticeEntityOf(player);
        for (std::uint32_t id : {ECM_Game32::kId_10000111, ECM_Game32::kId_100001D5, ECM_Game32::kId_10000030,
                                 ECM_Game32::kId_100001C3})
            ECM_Game32::UnsubscribeFromSource(source, id, this);
    }
    ECM_Game32::DetachAll();
    ECM_Game43::DetachAll();
    ECM_Text::DetachAll();
}

void LuaChatListenerNative::ReadSuppressedChatTypes()
{
    // Starting from zero means that a missing property, another type or a failed read suppresses
    // nothing.
    m_suppressed = 0;
    PropertyValue value;
    std::uint64_t bits = 0;
    if (WorldProperties::Inq(kChatSuppressionProperty, value) && value.GetType() == PropertyType::Bitfield64 &&
        value.GetBitfield64(bits))
        m_suppressed = bits;
}

void LuaChatListenerNative::OnPropertyAdded(void*, const PropertyValue& value)
{
    // The property is queried afresh instead of using the value passed in, so adding, changing and
    // removing share one path.
    if (value.GetPropertyID() == kChatSuppressionProperty) ReadSuppressedChatTypes();
}

void LuaChatListenerNative::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() == kChatSuppressionProperty) ReadSuppressedChatTypes();
}

void LuaChatListenerNative::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kChatSuppressionProperty) ReadSuppressedChatTypes();
}

void LuaChatListenerNative::RaiseChatReceived(const LuaRef& args)
{
    // The script object serves only to find the state. The Chat class is then looked up in that
    // state's registry on each raise, and if any link is absent the event is silently not raised.
    const LuaRef self = GetScriptObject();
    if (self.IsEmpty() || self.IsNil()) return;
    ScriptState* state = GetScriptStateOf(self.GetState());
    if (state == nullptr) return;
    const LuaRef chat = state->GetRegistry().Index(LuaValue(kChatClassRegistryKey)).GetRef();
    if (chat.IsEmpty() || chat.IsNil()) return;
    // The handler is called as handler(Chat, args): the listener is not the sender.
    FireNamedEvent(ReceivedEvent(), chat, args);
}

void LuaChatListenerNative::DeliverChatMessage(std::uint64_t chatTypes, const LuaRef& args)
{
    if (chatTypes == 0) return;
    // A set of 0x28 has bits 3 and 5, so handlers hear type 4 and then type 6. Both raises share
    // one table: a handler that keeps it will see "ChatType" change, and a field it alters stays
    // altered for the next raise.
    for (std::uint32_t bit = 0; bit < 64; ++bit) {
        if ((chatTypes & (std::uint64_t{1} << bit)) == 0) continue;
        args.Index(LuaValue("ChatType")).SetUInt(bit + 1);
        RaiseChatReceived(args);
    }
}

void LuaChatListenerNative::DeliverChatError(std::int32_t code)
{
    DeliverFailure(code, nullptr, false);
}

void LuaChatListenerNative::OnChatMessage(std::uint64_t chatTypes, const RefWString& sender, const RefWString& message)
{
    OnChatMessageUtf8(chatTypes, RefString::FromWide(sender, kUtf8), RefString::FromWide(message, kUtf8));
}

void LuaChatListenerNative::OnChatMessageUtf8(std::uint64_t chatTypes, const RefString& sender, const RefString& message)
{
    DeliverLine(chatTypes, true, sender, message);
}

void LuaChatListenerNative::DeliverLine(std::uint64_t chatTypes, bool hasSender, const RefString& sender,
                                        const RefString& message)
{
    // One suppressed type drops the whole line: with 0x20 suppressed, a line of set 0x28 is not
    // raised as type 4 either. Because the test precedes the busy check, such a line takes no
    // place in the queue, and a queued line is tested again when it is drained.
    if ((chatTypes & m_suppressed) != 0) return;
    // At most 64 lines wait; a line that finds the queue full is discarded.
    if (m_busy) {
        // A line that comes while a handler runs waits for it: chat is never lost to a slow handler.
        if (m_pending.size() < kPendingLineLimit) m_pending.push_back({chatTypes, hasSender, sender, message});
        return;
    }
    // Declared outside the work so that it still shows, after an error inside, whether this notice
    // had claimed the listener.
    LuaRef args;
    RunEventWork([&] {
        if (GetScriptObject().IsEmpty()) return;
        args = BeginNotice(false);
        if (args.IsEmpty()) return;
        // Created only after BeginNotice has set the flag, so a notice that was turned away cannot
        // clear it.
        const NoticeBusyReset reset{m_busy};
        if (hasSender) args.Index(LuaValue("Sender")).SetString(sender.CStr());
        args.Index(LuaValue("Message")).SetString(message.CStr());
        DeliverChatMessage(chatTypes, args);
    });
    // An empty table means the notice never started, so there is nothing to end.
    if (!args.IsEmpty()) EndNotice(args);
}

void LuaChatListenerNative::DrainPendingLines()
{
    // Each DeliverLine below comes back here through EndNotice. The m_draining flag makes that
    // inner call return at once, so the queue is emptied by one loop and not by growing recursion.
    if (m_draining || m_pending.empty()) return;
    m_draining = true;
    // A handler may close its state, and this listener with it.
    AddRef();
    // Lines its handlers make while they hear the waiting ones wait too, but only so many: a
    // handler that answers every line with another would otherwise never stop.
    std::uint32_t delivered = 0;
    // If 64 lines wait and each handler answers with one more, 64 are delivered and the 64 answers
    // are left for the clear below.
    while (!m_pending.empty() && !m_busy && delivered < kPendingLineLimit) {
        // The line is moved out and removed before delivery, which frees its place for a line its
        // own handler may cause.
        PendingLine line = std::move(m_pending.front());
        m_pending.pop_front();
        if (GetScriptObject().IsEmpty()) continue;
        DeliverLine(line.chatTypes, line.hasSender, line.sender, line.message);
        ++delivered;
    }
    // Lines beyond the limit are discarded here, not kept for the next delivery.
    m_pending.clear();
    m_draining = false;
    // This may destroy the listener, so no member may be touched afterwards, here or in the
    // callers that end with EndNotice.
    Release();
}

LuaRef LuaChatListenerNative::BeginNotice(bool suppressed)
{
    if (GetScriptObject().IsEmpty() || m_busy || suppressed) return LuaRef();
    LuaRef args = NewEventArgs();
    // The flag is set only together with a usable table. If it were set for an empty one, no
    // EndNotice would follow and the listener would stay busy.
    if (!args.IsEmpty()) m_busy = true;
    return args;
}

void LuaChatListenerNative::EndNotice(LuaRef& args)
{
    // The flag must be cleared before draining, because the drain loop stops while the listener is
    // busy.
    m_busy = false;
    args.Release();
    DrainPendingLines();
}

void LuaChatListenerNative::OnChatText(std::uint64_t chatTypes, const StringInfo& text)
{
    DeliverLine(chatTypes, false, RefString(""), Utf8Of(&text));
}

void LuaChatListenerNative::OnChatMessage(const WorldEntity* sender, std::uint64_t chatTypes, const StringInfo& text)
{
    DeliverLine(chatTypes, true, SenderName(sender), Utf8Of(&text));
}

void LuaChatListenerNative::OnTell(const WorldEntity* sender, std::uint32_t, std::uint32_t, std::uint32_t,
                                   const StringInfo& text)
{
    // Type 6 becomes bit 5, the set 0x20, so exactly one event is raised. The three numbers are
    // ignored.
    DeliverLine(ChatTypeBit(kChatTypeTell), true, SenderName(sender), Utf8Of(&text));
}

void LuaChatListenerNative::DeliverFailure(std::int32_t code, const StringInfo* text, bool withMessage)
{
    LuaRef args;
    RunEventWork([&] {
        // Errors are type 1, hence bit 0 of the suppressed set.
        args = BeginNotice((m_suppressed & ChatTypeBit(kChatTypeError)) != 0);
        if (args.IsEmpty()) return;
        const NoticeBusyReset reset{m_busy};
        args.Index(LuaValue("ChatType")).SetUInt(kChatTypeError);
        if (withMessage) args.Index(LuaValue("Message")).SetString(Utf8Of(text).CStr());
        args.Index(LuaValue("Error")).SetInt(code);
        RaiseChatReceived(args);
    });
    // An error arriving during another delivery gets an empty table. Calling EndNotice for it
    // would clear the flag of the delivery still running.
    if (!args.IsEmpty()) EndNotice(args);
}

void LuaChatListenerNative::OnChatFailure(const ChatFailureRecord& record)
{
    // A record without text still yields a "Message" field, as an empty string.
    DeliverFailure(record.code, record.text);
}

void LuaChatListenerNative::OnChatFailureText(const ChatFailureRecord& record, const StringInfo& text)
{
    DeliverFailure(record.code, &text);
}

void LuaChatListenerNative::RecvNotice_00000005(std::uint32_t kind, std::uint32_t, StringInfo*)
{
    // Only the kind is used, so the event carries no "Message".
    DeliverChatError(static_cast<std::int32_t>(kind));
}

void LuaChatListenerNative::RecvNotice_10000111(Entity*, std::uint64_t chatTypes, NoticeObject* text)
{
    if (text == nullptr) return;
    // The cast through void* keeps the address unchanged, so the notice must really carry a
    // StringInfo.
    OnChatText(chatTypes, *static_cast<const StringInfo*>(static_cast<void*>(text)));
}

// Builds the listener class, creates the listener with its script object, stores that object in
// the registry and removes the class from the namespace. The returned pointer carries no reference
// of its own; the script object keeps the listener alive.
LuaChatListenerNative* RegisterChatClasses(ScriptState* state, const LuaRef& ns, const LuaRef& chatClass)
{
    if (state == nullptr || chatClass.IsEmpty()) return nullptr;
    LuaRef listenerClass = state->NewTable();
    listenerClass = RegisterClassTable(kLuaChatListenerClassKey, listenerClass, LuaRef());
    if (listenerClass.IsEmpty()) return nullptr;
    ns.Index(LuaValue(LuaChatListenerNative::kRegistryKey)).SetRef(listenerClass);
    auto* listener = new LuaChatListenerNative();
    const LuaRef object =
        PushNativeObjectAs(state, listener, kLuaChatListenerClassKey, kLuaChatListenerClassKey,
                           &ReleaseScriptObject<kLuaChatListenerClassKey>);
    const LuaRef registry = state->GetRegistry();
    registry.Index(LuaValue(LuaChatListenerNative::kRegistryKey)).SetRef(object);
    // The script object's block keeps its own reference.
    listener->Release();
    // Scripts can neither reach the class nor make further listeners.
    ns.Index(LuaValue(LuaChatListenerNative::kRegistryKey)).SetValue(LuaValue());
    // Until this entry exists RaiseChatReceived finds no Chat class and raises nothing.
    registry.Index(LuaValue(LuaChatListenerNative::kChatClassRegistryKey)).SetRef(chatClass);
    return object.IsEmpty() ? nullptr : listener;
}

std::uint32_t DeliverChatToPluginStates(std::uint64_t chatTypes, std::u16string_view sender, std::u16string_view message)
{
    // A handler may close its state, and its listener with it.
    const std::vector<LuaChatListenerNative*> listeners = LiveListeners();
    // The loop walks a copy of the live list, since a handler that closes a state would change the
    // list during the walk.
    const RefString utf8Sender = Utf8Of(sender);
    const RefString utf8Message = Utf8Of(message);
    std::uint32_t taken = 0;
    for (LuaChatListenerNative* listener : listeners) {
        const auto& live = LiveListeners();
        // If the handler of the first listener closes the second one's state, the second pointer
        // is dead by now. It is only compared with the live list, then skipped and not counted.
        if (std::find(live.begin(), live.end(), listener) == live.end()) continue;
        // Kept alive for the call: a handler may close its own state.
        listener->AddRef();
        listener->OnChatMessageUtf8(chatTypes, utf8Sender, utf8Message);
        listener->Release();
        // Counts listeners that were handed the line, including those that suppressed or queued
        // it.
        ++taken;
    }
    return taken;
}

std::uint32_t GetLiveChatListenerCount()
{
    return static_cast<std::uint32_t>(LiveListeners().size());
}
