// The game script calls of the social window's list pages (the roster and its actions, the
// contact list, the name list, the group arrangement and the roster prompt), keyed by the
// script's id. The pages ask through this one table so a test can stand in for the scripts;
// the default calls the generated stubs. A call a shape does not know answers false and runs
// nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefWString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/stringtable/StringInfo.h"

class PlayerPropertyRecord;
class WorldEntity;

namespace social_scripts {
// The organisation's actions, on the local player.
inline constexpr std::uint32_t kPromote = 0x016C000B, kRaise = 0x016C0009, kLower = 0x016C000A,
                               kDismiss = 0x016C0010, kRemoveSelf = 0x016C0008, kSpecial = 0x016C007B,
                               kLeaveAsFirst = 0x016C0011, kLeave = 0x016C0001, kSendMessage = 0x016C0005,
                               kInvite = 0x016C0007, kSetNote = 0x016C015A, kSpecialAllowed = 0x016C015F,
                               kFirstMark = 0x016C0016, kSecondMark = 0x016C0017, kPromptConfirm = 0x016C0012,
                               kPromptDecline = 0x016C0013;
// The group's actions and questions.
inline constexpr std::uint32_t kGroupAssist = 0x01230001, kGroupUnassist = 0x01230002, kGroupMakeLeader = 0x019D0007,
                               kGroupLeave = 0x019D0004, kGroupRemove = 0x019D0008, kGroupInvite = 0x019D0005,
                               kInGroup = 0x019D000E, kLeadsGroup = 0x019D000D, kGroupHasMember = 0x019D000B,
                               kGroupLocked = 0x019D007B, kGroupSplit = 0x01230003, kSplitAssistant = 0x01230005,
                               kSplitLeader = 0x01230004, kGroupFull = 0x019D000C;
// The contact and name lists.
inline constexpr std::uint32_t kNameList = 0x0102001E, kContactList = 0x0102001A, kNameAdd = 0x0102001C, kNameRemove = 0x0102001D, kNameNote = 0x01020067,
                               kContactRemove = 0x01020018, kContactAdd = 0x01020017, kContactNote = 0x01020065,
                               kReport = 0x0179000B, kContactMute = 0x019D0080, kContactUnmute = 0x019D007F,
                               kContactMuted = 0x019D007E, kMaxNameLength = 0x01BE0006;
// The group arrangement.
inline constexpr std::uint32_t kArrangeReady = 0x01230007, kArrangeMove = 0x01230008, kArrangeSwap = 0x01230009,
                               kArrangeToggle = 0x01230021, kArrangeFlag = 0x01230025, kArrangeNotify = 0x01230023,
                               kArrangeSubGroups = 0x0123000A, kMemberName = 0x00040001, kMemberByName = 0x019D0035;
// The rank-name table: a rank kind's title, the table's image and its text.
inline constexpr std::uint32_t kRankTitle = 0x01720002, kRankTableImage = 0x01720010, kRankTableText = 0x01720012;
} // namespace social_scripts

class SocialListScripts {
public:
    virtual ~SocialListScripts() = default;

    // (player) and (player, member) calls; the answer is the script's yes (or finished status).
    virtual bool Call(std::uint32_t script, const WorldEntity* player);
    virtual bool CallWithMember(std::uint32_t script, const WorldEntity* player, InstanceID member);
    // (player, text) and (player, name, note) calls.
    virtual bool CallWithText(std::uint32_t script, const WorldEntity* player, const RefWString& text);
    virtual bool CallWithNote(std::uint32_t script, const WorldEntity* player, const RefWString& name,
                              const StringInfo& note);
    // Calls without the player: () and (member), (member, other).
    virtual bool Ask(std::uint32_t script);
    virtual bool AskAbout(std::uint32_t script, InstanceID member);
    virtual bool AskAboutPair(std::uint32_t script, InstanceID member, InstanceID other);
    // The member a script names (the two marks); invalid when it names none.
    virtual InstanceID NamedMember(std::uint32_t script, const WorldEntity* player);
    // The decline of the roster prompt carries a number.
    virtual bool CallWithNumber(std::uint32_t script, const WorldEntity* player, std::int32_t number);
    virtual std::uint32_t Number(std::uint32_t script);
    // The rank-name table's calls: a text (the title of a rank kind, or the table's own text; the
    // kind is ignored by the one-argument call) and the image the table names (InvalidDID when
    // it names none). An unknown script gives an unset text, or InvalidDID.
    // (member, name) calls.
    virtual bool AskWithName(std::uint32_t script, InstanceID member, const StringInfo& name);
    // The group member a script names by its name; invalid when it names none.
    virtual InstanceID MemberNamed(std::uint32_t script, const RefWString& name);
    // The group's sub-groups, in list order; false when the script failed.
    virtual bool SubGroups(std::vector<InstanceID>& out);
    virtual StringInfo RankText(std::uint32_t script, std::uint32_t table, std::uint32_t kind);
    virtual std::uint32_t RankImage(std::uint32_t table);
    // The whole list a query gives (the name list, the contacts): one record an entry; false
    // when the query failed.
    virtual bool QueryList(std::uint32_t script, const WorldEntity* player, std::vector<PlayerPropertyRecord>& out);

    static SocialListScripts& Get();
    // Null restores the stubs.
    static void Set(SocialListScripts* scripts);
};
