/*
 * Turns chat events into script calls on the local player's entity and into lines for the chat
 * windows. An event method makes sure there is a player, converts its values to GameChatArg and
 * mostly passes them to Handle, which checks them against the slot's row before Run builds the
 * call; functions without a row go straight to Run. Received text first passes TextOfType, which
 * decodes and caps it. Tells, and the channel lines of OnTypedText, also go to the ChatLineRouter
 * when there is one. The current voice channel is kept by ChatClient and changed from here.
 */
#include "game/client/chat/bridge/GameChatBridge.h"


#include <string>

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/chat/info/ChatInfo.h"
// The bridge hands chat lines to the chat windows' router; only the program, above both, links it.
#include "game/client/ui/chat/ChatCommandWords.h"
#include "game/client/ui/chat/ChatLineRouter.h"
#include "platform/crt/Utf16.h"

namespace {

// Slots 14 to 48 of the chat client's notification interface that call a script.
constexpr GameChatSlot kSlots[] = {
    {14, 0x0013, "ntwt"}, {16, 0x001B, "twnn"}, {17, 0x0014, "r"},   {18, 0x0021, "t"},   {20, 0x0005, "nn"},
    {22, 0x0006, "nt"},   {23, 0x0007, "nt"},   {24, 0x0008, "ntr"}, {25, 0x0009, "ntw"}, {26, 0x000A, "ntl"},
    {27, 0x000B, "nnl"},  {28, 0x000C, "nwnn"}, {29, 0x000D, "nn"},  {31, 0x000E, "ntw"}, {32, 0x000F, "nt"},
    {33, 0x0010, "nl"},   {34, 0x0011, "nnn"},  {35, 0x0012, "nn"},  {41, 0x0063, "nr"},  {48, 0x0022, "wss"},
};

// The variant must hold exactly the letter's type; nothing is converted, so a 32-bit number does
// not fit 'w'. An unknown letter fits nothing, and a row containing one would refuse every call.
bool Fits(const GameChatArg& arg, char letter)
{
    switch (letter) {
    case 'n': return std::holds_alternative<std::int32_t>(arg);
    case 'w': return std::holds_alternative<std::uint64_t>(arg);
    case 't': return std::holds_alternative<RefWString>(arg);
    case 's': return std::holds_alternative<StringInfo>(arg);
    case 'r': return std::holds_alternative<PlayerPropertyRecord>(arg);
    case 'l': return std::holds_alternative<std::vector<PlayerPropertyRecord>>(arg);
    default: return false;
    }
}

// Wraps plain text for arguments of shape 's': a bare RefWString would fail Fits there and the
// call would be refused.
StringInfo LiteralOf(const RefWString& text)
{
    StringInfo info;
    info.SetLiteral(text, false);
    return info;
}

// Keeps order and count: a null member becomes an empty record instead of being skipped, so the
// list lines up with its source.
std::vector<PlayerPropertyRecord> ListOf(const std::vector<const chat::ChatPropertyInfo*>& members)
{
    std::vector<PlayerPropertyRecord> list;
    list.reserve(members.size());
    for (const chat::ChatPropertyInfo* member : members)
        list.push_back(GameChatBridge::MemberRecord(member));
    return list;
}

} // namespace

std::span<const GameChatSlot> GameChatSlotTable()
{
    return kSlots;
}

// Answers null for a number without a row, such as 15 or 19. The pointer leads into the constant
// table and stays valid for the whole run.
const GameChatSlot* FindGameChatSlot(std::uint32_t slot)
{
    for (const GameChatSlot& row : kSlots)
        if (row.slot == slot) return &row;
    return nullptr;
}

// Needs a real participant; MemberRecord tests for null before it calls this.
ChatParticipantSource ChatParticipantSourceOf(const chat::ChatPropertyInfo& info)
{
    ChatParticipantSource source;
    chat::CopyChatPropertiesToCollection(&info, source.properties);
    source.name = info.GetName();
    source.enumValue = info.GetValue();
    source.id = info.GetId();
    return source;
}

