/*
 * Keeps the list of tell conversations and turns each tell or status notice into a line in one of
 * them. RouteTell and OnTellStatus look for the conversation by partner id, then by name, then
 * fall back to index 0, and pass the finished text to AddLine. m_items owns the entries, while
 * m_byPartner and m_selected hold plain pointers to them, so RemoveConversation has to clear both.
 * The line texts come from the callbacks in m_texts, and a change of selection can send a new
 * reply target to the manager.
 */
#include "game/client/ui/chat/TellConversations.h"

#include <algorithm>

#include "core/util/DateTexts.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "game/client/ui/chat/ChatWindowManager.h"
#include "platform/crt/Format.h"
#include "platform/crt/Utf16.h"

namespace chatui {

namespace {

constexpr std::uint32_t kTellTexts = 0x1000004D;
constexpr std::uint32_t kConversationLineToken = 254605593;
constexpr std::uint32_t kStatus25Token = 82245234, kStatusToken = 254557154;
constexpr std::uint32_t kVarSenderLink = 19924, kVarMessage = 21111, kVarTime = 364053;

// The local time of day the lines carry.
void AddTime(StringInfo& line)
{
    StringInfo time;
    StringInfoTargetAdapter target(time);
    // When no clock text can be made, the time variable is left unset and the line is still
    // rendered.
    if (MakeClockTimeText(target)) line.SetVariableStringInfo(kVarTime, time);
}

} // namespace

// localPlayer is left empty here. The caller has to fill it in, because RouteTell drops sent tells
// without it.
TellLineTexts StringTableTellLineTexts()
{
    TellLineTexts texts;
    texts.conversationLine = [](std::uint64_t senderId, const std::u16string& sender, const std::u16string& text) {
        StringInfo line;
        line.SetTokenAndTable(kConversationLineToken, kTellTexts);
        // The link is the id as 0x and sixteen hex digits, zero-padded: 255 gives
        // 0x00000000000000FF. I64 is the Microsoft size prefix for 64-bit values, hence the
        // platform formatter.
        line.SetStringVariable(kVarSenderLink,
                               RefWString::FromAnsi(platform::MsFormatToString("0x%016I64X", senderId).c_str()));
        line.SetStringVariable(RefString("NAME").GetHash(), ToRefText(sender));
        line.SetStringVariable(kVarMessage, ToRefText(text));
        AddTime(line);
        // A line the string tables do not render still shows who said what.
        const std::u16string shown = RenderedText(line);
        return shown.empty() ? sender + u": " + text : shown;
    };
    texts.statusLine = [](const std::u16string& name, std::int32_t status) {
        StringInfo line;
        line.SetTokenAndTable(status == 25 ? kStatus25Token : kStatusToken, kTellTexts);
        if (status != 25) line.SetStringVariable(RefString("NAME").GetHash(), ToRefText(name));
        AddTime(line);
        // There is no fallback here, so a status the tables do not render gives an empty line.
        return RenderedText(line);
    };
    return texts;
}

// Unlike the conversation line, this one passes no time to the string table.
std::u16string TellNoticeLineText(std::uint64_t senderId, const std::u16string& sender, const std::u16string& text)
{
    constexpr std::uint32_t kTellNoticeToken = 197790156;
    StringInfo line;
    line.SetTokenAndTable(kTellNoticeToken, kTellTexts);
    line.SetStringVariable(kVarSenderLink, RefWString::FromAnsi(platform::MsFormatToString("0x%016I64X", senderId).c_str()));
    line.SetStringVariable(RefString("NAME").GetHash(), ToRefText(sender));
    line.SetStringVariable(kVarMessage, ToRefText(text));
    std::u16string shown = RenderedText(line);
    return shown.empty() ? sender + u": " + text : shown;
}

// The link variable holds the partner's id here, and the name goes into its own variable rather
// than NAME.
std::u16string TellEchoLineText(std::uint64_t partnerId, const std::u16string& partner, const std::u16string& text)
{
    constexpr std::uint32_t kTellEchoToken = 181881379, kVarPartner = 92695460;
    StringInfo line;
    line.SetTokenAndTable(kTellEchoToken, kTellTexts);
    line.SetStringVariable(kVarSenderLink, RefWString::FromAnsi(platform::MsFormatToString("0x%016I64X", partnerId).c_str()));
    line.SetStringVariable(kVarPartner, ToRefText(partner));
    line.SetStringVariable(kVarMessage, ToRefText(text));
    std::u16string shown = RenderedText(line);
    return shown.empty() ? u"-> " + partner + u": " + text : shown;
}

// The size test must come first, because std::equal gets no end for b. Units are folded one by
// one, so "Ann" equals "ANN", but names of different length never match.
bool ChatNamesEqualNoCase(const std::u16string& a, const std::u16string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return platform::ToUpperW(x) == platform::ToUpperW(y); });
}

