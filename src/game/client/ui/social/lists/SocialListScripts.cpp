/*
 * Turns a script id into one call of a generated stub. The methods are divided by argument shape,
 * and an id works only through the method that lists it: kDismiss runs through CallWithMember,
 * while Call answers false for it. Some stubs return their answer directly and others a RunStatus,
 * which Done reduces to a bool. Callers reach the table through Get, which gives the object last
 * installed with Set, or the built-in one.
 */
#include "game/client/ui/social/lists/SocialListScripts.h"

#include "game/client/records/plain/PlainScriptRecords.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

SocialListScripts g_stubs;
// Never null: it starts at the built-in object and Set puts that back for a null argument, so Get
// can dereference it without a test.
SocialListScripts* g_scripts = &g_stubs;

// Only Finished counts as success; every other status becomes false. For calls wrapped in this,
// true says that the script ran to its end, not that it answered yes.
bool Done(RunStatus status)
{
    return status == RunStatus::Finished;
}

} // namespace

SocialListScripts& SocialListScripts::Get()
{
    return *g_scripts;
}

// Stores the bare pointer and takes no ownership. A replacement has to outlive its use here, so
// call Set with null before destroying it.
void SocialListScripts::Set(SocialListScripts* scripts)
{
    g_scripts = scripts != nullptr ? scripts : &g_stubs;
}

// The meaning of true depends on the id: for kInGroup it is the script's own answer, for
// kGroupLeave only that the script finished.
bool SocialListScripts::Call(std::uint32_t script, const WorldEntity* player)
{
    using namespace social_scripts;
    switch (script) {
    case kRemoveSelf: return InvokeEntityScript_016C_0008(player);
    case kSpecial: return InvokeEntityScript_016C_007B(player);
    case kLeaveAsFirst: return InvokeEntityScript_016C_0011(player);
    case kLeave: return InvokeEntityScript_016C_0001(player);
    case kSpecialAllowed: return InvokeEntityScript_016C_015F(player);
    case kPromptConfirm: return Done(InvokeEntityScript_016C_0012(player));
    case kGroupLeave: return Done(InvokeScript_019D_0004(player));
    case kInGroup: return InvokeScript_019D_000E(player);
    case kGroupFull: return InvokeScript_019D_000C(player);
    default: return false;
    }
}

// False can mean a refusal, an unfinished script or an id without a case here, and the caller
// cannot tell these apart. A new member script needs its case added before any menu entry can use
// it.
bool SocialListScripts::CallWithMember(std::uint32_t script, const WorldEntity* player, InstanceID member)
{
    using namespace social_scripts;
    switch (script) {
    case kPromote: return InvokeEntityScript_016C_000B(player, member);
    case kRaise: return InvokeEntityScript_016C_0009(player, member);
    case kLower: return InvokeEntityScript_016C_000A(player, member);
    case kDismiss: return InvokeEntityScript_016C_0010(player, member);
    case kGroupAssist: return Done(InvokeEntityScript_0123_0001(player, member));
    case kGroupUnassist: return Done(InvokeEntityScript_0123_0002(player, member));
    case kGroupMakeLeader: return Done(InvokeScript_019D_0007(player, member));
    case kGroupRemove: return Done(InvokeScript_019D_0008(player, member));
    case kGroupInvite: return Done(InvokeScript_019D_0005(player, member));
    case kLeadsGroup: return InvokeScript_019D_000D(player, member);
    case kGroupHasMember: return InvokeScript_019D_000B(player, member);
    case kContactRemove: return Done(InvokeEntityScript_0102_0018(player, member));
    case kContactMute: return Done(InvokeScript_019D_0080(player, member));
    case kContactUnmute: return Done(InvokeScript_019D_007F(player, member));
    default: return false;
    }
}

bool SocialListScripts::CallWithText(std::uint32_t script, const WorldEntity* player, const RefWString& text)
{
    using namespace social_scripts;
    switch (script) {
    case kSendMessage: return InvokeEntityScript_016C_0005(player, text);
    case kInvite: return InvokeEntityScript_016C_0007(player, text);
    case kSetNote: return InvokeEntityScript_016C_015A(player, text);
    case kNameAdd: return Done(InvokeEntityScript_0102_001C(player, text));
    case kNameRemove: return Done(InvokeEntityScript_0102_001D(player, text));
    case kContactAdd: return Done(InvokeEntityScript_0102_0017(player, text));
    case kReport: {
        // This stub takes a StringInfo where the other text calls take the plain string, so the
        // name is wrapped as a literal first.
        StringInfo name;
        name.SetLiteral(text, false);
        return InvokeEntityScript_0179_000B(player, name);
    }
    default: return false;
    }
}

bool SocialListScripts::CallWithNote(std::uint32_t script, const WorldEntity* player, const RefWString& name,
                                     const StringInfo& note)
{
    using namespace social_scripts;
    switch (script) {
    case kNameNote: return Done(InvokeEntityScript_0102_0067(player, name, note));
    case kContactNote: return Done(InvokeEntityScript_0102_0065(player, name, note));
    default: return false;
    }
}