GameChatBridge::GameChatBridge(GameChatScripts& scripts) : m_scripts(scripts)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game chat bridge created: %u script handler slots\n",
                     static_cast<unsigned>(std::size(kSlots)));
}

// Detached from every notice source before the chat client goes.
GameChatBridge::~GameChatBridge()
{
    // The sinks are members and are destroyed before the ChatClient base, so they are unlinked
    // here while they and the bridge are still whole.
    UnlinkEventSinks();
    DetachAll();
}

bool GameChatBridge::Start()
{
    // The flag keeps a repeated Start from subscribing twice. It is set before the client's own
    // start and stays set if that fails, so a retry only starts the client again.
    if (!m_subscribed) {
        ECM_Game03::Subscribe(ECM_Game03::kId_100001EC, this);
        ECM_Session::Subscribe(ECM_Session::kId_0000001E, this);
        m_subscribed = true;
    }
    const bool started = ChatClient::Start();
    if (started && HasEventSinks())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Game chat bridge linked to the chat service's callbacks\n");
    if (started && GetDataConnection() != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game chat bridge keeps the chat data connection\n");
    return started;
}

// For functions that take nothing but the player. They have no row in the slot table, so no shape
// is checked.
void GameChatBridge::RunPlain(std::uint32_t function)
{
    if (WorldEntity* player = Player()) Run(player, function, {});
}

void GameChatBridge::ConnectionLost()
{
    // Runs first so that the scripts still see the client as it was before the base class handles
    // the loss.
    RunPlain(0x001F);
    ChatClient::ConnectionLost();
}

// Callers must already have found a player. The package bits are added here, so callers pass only
// the low part: 0x0013 becomes 0x01020013.
void GameChatBridge::Run(WorldEntity* player, std::uint32_t function, std::vector<GameChatArg> args)
{
    GameChatCall call;
    call.function = kPackage | function;
    call.args = std::move(args);
    m_scripts.Run(player, call);
}

// False means an unknown slot or arguments that do not match its shape. The player is tested
// first, so without one even an unknown slot answers true; true therefore does not prove that a
// script ran.
bool GameChatBridge::Handle(std::uint32_t slot, std::vector<GameChatArg> args)
{
    WorldEntity* player = Player();
    if (player == nullptr) return true;
    const GameChatSlot* row = FindGameChatSlot(slot);
    if (row == nullptr || row->shape.size() != args.size()) return false;
    // The sizes were compared above, so the index stays inside the shape. One misfit refuses the
    // whole call before anything has been moved out of args.
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!Fits(args[i], row->shape[i])) return false;
    Run(player, row->function, std::move(args));
    return true;
}

void GameChatBridge::OnReply(std::int32_t code, const GameChatTarget& target, std::int32_t form, std::int32_t number,
                             std::uint64_t last)
{
    if (form != kFormAll && form != kFormNone) return;
    // With form -1, code 0 and number -1 the code becomes 303131; with form 0, code 0 and number 0
    // it becomes 303132. Code 0 with form -1 and number 5 stays 0, and a nonzero code passes
    // unchanged.
    if (code == 0 && number == form) code = form == kFormAll ? kReplyCodeAll : kReplyCodeNone;
    ReplyToSlot(code, target, form == kFormAll, last);
}

// Only the "all" form carries last. A target that is neither named nor a channel gets no call.
void GameChatBridge::ReplyToSlot(std::int32_t code, const GameChatTarget& target, bool all, std::uint64_t last)
{
    if (Player() == nullptr) return;
    if (target.kind == GameChatTarget::Named) {
        if (all)
            Handle(31, {code, target.name, last});
        else
            Handle(32, {code, target.name});
    } else if (target.kind == GameChatTarget::Channel) {
        // Slot 34 has the shape "nnn", so last is narrowed to its low 32 bits: 0x100000002 arrives
        // as 2. Slot 31 has a 'w' there and gets the whole word.
        if (all)
            Handle(34, {code, target.channel, static_cast<std::int32_t>(last)});
        else
            Handle(35, {code, target.channel});
    }
}