TellConversations::TellConversations(const std::u16string& generalName, int capacity) : m_capacity(capacity)
{
    // select is false, yet the entry becomes the selected one, because AddConversation selects
    // whenever nothing is selected.
    AddConversation(generalName, 0, true, false);
    // Switched on only after the general entry is in, so that first selection is not reported.
    m_reportReplyTarget = true;
}

TellConversation* TellConversations::ConversationAt(std::size_t index) const
{
    return index < m_items.size() ? m_items[index].get() : nullptr;
}

// Compares addresses without following the pointer, so null gives -1. Other methods use it as a
// membership test, and a result above 0 means an entry other than the first.
int TellConversations::IndexOf(const TellConversation* entry) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == entry) return static_cast<int>(i);
    return -1;
}

// With a capacity of 5 this holds for up to four entries, the general one included. A negative
// capacity gives false.
bool TellConversations::CanAddConversation() const
{
    return m_capacity >= 0 && m_items.size() < static_cast<std::size_t>(m_capacity);
}

void TellConversations::SetPaneFilters(const ChatPaneFilters& filters)
{
    m_paneFilters.channelFiltered = filters.channelFiltered;
    m_paneFilters.tabooFilter = filters.tabooFilter;
    for (const auto& item : m_items) item->pane.SetFilters(m_paneFilters);
}

// The general conversation is searched too, so its own name finds index 0.
TellConversation* TellConversations::FindByName(const std::u16string& name) const
{
    for (const auto& item : m_items)
        if (ChatNamesEqualNoCase(item->partnerName, name)) return item.get();
    return nullptr;
}

// Does not look for an entry of the same name; RouteTell and OpenConversation call FindByName
// before they come here.
TellConversation* TellConversations::AddConversation(const std::u16string& name, std::uint64_t partnerId, bool hide,
                                                     bool select)
{
    auto entry = std::make_unique<TellConversation>();
    entry->pane.SetFilter(kTellChannel);
    entry->pane.SetFilters(m_paneFilters);
    entry->partnerName = name;
    entry->partnerId = partnerId;
    entry->closeHidden = hide;
    // The general conversation stays first; the others in ordinal order of their names.
    std::size_t at = m_items.size();
    // With general, Bob and Dan in the list, Cat stops at Dan and goes in at index 2. Without a
    // larger name the entry goes to the end. The comparison is by code unit, so "Zed" comes before
    // "ann".
    for (std::size_t i = 1; i < m_items.size(); ++i)
        if (name < m_items[i]->partnerName) {
            at = i;
            break;
        }
    // Taken before the move. The entry itself stays put on the heap, so the pointer remains good
    // when the vector grows.
    TellConversation* added = entry.get();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    if (select || m_selected == nullptr) SelectConversation(added);
    return added;
}

bool TellConversations::SelectConversation(TellConversation* entry)
{
    if (entry == nullptr || IndexOf(entry) < 0) return false;
    m_selected = entry;
    entry->highlighted = false;
    if (m_reportReplyTarget) ReportReplyTarget();
    return true;
}

void TellConversations::SelectByIndex(std::size_t index, bool focus)
{
    if (TellConversation* entry = ConversationAt(index)) SelectConversation(entry);
    if (focus && m_manager != nullptr) m_manager->FocusPrimaryInput();
}

// The id is not entered in m_byPartner here. The first tell routed with it finds the conversation
// by name and adds the mapping.
bool TellConversations::OpenConversation(std::uint64_t partnerId, const std::u16string& name, bool select)
{
    if (TellConversation* found = FindByName(name)) {
        SelectConversation(found);
        return true;
    }
    AddConversation(name, partnerId, false, select);
    if (select && m_manager != nullptr) m_manager->FocusPrimaryInput();
    return true;
}

bool TellConversations::GetReplyTarget(ChatChannelMask& channel, std::u16string& name) const
{
    channel = kTellChannel;
    // Otherwise name keeps what the caller put in, which is why ReportReplyTarget starts with an
    // empty one.
    if (m_selected != nullptr && IndexOf(m_selected) > 0) name = m_selected->partnerName;
    return true;
}

void TellConversations::ReportReplyTarget()
{
    ChatChannelMask channel = 0;
    std::u16string name;
    if (m_manager != nullptr && GetReplyTarget(channel, name)) m_manager->SetReplyTarget(channel, name);
}