// The two group questions return the script's answer, while the two arrangement calls report only
// that they finished.
bool SocialListScripts::Ask(std::uint32_t script)
{
    using namespace social_scripts;
    switch (script) {
    case kGroupSplit: return InvokeScript_0123_0003();
    case kGroupLocked: return InvokeScript_019D_007B();
    case kArrangeReady: return Done(InvokeScript_0123_0007());
    case kArrangeNotify: return Done(InvokeScript_0123_0023());
    default: return false;
    }
}

bool SocialListScripts::AskAbout(std::uint32_t script, InstanceID member)
{
    using namespace social_scripts;
    switch (script) {
    case kSplitAssistant: return InvokeScript_0123_0005(member);
    case kSplitLeader: return InvokeScript_0123_0004(member);
    case kContactMuted: return InvokeScript_019D_007E(member);
    // True means that the toggle script finished; it does not tell which state the member ended
    // in.
    case kArrangeToggle: return Done(InvokeScript_0123_0021(member));
    case kArrangeFlag: return InvokeScript_0123_0025(member);
    default: return false;
    }
}

bool SocialListScripts::AskAboutPair(std::uint32_t script, InstanceID member, InstanceID other)
{
    using namespace social_scripts;
    switch (script) {
    case kArrangeMove: return Done(InvokeScript_0123_0008(member, other));
    case kArrangeSwap: return Done(InvokeScript_0123_0009(member, other));
    default: return false;
    }
}

// An unlisted id gives the invalid member id, which callers have to test for before using the
// result as a member.
InstanceID SocialListScripts::NamedMember(std::uint32_t script, const WorldEntity* player)
{
    using namespace social_scripts;
    switch (script) {
    case kFirstMark: return InvokeEntityScript_016C_0016(player);
    case kSecondMark: return InvokeEntityScript_016C_0017(player);
    default: return kInvalidEntityInstanceID;
    }
}

bool SocialListScripts::CallWithNumber(std::uint32_t script, const WorldEntity* player, std::int32_t number)
{
    if (script == social_scripts::kPromptDecline) return Done(InvokeEntityScript_016C_0013(player, number));
    return false;
}

// An unlisted id gives 0, which looks the same as a script that answered 0.
std::uint32_t SocialListScripts::Number(std::uint32_t script)
{
    if (script == social_scripts::kMaxNameLength) return InvokeScript_01BE_0006();
    return 0;
}

bool SocialListScripts::AskWithName(std::uint32_t script, InstanceID member, const StringInfo& name)
{
    if (script == social_scripts::kMemberName) return Done(InvokeScript_0004_0001(member, name));
    return false;
}

InstanceID SocialListScripts::MemberNamed(std::uint32_t script, const RefWString& name)
{
    // The stub writes a 64-bit value, hence the separate local. The id is tested first, so a wrong
    // one never runs the script, and after a failed run whatever was written to the local is
    // discarded in favour of the invalid id.
    std::uint64_t member = kInvalidEntityInstanceID;
    if (script != social_scripts::kMemberByName || !Done(InvokeScript_019D_0035(name, member)))
        return kInvalidEntityInstanceID;
    return member;
}

bool SocialListScripts::SubGroups(std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> ids;
    // The ids are collected in a temporary buffer, so a failed script leaves the caller's list
    // untouched. On success they are appended; earlier contents of the list stay.
    if (!Done(InvokeScript_0123_000A(ids))) return false;
    for (std::uint64_t id : ids) out.push_back(id);
    return true;
}

StringInfo SocialListScripts::RankText(std::uint32_t script, std::uint32_t table, std::uint32_t kind)
{
    // The stubs take signed numbers, hence the casts. Only the title call uses the kind.
    if (script == social_scripts::kRankTitle)
        return InvokeScript_0172_0002(static_cast<std::int32_t>(table), static_cast<std::int32_t>(kind));
    if (script == social_scripts::kRankTableText) return InvokeScript_0172_0012(static_cast<std::int32_t>(table));
    return StringInfo();
}

std::uint32_t SocialListScripts::RankImage(std::uint32_t table)
{
    return InvokeScript_0172_0010(static_cast<std::int32_t>(table));
}

// Lets the script fill a temporary table keyed by 64-bit ids, then appends each record to the
// caller's list. The keys are not passed on, and the order is that of the table's iteration, so a
// caller wanting a sorted list has to sort it.
bool SocialListScripts::QueryList(std::uint32_t script, const WorldEntity* player, std::vector<PlayerPropertyRecord>& out)
{
    constexpr std::uint32_t kBuckets = 23;
    HashTable<HashMapNode<std::uint64_t, PlayerPropertyRecord>> entries(kBuckets);
    bool answered = false;
    if (script == social_scripts::kNameList) answered = InvokeEntityScript_0102_001E(player, entries);
    else if (script == social_scripts::kContactList) answered = InvokeEntityScript_0102_001A(player, entries);
    // Reached with false both for an id that is neither list and for a failed query; in both cases
    // the caller's list is unchanged. An answered query with no entries returns true and adds
    // nothing.
    if (!answered) return false;
    for (auto it = entries.Begin(); it != entries.End(); ++it) out.push_back(it->value);
    return true;
}