namespace {

// The chat windows show a channel line as "sender: text" on the general channel until the
// scripts route channel lines to their own channels.
void DeliverToChatWindows(const RefWString& senderName, const RefWString& text)
{
    // The tap comes before the router test, so it gets the line even when no router exists.
    chatui::TapChatForScripts(chatui::kScriptChatStandard, senderName.GetView(), text.GetView());
    chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get();
    if (router == nullptr) return;
    // Sender "Ann" and text "hi" give the line "Ann: hi".
    std::u16string line(senderName.CStr(), senderName.Length());
    line += u": ";
    line.append(text.CStr(), text.Length());
    router->Deliver(chatui::RoutedChatLine{chatui::kDefaultSendChannel, std::move(line)});
}

// A private line reaches the chat windows' tells: a received one from its sender, a sent one
// to its addressee.
void DeliverTellToChatWindows(std::uint64_t partnerId, const RefWString& partner, const RefWString& text,
                              bool incoming)
{
    // Only received tells are tapped; a sent one goes to the router alone.
    if (incoming) chatui::TapChatForScripts(chatui::kScriptChatTell, partner.GetView(), text.GetView());
    chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get();
    if (router == nullptr) return;
    // A partnerId of 0 comes from callers that know the partner by name only.
    router->DeliverTell(chatui::RoutedTell{partnerId, std::u16string(partner.CStr(), partner.Length()),
                                           std::u16string(text.CStr(), text.Length()), incoming});
}

} // namespace

void GameChatBridge::OnTypedText(std::uint32_t type, const GameChatTarget& target, std::u16string_view wide,
                                 std::string_view utf8, std::int32_t senderNumber, std::uint64_t senderWord,
                                 const RefWString& senderName, std::uint64_t numbers)
{
    if (Player() == nullptr) return;
    RefWString text;
    // Other content is the chat client's own (voice presence and the like).
    if (!TextOfType(type, wide, utf8, text)) return;
    switch (target.kind) {
    case GameChatTarget::None: ShowNotice(text); break;
    case GameChatTarget::Named:
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game chat bridge: tell from %s\n",
                         chatui::ChatLogLineText(senderName.GetView()).c_str());
        // Slot 48 has the shape "wss", so both texts are wrapped as literals; slot 14, with
        // "ntwt", takes them bare.
        Handle(48, {numbers, LiteralOf(senderName), LiteralOf(text)});
        DeliverTellToChatWindows(0, senderName, text, true);
        break;
    case GameChatTarget::Channel:
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game chat bridge: chat line on channel %u from %s: %s\n",
                         static_cast<unsigned>(target.channel), chatui::ChatLogLineText(senderName.GetView()).c_str(),
                         chatui::ChatLogLineText(text.GetView()).c_str());
        Handle(14, {target.channel, senderName, senderWord, text});
        DeliverToChatWindows(senderName, text);
        break;
    default: break;
    }
    (void)senderNumber;
}

// Reads wide for plain text and utf8 for UTF-8 text and ignores the other view. On false, out is
// left untouched, so callers must test the result before using it.
bool GameChatBridge::TextOfType(std::uint32_t type, std::u16string_view wide, std::string_view utf8, RefWString& out)
{
    std::u16string text;
    if (type == kTextPlain)
        text.assign(wide);
    else if (type == kTextUtf8)
        text = platform::Utf8ToUtf16Lossy(utf8);
    else
        return false;
    // Another player's line is held to a length a chat line can have, so no line costs the
    // windows that show it more than a line should; a pair of surrogates stays whole.
    if (text.size() > kMaxReceivedTextLength) {
        std::size_t keep = kMaxReceivedTextLength;
        // If index 4095 holds the first half of a pair, keep drops to 4095 and the half goes too;
        // if it holds the second half, all 4096 units stay.
        if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
        text.resize(keep);
    }
    // Only a pointer is passed, without a length, so a zero character inside the text ends the
    // line there.
    out = RefWString(text.c_str());
    return true;
}

