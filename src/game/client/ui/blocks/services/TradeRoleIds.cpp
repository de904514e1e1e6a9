/*
 * Keeps the installed table of role ids and carries trade notices from an archive to their
 * listeners. LoadTradeRoleIds reads the ids, and SetTradeRoleIds checks them, installs them and
 * registers the decoders. A decoder reads its block with SerializeTradeNotice and hands it to
 * FireTradeNotice, which finds the role's id and reaches the listeners through CallTradeListener.
 * The table has to be installed before anyone subscribes, since a role without an id refuses the
 * subscription.
 */
#include "game/client/ui/blocks/services/TradeRoleIds.h"

#include <new>

#include "core/log/LogSystem.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/notice/NoticeDecoder.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"

namespace {

TradeRoleIds g_tradeRoleIds;

bool KnownToANoticeFamily(std::uint32_t id)
{
    return GameNoticeCatalogue().Find(id) != nullptr || ClientNoticeCatalogue().Find(id) != nullptr;
}

// Compares each id with those before it. 0 means no id and may repeat: {7, 0, 0, 7} gives 7, {7,
// 0, 0, 8} gives 0.
template <std::size_t N> std::uint32_t FirstRepeated(const std::array<std::uint32_t, N>& ids)
{
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (ids[i] != 0 && ids[j] == ids[i]) return ids[i];
    return 0;
}

void LogRefused(const char* kind, std::uint32_t id, const char* why)
{
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "SetTradeRoleIds: %s 0x%08X refused (%s)\n", kind, id, why);
}

// The table the notice helpers check subscriptions against: one entry a notice role with an id,
// ended by (0, 0).
struct TradeNoticeTable {
    // The extra slot holds the end mark when all roles have ids: two notices fill entries 0 and 1,
    // and the mark goes in 2.
    NoticeTableEntry entries[kTradeNoticeRoleCount + 1] = {};
    TradeNoticeTable()
    {
        std::size_t n = 0;
        // Roles without an id are skipped rather than copied as 0, which would look like the end
        // mark. An entry's index is therefore not its role.
        for (std::uint32_t id : g_tradeRoleIds.notices)
            if (id != 0) entries[n++] = {id, kNoticeFlagBase | kNoticeFlagGlobal};
        entries[n] = {0, 0};
    }
};

// Borrows the arguments for the length of one fire call and owns nothing.
struct TradeNoticeCall {
    TradeNoticeRole role;
    const TradeNoticeArguments* arguments;
};

void CallTradeListener(NoticeInterface* listener, void* packed)
{
    const auto* call = static_cast<const TradeNoticeCall*>(packed);
    // The listener arrives as its base type; one that is not a TradeNoticeListener is passed over.
    if (auto* trade = dynamic_cast<TradeNoticeListener*>(listener)) trade->RecvTradeNotice(call->role, *call->arguments);
}

void SerializeCandidate(Archive& archive, RollCandidate& candidate)
{
    archive.SerializeUInt32(candidate.item);
    archive.SerializeUInt32(candidate.quantity);
    archive.SerializeUInt32(candidate.rarity);
}

// The three 32-bit words of SerializeCandidate. Change both together, or the count check in
// SerializeTradeNotice goes wrong.
constexpr std::uint32_t kCandidateBytes = 12;

// The role is a template parameter because the factory takes no arguments and could not pass it
// on. The id is looked up when the notice fires, not stored here.
template <TradeNoticeRole Role> class TradeNoticeDecoder final : public NoticeDecoder {
public:
    bool Decode(Entity*, Archive& archive) override
    {
        TradeNoticeArguments arguments;
        if (!SerializeTradeNotice(archive, Role, arguments)) return false;
        FireTradeNotice(Role, arguments);
        return true;
    }
};

template <TradeNoticeRole Role> NoticeDecoder* MakeTradeNoticeDecoder()
{
    return new (std::nothrow) TradeNoticeDecoder<Role>();
}

void RegisterTradeNoticeDecoders()
{
    for (std::size_t i = 0; i < kTradeNoticeRoleCount; ++i) {
        const auto role = static_cast<TradeNoticeRole>(i);
        // Roles without an id get no decoder.
        if (const std::uint32_t id = g_tradeRoleIds[role]; id != 0) RegisterNoticeDecoder(id, TradeNoticeDecoderFactory(role));
    }
}

} // namespace

