/*
 * Turns member records into sort keys, orders them by column and keeps a filtered, paged view over
 * a map of member copies. A change goes into the map first; then Refresh or RebuildVisible settles
 * which entries pass the offline filter, pulls the page index back into range and sorts. The
 * visible list holds pointers into the map, so an entry has to leave that list before its node is
 * erased. The free functions work out status and last-seen values from their arguments alone and
 * keep no state.
 */
#include "game/client/ui/social/lists/RosterList.h"

#include <algorithm>
#include <cwctype>

#include "core/util/DateTexts.h"

namespace {

// Both sides widen to 64 bits, so unsigned levels and signed dates compare by value with no wrap,
// as a subtraction could.
int Three(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Names in the column's own sense: the later name first, then the lower id.
int CompareName(const RosterRowKey& a, const RosterRowKey& b)
{
    // The operands are swapped on purpose: with "anna" as a and "bert" as b the result is 1, so
    // "bert" comes first while descending is clear.
    if (const int c = b.name.compare(a.name); c != 0) return c < 0 ? -1 : 1;
    // The id settles equal names, so two different members do not tie and the order stays the same
    // from one sort to the next.
    return a.id < b.id ? -1 : (a.id > b.id ? 1 : 0);
}

int CompareLevel(const RosterRowKey& a, const RosterRowKey& b)
{
    if (const int c = Three(a.level, b.level); c != 0) return c;
    return CompareName(a, b);
}

int Compare(const RosterRowKey& a, const RosterRowKey& b, std::uint32_t column)
{
    using namespace roster_columns;
    switch (column) {
    case kClass:
        if (const int c = Three(a.classId, b.classId); c != 0) return c;
        return CompareLevel(a, b);
    case kLevel: return CompareLevel(a, b);
    case kRank:
        if (const int c = Three(a.rankOrder, b.rankOrder); c != 0) return c;
        return CompareLevel(a, b);
    case kName: return CompareName(a, b);
    case kText:
        if (const int c = b.text.compare(a.text); c != 0) return c < 0 ? -1 : 1;
        return CompareName(a, b);
    case kDate:
        if (const int c = Three(a.date, b.date); c != 0) return c;
        return CompareName(a, b);
    case kOffline:
        if (const int c = Three(a.offline, b.offline); c != 0) return c;
        return CompareName(a, b);
    // An unknown column makes all rows equal, which is still a valid order for std::sort but
    // leaves their sequence unspecified.
    default: return 0;
    }
}

std::u16string Rendered(const StringInfo& text)
{
    const RefWString shown = text.GetText();
    return std::u16string(shown.GetView());
}

std::u16string Rendered(const RefWString& text) { return std::u16string(text.GetView()); }

} // namespace

std::u16string FoldRosterText(std::u16string_view text)
{
    std::u16string folded(text);
    // Folds one UTF-16 unit at a time by the C library's current locale, so the length stays the
    // same.
    for (char16_t& c : folded)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return folded;
}

RosterRowKey MakeRosterRowKey(const SocialGroupMember& member)
{
    RosterRowKey key;
    key.id = member.memberId;
    key.name = FoldRosterText(Rendered(member.name));
    key.text = FoldRosterText(Rendered(member.text2));
    key.classId = roster_fields::Class(member);
    key.level = roster_fields::Level(member);
    key.rankOrder = member.rank.word;
    key.date = roster_fields::DateStamp(member);
    key.offline = roster_fields::OfflineTime(member);
    return key;
}

bool RosterLess(const RosterRowKey& a, const RosterRowKey& b, std::uint32_t column, bool descending)
{
    return descending ? Compare(b, a, column) < 0 : Compare(a, b, column) < 0;
}

std::uint32_t RosterStatus(const SocialGroupMember& member)
{
    using namespace roster_fields;
    if (!Online(member)) return 4;
    if (StatusA(member)) return StatusB(member) ? 2 : 3;
    return StatusB(member) ? 0 : 1;
}

// Rounds down to the unit in use: 3599 gives 3540, 3700 gives 3600 and 90000 gives 86400. The
// limits 3600 and 86400 belong to the smaller unit, which yields the same value there.
std::int32_t RosterLastSeenSeconds(std::int32_t s)
{
    if (s <= 0) return 0;
    if (s < 60) return s;
    if (s <= 3600) return s / 60 * 60;
    if (s <= 86400) return s / 3600 * 3600;
    return s / 86400 * 86400;
}

StringInfo RosterText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, kRosterTextTable);
    return text;
}

void MakeRosterLastSeenText(std::int32_t seconds, bool away, StringInfoTarget& out)
{
    if (seconds > 0) {
        MakeDurationText(RosterLastSeenSeconds(seconds), out);
        return;
    }
    out.SetTokenAndTable(away ? kRosterAwayToken : kRosterOnlineToken, kRosterTextTable);
}

std::int32_t RosterOfflineSecondsAt(std::int64_t wentOffline, std::int64_t now)
{
    if (wentOffline == 0) return 0;
    // The difference is capped before it narrows to 32 bits, so a very old stamp cannot turn
    // negative and read as online.
    if (wentOffline < now) return static_cast<std::int32_t>(std::min<std::int64_t>(now - wentOffline, INT32_MAX));
    // A stamp equal to or later than the clock gives 1 and not 0, because MakeRosterLastSeenText
    // takes 0 as online.
    return 1;
}