// Neither function has a slot row, so nothing checks these argument lists: their order and types
// must be kept by hand. The channel branch reaches the scripts only, while the other also feeds
// the chat windows' tells.
void GameChatBridge::OnRoutedText(std::uint32_t type, const Party& sender, const Party& target,
                                  const GameChatTarget& channel, std::u16string_view wide, std::string_view utf8)
{
    WorldEntity* player = Player();
    RefWString text;
    if (player == nullptr || !TextOfType(type, wide, utf8, text)) return;
    if (channel.kind == GameChatTarget::Channel)
        Run(player, 0x004A,
            {sender.id, LiteralOf(sender.name), target.id, LiteralOf(target.name), channel.channel,
             LiteralOf(channel.name), LiteralOf(text)});
    else {
        // The target's id and name are passed twice, the second time in the channel's place, so
        // both functions get seven arguments with the text last.
        Run(player, 0x0042,
            {sender.id, LiteralOf(sender.name), target.id, LiteralOf(target.name), target.id, LiteralOf(target.name),
             LiteralOf(text)});
        // The local player's own line is a sent tell to its target; any other a received one.
        InstanceID own = kInvalidEntityInstanceID;
        GetLocalPlayerID(own);
        // The first test matters when no local id was found: own is then still the invalid id, and
        // a sender with an invalid id would otherwise pass for the local player.
        const bool sent = sender.id != kInvalidEntityInstanceID && sender.id == own;
        if (sent)
            DeliverTellToChatWindows(target.id, target.name, text, false);
        else
            DeliverTellToChatWindows(sender.id, sender.name, text, true);
    }
}

std::int32_t GameChatBridge::ChatSendTextToName(const RefWString& name, const RefWString& text)
{
    const std::int32_t status = ChatClient::ChatSendTextToName(name, text);
    // The line is shown only after status 0, so a refused send leaves no trace in the
    // conversation. The status goes back to the caller unchanged either way.
    if (status == 0 && Player() != nullptr && !name.IsEmpty()) DeliverTellToChatWindows(0, name, text, false);
    return status;
}

void GameChatBridge::OnStatus(std::uint32_t value, const GameChatTarget& target, std::int32_t outcome)
{
    if (Player() == nullptr) return;
    // The text type matters only for the channel's script call; the tell status below is delivered
    // for a named target whatever value is.
    if (value == kTextPlain && target.kind == GameChatTarget::Channel) Handle(20, {target.channel, outcome});
    // What became of a line sent to a name: the chat windows' conversation with that name shows it.
    if (target.kind == GameChatTarget::Named)
        if (chatui::ChatLineRouter* router = chatui::ChatLineRouter::Get())
            router->DeliverTellStatus(
                chatui::RoutedTellStatus{0, std::u16string(target.name.CStr(), target.name.Length()), outcome});
}

void GameChatBridge::OnOtherContent(const GameChatTarget& target, const RefWString& senderName, std::uint32_t type,
                                    const std::uint8_t* bytes, std::uint32_t length)
{
    if (Player() == nullptr) return;
    // Any target that is not a channel is passed on as number 0.
    const std::uint32_t number =
        target.kind == GameChatTarget::Channel ? static_cast<std::uint32_t>(target.channel) : 0;
    OnDataReceived(number, senderName, type, bytes, length);
}

void GameChatBridge::OnNamedNotice(const GameChatTarget& target, std::int32_t form, std::uint64_t word,
                                   std::int32_t third, std::int32_t fourth)
{
    if (Player() == nullptr) return;
    if (target.kind == GameChatTarget::Channel) {
        const auto channel = static_cast<std::uint32_t>(target.channel);
        // Every form other than -1 leaves the channel, not just 0. This branch calls no script,
        // and word, third and fourth play no part in it.
        if (form == kFormAll)
            AddVoiceChannel(channel);
        else
            RemoveVoiceChannel(channel);
        return;
    }
    Handle(16, {target.name, word, third, fourth});
}

void GameChatBridge::OnMemberRecord(InstanceID id, const PropertyCollection& properties)
{
    if (Player() == nullptr) return;
    Handle(17, {RecordOf(id, properties)});
}

void GameChatBridge::OnTextOrNothing(const RefWString* text)
{
    // Null is the "nothing" case; a text that is present but empty still reaches slot 18.
    if (Player() == nullptr || text == nullptr) return;
    Handle(18, {*text});
}