bool SerializeTradeNotice(Archive& archive, TradeNoticeRole role, TradeNoticeArguments& arguments)
{
    archive.SerializeUInt32(arguments.kind);
    // For a game roll nothing is read here, so source keeps the value the caller gave it.
    if (role == TradeNoticeRole::ItemRoll) SerializeUInt64Field(archive, arguments.source);
    archive.SerializeUInt32(arguments.roll);
    SerializeCandidate(archive, arguments.result);
    SerializeUInt64Field(archive, arguments.resultItem);
    // Writing sends this size; reading overwrites it with the count from the archive.
    std::uint32_t count = static_cast<std::uint32_t>(arguments.candidates.size());
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return false;
    if (!archive.IsWriting()) {
        // With 30 bytes left, 30 / 12 = 2, so a count of 3 is refused. Dividing avoids the 32-bit
        // overflow that count * 12 could have.
        if (count > archive.GetBytesLeft() / kCandidateBytes) {
            archive.SetError(E_FAIL);
            return false;
        }
        // Replaces any earlier candidates with blank ones, which the loop below fills in. When
        // writing, the same loop sends the existing ones.
        arguments.candidates.assign(count, RollCandidate{});
    }
    for (RollCandidate& candidate : arguments.candidates) {
        SerializeCandidate(archive, candidate);
        if (archive.IsInError()) return false;
    }
    return true;
}

NoticeDecoderFactory TradeNoticeDecoderFactory(TradeNoticeRole role)
{
    switch (role) {
    case TradeNoticeRole::ItemRoll: return &MakeTradeNoticeDecoder<TradeNoticeRole::ItemRoll>;
    case TradeNoticeRole::GameRoll: return &MakeTradeNoticeDecoder<TradeNoticeRole::GameRoll>;
    case TradeNoticeRole::Count: break;
    }
    return nullptr;
}

bool SetTradeRoleIds(const TradeRoleIds& ids)
{
    if (const std::uint32_t id = FirstRepeated(ids.notices); id != 0) {
        LogRefused("notice", id, "given to two roles");
        return false;
    }
    if (const std::uint32_t id = FirstRepeated(ids.scripts); id != 0) {
        LogRefused("script", id, "given to two roles");
        return false;
    }
    // The last of the checks. They all run before the assignment, so a refused table changes
    // nothing.
    for (std::uint32_t id : ids.notices)
        if (id != 0 && KnownToANoticeFamily(id)) {
            LogRefused("notice", id, "a notice of another family");
            return false;
        }
    g_tradeRoleIds = ids;
    // Has to follow the assignment, because the registration reads the ids from g_tradeRoleIds.
    RegisterTradeNoticeDecoders();
    return true;
}

const TradeRoleIds& GetTradeRoleIds()
{
    return g_tradeRoleIds;
}

int LoadTradeRoleIds()
{
    TradeRoleIds ids;
    std::uint32_t index = 0;
    int named = 0;
    for (std::uint32_t& id : ids.notices) {
        // The index runs on through both loops: notices take positions 0 and 1, scripts 2 to 10. A
        // new notice role would shift all the script positions in the data.
        id = LookupKeyedDataId(kTradeRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    for (std::uint32_t& id : ids.scripts) {
        id = LookupKeyedDataId(kTradeRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    if (!SetTradeRoleIds(ids)) {
        // An all-zero table passes each check, so this second call cannot be refused.
        SetTradeRoleIds(TradeRoleIds{});
        return -1;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trade role ids: %d of %u roles named\n", named,
                     static_cast<unsigned>(kTradeNoticeRoleCount + kTradeScriptRoleCount));
    return named;
}

bool TradeNoticeListener::SubscribeTradeRole(TradeNoticeRole role)
{
    const std::uint32_t id = g_tradeRoleIds[role];
    // The temporary table lives until the end of this full expression, so its entries are valid
    // during the call only. It is rebuilt each time and so follows the installed ids.
    return id != 0 && NoticeSubscribe(TradeNoticeTable().entries, id, this);
}

void TradeNoticeListener::UnsubscribeTradeRole(TradeNoticeRole role)
{
    // Uses the id installed now, which must be the one used when subscribing for the two calls to
    // match.
    if (const std::uint32_t id = g_tradeRoleIds[role]; id != 0) NoticeUnsubscribe(TradeNoticeTable().entries, id, this);
}

bool FireTradeNotice(TradeNoticeRole role, const TradeNoticeArguments& arguments)
{
    const std::uint32_t id = g_tradeRoleIds[role];
    TradeNoticeCall call{role, &arguments};
    return id != 0 && NoticeFireGlobal(id, &CallTradeListener, &call);
}