void RosterList::Arrive(const SocialGroupRecord& organisation)
{
    m_members.clear();
    for (const auto& node : organisation.members) {
        SocialGroupMember copy = node.value;
        // The map's key overrides the id inside the record, so the sort key, Visible and
        // CurrentPage hand out ids that Find can look up.
        copy.memberId = node.key;
        m_members[node.key] = Entry{copy, MakeRosterRowKey(copy)};
    }
    // Clearing the map left the old visible pointers dangling; this replaces them before anything
    // reads them. The page index is clamped, not reset.
    RebuildVisible();
}

void RosterList::Upsert(const SocialGroupMember& member)
{
    Entry& entry = m_members[member.memberId];
    entry.member = member;
    entry.key = MakeRosterRowKey(member);
    Refresh(member.memberId);
}

bool RosterList::SetOfflineTime(InstanceID id, std::int32_t seconds)
{
    const auto it = m_members.find(id);
    if (it == m_members.end()) return false;
    it->second.member.groupWord = static_cast<std::uint32_t>(seconds);
    // The filter and the sort read the key while the row text reads the member's groupWord, so
    // both have to change together.
    it->second.key.offline = seconds;
    Refresh(id);
    return true;
}

bool RosterList::SetName(InstanceID id, const StringInfo& name)
{
    const auto it = m_members.find(id);
    if (it == m_members.end()) return false;
    it->second.member.name = name;
    it->second.key.name = FoldRosterText(Rendered(name));
    Refresh(id);
    return true;
}

bool RosterList::Remove(InstanceID id)
{
    const auto it = m_members.find(id);
    if (it == m_members.end()) return false;
    // The pointer goes before the node is erased. The last entry fills the gap, which breaks the
    // order until Sort runs below.
    if (const auto at = std::find(m_visible.begin(), m_visible.end(), &it->second); at != m_visible.end()) {
        *at = m_visible.back();
        m_visible.pop_back();
    }
    m_members.erase(it);
    ClampPage();
    Sort();
    return true;
}

std::vector<InstanceID> RosterList::Visible() const
{
    std::vector<InstanceID> ids;
    ids.reserve(m_visible.size());
    for (const Entry* e : m_visible)
        ids.push_back(e->key.id);
    return ids;
}

void RosterList::Clear()
{
    m_members.clear();
    m_visible.clear();
    m_pageIndex = 0;
}

void RosterList::SetHideOffline(bool hide)
{
    m_hideOffline = hide;
    RebuildVisible();
}

void RosterList::ClickColumn(std::uint32_t column)
{
    // The page index stays as it is, so a click shows the same page number of the new order.
    if (column == m_sortColumn) m_descending = !m_descending;
    m_sortColumn = column;
    Sort();
}

std::uint32_t RosterList::PageCount() const
{
    // Rounds up: 21 visible members at 10 a page give 30 / 10 = 3. The constructor keeps the page
    // size at 1 or more, so the division holds.
    const std::size_t pages = (m_visible.size() + m_pageSize - 1) / m_pageSize;
    // An empty list counts as one page, which also keeps the subtraction in ClampPage from
    // wrapping.
    return pages == 0 ? 1 : static_cast<std::uint32_t>(pages);
}

bool RosterList::NextPage()
{
    if (!HasNextPage()) return false;
    ++m_pageIndex;
    return true;
}

bool RosterList::PreviousPage()
{
    if (!HasPreviousPage()) return false;
    --m_pageIndex;
    return true;
}

std::vector<InstanceID> RosterList::CurrentPage() const
{
    const std::size_t first = static_cast<std::size_t>(m_pageIndex) * m_pageSize;
    if (first >= m_visible.size()) return {};
    const std::size_t last = std::min(m_visible.size(), first + m_pageSize);
    std::vector<InstanceID> ids;
    for (std::size_t i = first; i < last; ++i)
        ids.push_back(m_visible[i]->key.id);
    return ids;
}

const SocialGroupMember* RosterList::Find(InstanceID id) const
{
    const auto it = m_members.find(id);
    return it == m_members.end() ? nullptr : &it->second.member;
}

// Covers members the filter hides too. The names keep their case, are ordered by code unit and
// appear once even when two members share one.
std::vector<std::u16string> RosterList::NamesExcept(InstanceID self) const
{
    std::vector<std::u16string> names;
    for (const auto& [id, entry] : m_members) {
        if (id == self) continue;
        std::u16string name = Rendered(entry.member.name);
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        if (at == names.end() || *at != name) names.insert(at, std::move(name));
    }
    return names;
}

void RosterList::Sort()
{
    std::sort(m_visible.begin(), m_visible.end(), [this](const Entry* a, const Entry* b) {
        return RosterLess(a->key, b->key, m_sortColumn, m_descending);
    });
}

void RosterList::Refresh(InstanceID id)
{
    // The id must be in the map, as at() throws otherwise; the callers have just found or inserted
    // it.
    const Entry* entry = &m_members.at(id);
    const auto at = std::find(m_visible.begin(), m_visible.end(), entry);
    const bool passes = Passes(*entry);
    if (at != m_visible.end() && !passes) {
        *at = m_visible.back();
        m_visible.pop_back();
    } else if (at == m_visible.end() && passes) {
        m_visible.push_back(entry);
    }
    ClampPage();
    Sort();
}

void RosterList::RebuildVisible()
{
    m_visible.clear();
    for (const auto& [id, entry] : m_members)
        if (Passes(entry)) m_visible.push_back(&entry);
    ClampPage();
    Sort();
}

// With 11 members at 10 a page and index 1 shown, losing one leaves a single page and the index
// drops to 0.
void RosterList::ClampPage() { m_pageIndex = std::min(m_pageIndex, PageCount() - 1); }