// A sender counts as present if it has either an id or a name. Leaving the current voice channel
// is a side effect on ChatClient, so callers test for a player first and change nothing without
// one.
PlayerPropertyRecord GameChatBridge::TakeSender(const ChatObjectSummary* sender, std::int32_t& id)
{
    id = 0;
    if (sender == nullptr || (!sender->HasId() && sender->GetName().IsEmpty())) {
        if (GetCurrentVoiceChannel() != 0) RemoveVoiceChannel(GetCurrentVoiceChannel());
        return PlayerPropertyRecord();
    }
    id = static_cast<std::int32_t>(sender->GetId());
    return MemberRecord(sender);
}

void GameChatBridge::OnSender(const ChatObjectSummary* sender)
{
    WorldEntity* player = Player();
    if (player == nullptr) return;
    std::int32_t id = 0;
    // Must run before the argument list is built: it fills id by reference, and a braced list is
    // evaluated left to right, so calling it inside the list would pass the old 0.
    PlayerPropertyRecord record = TakeSender(sender, id);
    Run(player, 0x0015, {id, std::move(record)});
}

void GameChatBridge::OnSenderValue(const ChatObjectSummary* sender, std::int32_t value)
{
    WorldEntity* player = Player();
    if (player == nullptr) return;
    std::int32_t id = 0;
    PlayerPropertyRecord record = TakeSender(sender, id);
    Run(player, 0x0016, {id, std::move(record), value});
}

// With channel 5 current, (5, false) and (0, true) both clear it, (7, false) leaves 5 in place,
// and (7, true) makes 7 current.
void GameChatBridge::SetCurrentChannel(std::uint32_t channel, bool current)
{
    if (channel == 0 || !current) {
        if (channel == 0 || GetCurrentVoiceChannel() == channel) SetCurrentVoiceChannel(0);
        return;
    }
    SetCurrentVoiceChannel(channel);
}

void GameChatBridge::OnMember(const GameChatTarget& target, const chat::ChatPropertyInfo* member)
{
    if (Player() == nullptr) return;
    // Slot 41 has the shape "nr", so even for a named target it is the channel number that is
    // passed, not the name.
    if (target.kind == GameChatTarget::Named) Handle(41, {target.channel, MemberRecord(member)});
}

void GameChatBridge::OnMembers(const GameChatTarget& target, std::int32_t number,
                               const std::vector<const chat::ChatPropertyInfo*>& members)
{
    if (Player() == nullptr) return;
    // Each list must match its row: "nl" for 33, "nnl" for 27, "ntl" for 26. Only the channel form
    // passes number on.
    switch (target.kind) {
    case GameChatTarget::Named: Handle(33, {target.channel, ListOf(members)}); break;
    case GameChatTarget::Channel: Handle(27, {target.channel, number, ListOf(members)}); break;
    case GameChatTarget::Third: Handle(26, {target.channel, target.name, ListOf(members)}); break;
    default: break;
    }
}

PlayerPropertyRecord GameChatBridge::MemberRecord(const chat::ChatPropertyInfo* member)
{
    PlayerPropertyRecord record;
    if (member != nullptr) record.FillFromChatSource(ChatParticipantSourceOf(*member));
    return record;
}

// For data that comes as a bare id and property set, with no participant object to read through
// ChatParticipantSourceOf.
PlayerPropertyRecord GameChatBridge::RecordOf(InstanceID id, const PropertyCollection& properties)
{
    PlayerPropertyRecord record;
    record.SetId(id);
    record.MergeFrom(properties);
    return record;
}

void GameChatBridge::ShowNotice(const RefWString& text)
{
    StringInfo notice;
    notice.SetTokenAndTableID(kNoticeToken, kNoticeTable);
    // The text goes in as a literal value for a variable of the table's string, not as the string
    // itself.
    notice.SetVariableStringInfo(kNoticeVariable, LiteralOf(text));
    // The notice is a local variable, so the pointer is good only until this method returns.
    ECM_Text::SendNotice_00000005(kNoticeFlags, 0, &notice);
}
