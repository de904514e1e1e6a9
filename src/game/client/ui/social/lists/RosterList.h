// What the roster tab holds of the organisation's members: a copy of every member, the members
// the offline filter lets through in the order of the chosen column, and the page of them shown.
// Names, notes and rank titles come from the server; they are shown and sorted, never parsed.
//
// The landed roster record is SocialGroupMember; its fields are named here once: rank.rankId is
// the rank kind, rank.name its title, rank.word its sort order; words[1] is the class, words[2]
// the level, words[4] the date stamp; flags[0] online, flags[1] and flags[2] the two status flags,
// flags[3] the away flag; groupWord the offline time (signed seconds); text1 the note and text2
// the text of the first switchable column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "core/util/StringInfoTarget.h"
#include "game/client/records/social/SocialGroupRecord.h"

namespace roster_columns {
inline constexpr std::uint32_t kClass = 0x10000A8C, kLevel = 0x10000A8D, kRank = 0x10000A8E, kName = 0x10000A8F,
                               kText = 0x10000A90, kDate = 0x10000A92, kOffline = 0x10000A93;
} // namespace roster_columns

namespace roster_fields {
inline std::uint32_t Class(const SocialGroupMember& m) { return m.words[1]; }
inline std::uint32_t Level(const SocialGroupMember& m) { return m.words[2]; }
inline std::int32_t DateStamp(const SocialGroupMember& m) { return static_cast<std::int32_t>(m.words[4]); }
inline bool Online(const SocialGroupMember& m) { return m.flags[0]; }
inline bool StatusB(const SocialGroupMember& m) { return m.flags[1]; }
inline bool StatusA(const SocialGroupMember& m) { return m.flags[2]; }
inline bool Away(const SocialGroupMember& m) { return m.flags[3]; }
inline std::int32_t OfflineTime(const SocialGroupMember& m) { return static_cast<std::int32_t>(m.groupWord); }
} // namespace roster_fields

// The sort keys of one member, the texts folded for comparing without case.
struct RosterRowKey {
    InstanceID id = kInvalidEntityInstanceID;
    std::u16string name;
    std::u16string text;
    std::uint32_t classId = 0;
    std::uint32_t level = 0;
    std::uint32_t rankOrder = 0;
    std::int32_t date = 0;
    std::int32_t offline = 0;
};

RosterRowKey MakeRosterRowKey(const SocialGroupMember& member);
std::u16string FoldRosterText(std::u16string_view text);

// A strict weak order for every column either way: descending swaps the arguments, and the
// level tie-break of the class and rank columns runs in the same direction as the column. With
// descending clear names run from the end of the alphabet.
bool RosterLess(const RosterRowKey& a, const RosterRowKey& b, std::uint32_t column, bool descending);

// The status icon of a member: 2 (both flags), 3 (A only), 0 (B only), 1 (neither) while online,
// 4 offline.
std::uint32_t RosterStatus(const SocialGroupMember& member);

// The offline seconds the last-seen text shows: below a minute as they are, up to an hour in
// whole minutes, up to a day in whole hours, beyond in whole days. 0 and less stay 0 (online).
std::int32_t RosterLastSeenSeconds(std::int32_t seconds);
// The last-seen text: the rounded duration while offline, else the online text (or the away
// text when the member's away flag is set).
inline constexpr std::uint32_t kRosterTextTable = 0x10000066, kRosterOnlineToken = 0x42A31FE,
                               kRosterAwayToken = 0xF7878BB;
// A token of the roster's string table.
StringInfo RosterText(std::uint32_t token);
void MakeRosterLastSeenText(std::int32_t seconds, bool away, StringInfoTarget& out);
// The seconds a row last refreshed at `now` shows when it went offline at `wentOffline` (0 for
// an online member): 0 online, now - wentOffline when that is in the past, else 1.
std::int32_t RosterOfflineSecondsAt(std::int64_t wentOffline, std::int64_t now);

class RosterList {
public:
    static constexpr std::uint32_t kDefaultPageSize = 10;

    explicit RosterList(std::uint32_t pageSize = kDefaultPageSize) : m_pageSize(pageSize ? pageSize : 1) {}

    // The whole roster: every member copied, the visible list rebuilt, sorted.
    void Arrive(const SocialGroupRecord& organisation);
    // An entry notice: copies over the member's copy or adds one; then the member is refreshed.
    void Upsert(const SocialGroupMember& member);
    bool SetOfflineTime(InstanceID id, std::int32_t seconds);
    bool SetName(InstanceID id, const StringInfo& name);
    bool Remove(InstanceID id);
    // No organisation: every copy gone, the page back to the first.
    void Clear();

    // The filter box: offline members (non-zero offline time) left out while set.
    void SetHideOffline(bool hide);
    bool HidesOffline() const { return m_hideOffline; }
    // A click on a column header: the same column flips the direction, another keeps it.
    void ClickColumn(std::uint32_t column);
    std::uint32_t SortColumn() const { return m_sortColumn; }
    bool Descending() const { return m_descending; }

    bool NextPage();
    bool PreviousPage();
    std::uint32_t PageIndex() const { return m_pageIndex; }
    std::uint32_t PageCount() const;
    std::uint32_t PageSize() const { return m_pageSize; }
    bool HasNextPage() const { return m_pageIndex + 1 < PageCount(); }
    bool HasPreviousPage() const { return m_pageIndex > 0; }

    // The members of the current page, in order.
    std::vector<InstanceID> CurrentPage() const;
    std::vector<InstanceID> Visible() const;
    std::size_t VisibleCount() const { return m_visible.size(); }
    const SocialGroupMember* Find(InstanceID id) const;
    std::size_t MemberCount() const { return m_members.size(); }

    // Every member's rendered name except the one given, for the name enumeration.
    std::vector<std::u16string> NamesExcept(InstanceID self) const;

    void Sort();

private:
    struct Entry {
        SocialGroupMember member;
        RosterRowKey key;
    };
    bool Passes(const Entry& e) const { return !m_hideOffline || e.key.offline == 0; }
    void Refresh(InstanceID id);
    void RebuildVisible();
    void ClampPage();

    std::unordered_map<InstanceID, Entry> m_members;
    std::vector<const Entry*> m_visible; // nodes of the member map keep their place
    std::uint32_t m_pageSize;
    std::uint32_t m_pageIndex = 0;
    std::uint32_t m_sortColumn = roster_columns::kRank;
    bool m_descending = false;
    bool m_hideOffline = false;
};
