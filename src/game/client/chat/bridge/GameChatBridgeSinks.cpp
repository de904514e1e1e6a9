// The bridge's two event sinks: what the chat service's callback adapter hands over, routed to
// the bridge's handlers, and the chat service's snapshots and summaries turned into member
// records.
//
// In the responses, the first number a script gets is the outcome of the request (the option
// responses come with the adapter's confirmation codes already in place). Responses whose
// slots call no script (40, 36, 37, 39) and the request cookies are not passed on.
#include <memory>
#include <string>

#include "game/client/chat/ChatComponents.h"
#include "game/client/chat/bridge/GameChatBridge.h"
#include "game/client/chat/info/ChatInfo.h"

namespace {

// A null name becomes an empty string here, so the sinks can pass on optional names without
// testing them first.
RefWString NameOf(const char16_t* text)
{
    return text != nullptr ? RefWString(text) : RefWString();
}

// The unsigned channel number is stored as a signed one and the name stays empty. NamedTarget and
// ThirdTarget do the reverse: a name, with the number at 0.
GameChatTarget ChannelTarget(std::uint32_t number)
{
    return GameChatTarget{GameChatTarget::Channel, static_cast<std::int32_t>(number), RefWString()};
}

GameChatTarget NamedTarget(const char16_t* name)
{
    return GameChatTarget{GameChatTarget::Named, 0, NameOf(name)};
}

GameChatTarget ThirdTarget(const char16_t* name)
{
    return GameChatTarget{GameChatTarget::Third, 0, NameOf(name)};
}

// The sign of the HRESULT is kept, so a failed request reaches the handlers as a negative number
// and S_OK as 0.
std::int32_t Code(HRESULT result)
{
    return static_cast<std::int32_t>(result);
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined in
// C++. Word(5, 1) gives 0x100000005; Word(flags, 0) is the same flags in 64 bits.
std::uint64_t Word(std::uint32_t low, std::uint32_t high)
{
    return (std::uint64_t{high} << 32) | low;
}

// A snapshot as a chat participant: its name, first attribute and property blobs. A snapshot
// carries no id.
class SnapshotSource final : public chat::ChatPropertySource {
public:
    // The source only borrows the snapshot and takes no reference on it. Whoever builds a source
    // must keep the snapshot alive until the records have been read.
    explicit SnapshotSource(ChatPropertySnapshot& snapshot) : m_snapshot(snapshot) {}
    const char16_t* GetName() override { return m_snapshot.GetName().CStr(); }
    std::uint64_t GetId() override { return kInvalidEntityInstanceID; }
    std::uint32_t GetValue() override { return m_snapshot.GetFirstAttribute(); }
    void RewindProperties() override { m_snapshot.Reset(); }
    // Steps the snapshot's own cursor, so a full pass begins with RewindProperties. Returns 0 with
    // a property filled in, and 1 at the end or on a failure. The bytes point into m_value, which
    // the next call overwrites, so a reader has to take them before stepping on. The two unnamed
    // outputs keep what the caller put there.
    int NextProperty(std::uint32_t& key, std::uint32_t&, std::uint32_t& length, const std::uint8_t*& bytes,
                     int&) override
    {
        if (m_snapshot.Next(&key, &m_value) != S_OK) return 1;
        length = m_value.GetLength();
        bytes = m_value.GetData();
        return 0;
    }

private:
    ChatPropertySnapshot& m_snapshot;
    BufferSlice m_value;
};

// A summary as a chat participant: name, id and first attribute, no properties.
class SummarySource final : public chat::ChatPropertySource {
public:
    // Borrowed like the snapshot in SnapshotSource: the summary has to outlive the source.
    explicit SummarySource(const ChatObjectSummary& summary) : m_summary(summary) {}
    const char16_t* GetName() override { return m_summary.GetName().CStr(); }
    std::uint64_t GetId() override { return m_summary.GetId(); }
    std::uint32_t GetValue() override { return m_summary.GetFirstAttribute(); }
    void RewindProperties() override {}
    // Answering 1 on the first call ends the property walk before it starts, and the outputs are
    // left alone.
    int NextProperty(std::uint32_t&, std::uint32_t&, std::uint32_t&, const std::uint8_t*&, int&) override { return 1; }

private:
    const ChatObjectSummary& m_summary;
};

// A place in a member list that carries no participant: no name, no id, no properties.
class EmptySource final : public chat::ChatPropertySource {
public:
    const char16_t* GetName() override { return u""; }
    std::uint64_t GetId() override { return kInvalidEntityInstanceID; }
    std::uint32_t GetValue() override { return 0; }
    void RewindProperties() override {}
    int NextProperty(std::uint32_t&, std::uint32_t&, std::uint32_t&, const std::uint8_t*&, int&) override { return 1; }
};

// Wraps one participant in a property info, lets MemberRecord read it and drops the info again.
// The record is returned by value and so outlives the source. A null info still goes to
// MemberRecord; only the release needs the test.
PlayerPropertyRecord RecordOfSource(chat::ChatPropertySource& source)
{
    chat::ChatPropertyInfo* info = chat::MakeChatPropertyInfo(&source);
    PlayerPropertyRecord record = GameChatBridge::MemberRecord(info);
    if (info != nullptr) info->Release();
    return record;
}

// The members copied into one property info list, as the chat service's list reaches the
// game, and read back from the list in its order.
using ChatPropertySources = std::vector<std::unique_ptr<chat::ChatPropertySource>>;

// Builds one info list from all the sources and turns each info read back into a record. The raw
// pointers are borrowed from the unique pointers in sources, which must stay alive for the whole
// call.
std::vector<PlayerPropertyRecord> RecordsOfSources(const ChatPropertySources& sources)
{
    std::vector<chat::ChatPropertySource*> pointers;
    pointers.reserve(sources.size());
    for (const auto& source : sources)
        pointers.push_back(source.get());
    chat::ChatPropertyInfoList* infos =
        chat::MakeChatPropertyInfoList(pointers.data(), static_cast<std::uint32_t>(pointers.size()));
    std::vector<PlayerPropertyRecord> records;
    // Without a list the result is empty, which a caller cannot tell from a list that has no
    // members.
    if (infos == nullptr) return records;
    records.reserve(infos->Count());
    chat::ChatPropertyInfo* info = nullptr;
    std::uint32_t fetched = 0;
    // Each info comes with a reference that is dropped as soon as its record is made. A nonzero
    // result or a count other than 1 ends the walk.
    while (infos->Next(1, &info, &fetched) == 0 && fetched == 1) {
        records.push_back(GameChatBridge::MemberRecord(info));
        info->Release();
    }
    infos->Release();
    return records;
}

// Both sinks answer QueryInterface through this: a sink is known by its own interface id and by
// IID_StandardUnknown.
HRESULT AnswerSink(REFIID iid, REFIID own, IUnknown* sink, void** out)
{
    if (out == nullptr) return E_POINTER;
    // For any other id *out is cleared, so a caller that overlooks the result holds null and not a
    // stale pointer.
    if (iid != own && iid != IID_StandardUnknown) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = sink;
    return S_OK;
}

} // namespace

// --- Member records ------------------------------------------------------------------------

PlayerPropertyRecord GameChatBridge::MemberRecord(ChatPropertySnapshot* member)
{
    // A null member gives a default record, so a response without a participant can still fill its
    // argument place.
    if (member == nullptr) return PlayerPropertyRecord();
    SnapshotSource source(*member);
    return RecordOfSource(source);
}

// Takes the same path as a snapshot, but the record is built from a source that has an id and
// offers no properties.
PlayerPropertyRecord GameChatBridge::MemberRecord(const ChatObjectSummary* member)
{
    if (member == nullptr) return PlayerPropertyRecord();
    SummarySource source(*member);
    return RecordOfSource(source);
}

// Works in two passes: first every item is wrapped in a source, then RecordsOfSources reads them
// all at once. Three items of which the second is no snapshot give three sources, the middle one
// empty, so positions in the result still match the enumerator. A null enumerator gives an empty
// list.
std::vector<PlayerPropertyRecord> GameChatBridge::MemberList(ChatInterfaceEnumerator* members)
{
    if (members == nullptr) return {};
    std::vector<ChatPropertySnapshot*> held;
    ChatPropertySources sources;
    // The enumerator may have been read before; without the rewind the members already passed
    // would be left out.
    members->Reset();
    IUnknown* item = nullptr;
    std::uint32_t fetched = 0;
    while (members->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        ChatPropertySnapshot* snapshot = nullptr;
        if (item != nullptr &&
            item->QueryInterface(IID_ChatPropertySnapshot, reinterpret_cast<void**>(&snapshot)) == S_OK) {
            // The reference that QueryInterface handed out is kept in held, because the source
            // only borrows the snapshot and is not read until the loop is over.
            held.push_back(snapshot);
            sources.push_back(std::make_unique<SnapshotSource>(*snapshot));
        } else {
            // An item that is no snapshot still holds its place in the list.
            sources.push_back(std::make_unique<EmptySource>());
        }
        // This drops the enumerator's reference only. A snapshot stays alive through the one in
        // held.
        if (item != nullptr) item->Release();
        item = nullptr;
    }
    // The records must be made before the loop below releases the snapshots, since the sources
    // read straight from them.
    std::vector<PlayerPropertyRecord> list = RecordsOfSources(sources);
    for (ChatPropertySnapshot* snapshot : held)
        snapshot->Release();
    return list;
}

// Differs from the snapshot list in ownership: the items are typed already, so no QueryInterface
// is needed, and the enumerator's own reference is the one kept in held and released at the end.
std::vector<PlayerPropertyRecord> GameChatBridge::MemberList(ChatSummaryEnumerator* members)
{
    if (members == nullptr) return {};
    std::vector<ChatObjectSummary*> held;
    ChatPropertySources sources;
    members->Reset();
    ChatObjectSummary* item = nullptr;
    std::uint32_t fetched = 0;
    while (members->Next(1, &item, &fetched) == S_OK && fetched == 1) {
        if (item != nullptr) {
            held.push_back(item);
            sources.push_back(std::make_unique<SummarySource>(*item));
        } else {
            // A null item keeps its place with an empty record, so the entries after it do not
            // move up.
            sources.push_back(std::make_unique<EmptySource>());
        }
        item = nullptr;
    }
    std::vector<PlayerPropertyRecord> list = RecordsOfSources(sources);
    for (ChatObjectSummary* summary : held)
        summary->Release();
    return list;
}

// --- Responses -----------------------------------------------------------------------------

HRESULT GameChatBridge::Responses::QueryInterface(REFIID iid, void** out)
{
    return AnswerSink(iid, IID_ChatExternalResponseSink, this, out);
}

// A response that comes while there is no player is dropped and still answered with S_OK, so the
// adapter sees no error. The same test guards each response here that calls Handle itself.
HRESULT GameChatBridge::Responses::OnAddressCreated(HRESULT result, const char16_t* name, std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(22, {Code(result), NameOf(name)});
    return S_OK;
}

HRESULT GameChatBridge::Responses::OnTargetAnswered(HRESULT result, const char16_t* name, std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(23, {Code(result), NameOf(name)});
    return S_OK;
}

// Failure means a negative code: with S_FALSE, which is 1, the member is still read, while E_FAIL
// leads to an empty record whatever the pointer holds.
HRESULT GameChatBridge::Responses::OnPairObject(HRESULT result, const char16_t* name, ChatPropertySnapshot* member,
                                                std::uint32_t)
{
    if (m_bridge.Player() == nullptr) return S_OK;
    // A failed request brings no member.
    m_bridge.Handle(24, {Code(result), NameOf(name), result < 0 ? PlayerPropertyRecord() : MemberRecord(member)});
    return S_OK;
}

// Shares handler 23 with OnTargetAnswered, so scripts see both answers in the same form. Only the
// first of the two names is passed on.
HRESULT GameChatBridge::Responses::OnPairAnswered(HRESULT result, const char16_t* first, const char16_t*, std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(23, {Code(result), NameOf(first)});
    return S_OK;
}

// The list is read whatever the result says; a null enumerator simply becomes an empty list. The
// name is not passed on.
HRESULT GameChatBridge::Responses::OnNamedObjects(HRESULT result, const char16_t*, ChatInterfaceEnumerator* members,
                                                  std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(33, {Code(result), MemberList(members)});
    return S_OK;
}

// The flags travel as a 64-bit argument, whereas OnValueFlags sends its flags as a signed 32-bit
// one. Flags of 0x80000000 therefore stay positive here and turn negative there. The argument's
// type matters, as the script runner reads arguments by exact type.
HRESULT GameChatBridge::Responses::OnTargetFlags(HRESULT result, const char16_t* name, std::uint32_t flags,
                                                 std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(25, {Code(result), NameOf(name), Word(flags, 0)});
    return S_OK;
}

// Unlike OnPairObject this does not look at the result before reading the member; a null member
// gives the default record.
HRESULT GameChatBridge::Responses::OnNamedSnapshot(HRESULT result, const char16_t*, ChatPropertySnapshot* member,
                                                   std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(41, {Code(result), MemberRecord(member)});
    return S_OK;
}

HRESULT GameChatBridge::Responses::OnValueFlags(HRESULT result, std::uint32_t flags, std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(29, {Code(result), static_cast<std::int32_t>(flags)});
    return S_OK;
}

// The four option responses go to ReplyToSlot with no player test of their own. The flag tells the
// pairs apart: true for the All forms, false for the None forms.
HRESULT GameChatBridge::Responses::OnGroupOptionAll(HRESULT result, const char16_t* name, std::uint32_t extra)
{
    m_bridge.ReplyToSlot(Code(result), NamedTarget(name), true, extra);
    return S_OK;
}

HRESULT GameChatBridge::Responses::OnGroupOptionNone(HRESULT result, const char16_t* name, std::uint32_t extra)
{
    m_bridge.ReplyToSlot(Code(result), NamedTarget(name), false, extra);
    return S_OK;
}

// The participant forms name their channel by number where the group forms use a name; the rest of
// the path is the same.
HRESULT GameChatBridge::Responses::OnParticipantOptionAll(HRESULT result, std::uint32_t number, std::uint32_t extra)
{
    m_bridge.ReplyToSlot(Code(result), ChannelTarget(number), true, extra);
    return S_OK;
}

HRESULT GameChatBridge::Responses::OnParticipantOptionNone(HRESULT result, std::uint32_t number, std::uint32_t extra)
{
    m_bridge.ReplyToSlot(Code(result), ChannelTarget(number), false, extra);
    return S_OK;
}

HRESULT GameChatBridge::Responses::OnGroupEntries(HRESULT result, const char16_t* name, std::uint32_t,
                                                  ChatInterfaceEnumerator* members, std::uint32_t)
{
    if (m_bridge.Player() != nullptr) m_bridge.Handle(26, {Code(result), NameOf(name), MemberList(members)});
    return S_OK;
}

// The result is not passed on here: the script's first number is the channel number and the second
// the value. The members come as summaries, so their records are made without properties.
HRESULT GameChatBridge::Responses::OnParticipantEntries(HRESULT, std::uint32_t number, std::uint32_t value,
                                                        ChatSummaryEnumerator* members, std::uint32_t)
{
    if (m_bridge.Player() != nullptr)
        m_bridge.Handle(27, {static_cast<std::int32_t>(number), static_cast<std::int32_t>(value), MemberList(members)});
    return S_OK;
}

// --- Notifications -------------------------------------------------------------------------

HRESULT GameChatBridge::Notifications::QueryInterface(REFIID iid, void** out)
{
    return AnswerSink(iid, IID_ChatExternalNotificationSink, this, out);
}

// The sent notices all end in OnStatus, which gets the kind of content, the target and the
// outcome. Text notices supply kTextPlain themselves; data notices pass on the type they were
// given.
HRESULT GameChatBridge::Notifications::OnParticipantTextSent(HRESULT result, std::uint32_t number)
{
    m_bridge.OnStatus(kTextPlain, ChannelTarget(number), Code(result));
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnParticipantDataSent(HRESULT result, std::uint32_t number, std::uint32_t type)
{
    m_bridge.OnStatus(type, ChannelTarget(number), Code(result));
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnGroupTextSent(HRESULT result, const char16_t* name)
{
    m_bridge.OnStatus(kTextPlain, NamedTarget(name), Code(result));
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnGroupDataSent(HRESULT result, const char16_t* name, std::uint32_t type)
{
    m_bridge.OnStatus(type, NamedTarget(name), Code(result));
    return S_OK;
}

// Objects are addressed as the Third kind of target, which keeps their notices apart from those of
// a group with the same name.
HRESULT GameChatBridge::Notifications::OnObjectTextSent(HRESULT result, const char16_t* name)
{
    m_bridge.OnStatus(kTextPlain, ThirdTarget(name), Code(result));
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnObjectDataSent(HRESULT result, const char16_t* name, std::uint32_t type)
{
    m_bridge.OnStatus(type, ThirdTarget(name), Code(result));
    return S_OK;
}

// The adapter has made every text wide already.
HRESULT GameChatBridge::Notifications::OnParticipantText(std::uint32_t number, const char16_t* sender,
                                                         const char16_t* text)
{
    // A null text is replaced by an empty one, and NameOf does the same for the sender.
    m_bridge.OnTypedText(kTextPlain, ChannelTarget(number), text != nullptr ? text : u"", {}, 0, 0, NameOf(sender), 0);
    return S_OK;
}

// There is no channel or group to name, so the target is a default one and only the sender tells
// where the text came from.
HRESULT GameChatBridge::Notifications::OnOtherText(const char16_t* sender, const char16_t* text)
{
    m_bridge.OnTypedText(kTextPlain, GameChatTarget{}, text != nullptr ? text : u"", {}, 0, 0, NameOf(sender), 0);
    return S_OK;
}

// The one name received serves twice, as the target of the text and as its sender.
HRESULT GameChatBridge::Notifications::OnGroupText(const char16_t* sender, const char16_t* text)
{
    m_bridge.OnTypedText(kTextPlain, NamedTarget(sender), text != nullptr ? text : u"", {}, 0, 0, NameOf(sender), 0);
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnParticipantData(std::uint32_t number, const char16_t* sender,
                                                         std::uint32_t type, std::uint32_t size,
                                                         const std::uint8_t* data)
{
    // The order changes on the way: the adapter gives size before data, OnOtherContent takes data
    // before size.
    m_bridge.OnOtherContent(ChannelTarget(number), NameOf(sender), type, data, size);
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnOtherData(const char16_t* sender, std::uint32_t type, std::uint32_t size,
                                                   const std::uint8_t* data)
{
    m_bridge.OnOtherContent(GameChatTarget{}, NameOf(sender), type, data, size);
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnGroupData(const char16_t* sender, std::uint32_t type, std::uint32_t size,
                                                   const std::uint8_t* data)
{
    m_bridge.OnOtherContent(NamedTarget(sender), NameOf(sender), type, data, size);
    return S_OK;
}

// The adapter tells the name of the address, not its kind: a named notice.
HRESULT GameChatBridge::Notifications::OnAddressFlags(const char16_t* name, std::uint32_t flags)
{
    m_bridge.OnNamedNotice(NamedTarget(name), kFormNone, flags, 0, 0);
    return S_OK;
}

// Builds a record that holds nothing but the name, set as a literal text, so the handler gets the
// same argument type as for a full member.
HRESULT GameChatBridge::Notifications::OnObjectNamed(const char16_t* name)
{
    if (m_bridge.Player() == nullptr) return S_OK;
    PlayerPropertyRecord record;
    StringInfo literal;
    literal.SetLiteral(NameOf(name), false);
    record.SetName(literal);
    m_bridge.Handle(17, {std::move(record)});
    return S_OK;
}

// The pointer passed on is to a local string and is good only during the call. A null name still
// arrives as a pointer to an empty text, which differs from the null pointer that OnDetailsMissing
// sends.
HRESULT GameChatBridge::Notifications::OnDetailsNamed(const char16_t* name)
{
    const RefWString text = NameOf(name);
    m_bridge.OnTextOrNothing(&text);
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnDetailsMissing()
{
    m_bridge.OnTextOrNothing(nullptr);
    return S_OK;
}

HRESULT GameChatBridge::Notifications::OnSingleObject(ChatObjectSummary* sender)
{
    m_bridge.OnSender(sender);
    return S_OK;
}

// The value is reinterpreted as signed, so one of 0xFFFFFFFF arrives as -1.
HRESULT GameChatBridge::Notifications::OnSingleObjectValue(ChatObjectSummary* sender, std::uint32_t value)
{
    m_bridge.OnSenderValue(sender, static_cast<std::int32_t>(value));
    return S_OK;
}