void TellConversations::SetPartner(TellConversation& entry, const std::u16string& name, std::uint64_t partnerId)
{
    entry.partnerName = name;
    entry.partnerId = partnerId;
}

// The listener runs last, so it already sees the new highlight.
void TellConversations::AddLine(TellConversation& entry, const std::u16string& line, bool own)
{
    entry.pane.AddMessage(kTellChannel, line, own);
    if (entry.IsLogging()) entry.log->WriteLogLine(line);
    if (&entry != m_selected) entry.highlighted = true;
    if (m_lineListener) m_lineListener();
}

void TellConversations::RouteTell(std::uint64_t partnerId, const std::u16string& name, const std::u16string& text,
                                  bool incoming, bool autoCreate)
{
    TellConversation* entry = nullptr;
    // A tell that comes with a name only (id 0) is found by that name: the id would tie every
    // such partner to the first one's conversation.
    const bool byId = partnerId != 0;
    if (auto it = byId ? m_byPartner.find(partnerId) : m_byPartner.end(); it != m_byPartner.end()) {
        entry = it->second;
    } else if ((entry = FindByName(name)) != nullptr) {
        // A tell without an id must not wipe the one already known.
        SetPartner(*entry, name, byId ? partnerId : entry->partnerId);
        if (byId) m_byPartner[partnerId] = entry;
    } else if (autoCreate) {
        entry = AddConversation(name, partnerId, false, false);
        if (byId) m_byPartner[partnerId] = entry;
    } else {
        entry = ConversationAt(0);
    }
    // Only possible once the general conversation has been removed as well, as
    // RemoveAllConversations does.
    if (entry == nullptr) return;
    if (!ChatNamesEqualNoCase(name, entry->partnerName)) {
        SetPartner(*entry, name, partnerId);
        if (m_reportReplyTarget) ReportReplyTarget();
    }
    // A sent tell's sender is the local player.
    std::uint64_t senderId = partnerId;
    std::u16string sender = name;
    if (!incoming) {
        sender.clear();
        senderId = 0;
        // localPlayer fills both values. Without a local player the sent tell adds no line.
        if (!m_texts.localPlayer || !m_texts.localPlayer(senderId, sender)) return;
    }
    const std::u16string line =
        m_texts.conversationLine ? m_texts.conversationLine(senderId, sender, text) : sender + u": " + text;
    AddLine(*entry, line, !incoming);
}

void TellConversations::OnTellStatus(std::uint64_t partnerId, const std::u16string& name, std::int32_t status)
{
    TellConversation* found = FindByName(name);
    // The general conversation holds every tell that has no conversation of its own: it is
    // never removed, it shows the status line instead.
    if (status == kTellStatusGone && found != nullptr && IndexOf(found) > 0) {
        RemoveConversation(found, false);
        return;
    }
    TellConversation* entry = nullptr;
    // Id 0 needs no test here, since RouteTell never stores it in the map.
    if (auto it = m_byPartner.find(partnerId); it != m_byPartner.end())
        entry = it->second;
    else
        entry = found != nullptr ? found : ConversationAt(0);
    if (entry == nullptr) return;
    AddLine(*entry, m_texts.statusLine ? m_texts.statusLine(name, status) : name, true);
}

bool TellConversations::RemoveConversation(TellConversation* entry, bool selectFirst)
{
    const int index = IndexOf(entry);
    if (index < 0) return false;
    // Several ids can lead to one entry, so the whole map is scanned; a mapping left behind would
    // point to a destroyed conversation.
    for (auto it = m_byPartner.begin(); it != m_byPartner.end();)
        it = it->second == entry ? m_byPartner.erase(it) : std::next(it);
    const bool wasSelected = entry == m_selected;
    m_items.erase(m_items.begin() + index);
    if (wasSelected) {
        m_selected = nullptr;
        // Without selectFirst nothing stays selected until the next selection or added
        // conversation.
        if (selectFirst && !m_items.empty()) SelectConversation(m_items.front().get());
    }
    return true;
}

bool TellConversations::RemoveAllConversations()
{
    std::vector<TellConversation*> all;
    // Works from a copy, because each removal erases from m_items.
    for (const auto& item : m_items) all.push_back(item.get());
    bool removed = true;
    // The call stands before && so that every entry is removed even after one failure.
    for (TellConversation* entry : all) removed = RemoveConversation(entry, false) && removed;
    return removed;
}

// Appends to out without clearing it, the general conversation's name included; true when at least
// one name was added.
bool TellConversations::CollectPartnerNames(std::vector<std::u16string>& out) const
{
    const std::size_t before = out.size();
    for (const auto& item : m_items) out.push_back(item->partnerName);
    return out.size() > before;
}

} // namespace chatui
