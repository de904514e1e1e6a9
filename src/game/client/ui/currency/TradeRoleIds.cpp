/*
 * Holds the one table of ids assigned to the trade roles and sends trade notices through it.
 * LoadTradeRoleIds reads the ids from a keyed data-id list and installs them through
 * SetTradeRoleIds, which refuses a table with clashing ids. Subscribing, unsubscribing and firing
 * look a role up in the installed table at the moment of the call, so the ids have to be installed
 * first. An id of 0 means the role has none, and these operations then do nothing.
 */
#include "game/client/ui/currency/TradeRoleIds.h"

#include "core/log/LogSystem.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/shared/GameUIDataTables.h"

namespace {

TradeRoleIds g_tradeRoleIds;

bool KnownToANoticeFamily(std::uint32_t id)
{
    return GameNoticeCatalogue().Find(id) != nullptr || ClientNoticeCatalogue().Find(id) != nullptr;
}

// Compares each id with those before it, so {5, 0, 0, 5} gives 5. Zeros may repeat, since several
// roles can be without an id, which leaves 0 free to mean that nothing repeats.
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
    NoticeTableEntry entries[kTradeNoticeRoleCount + 1] = {};
    TradeNoticeTable()
    {
        // Roles without an id leave no gap, because a zero entry in the middle would end the table
        // early. The extra slot keeps room for the end mark when all roles have ids.
        std::size_t n = 0;
        for (std::uint32_t id : g_tradeRoleIds.notices)
            if (id != 0) entries[n++] = {id, kNoticeFlagBase | kNoticeFlagGlobal};
        entries[n] = {0, 0};
    }
};

struct TradeNoticeCall {
    TradeNoticeRole role;
    const TradeNoticeArguments* arguments;
};

void CallTradeListener(NoticeInterface* listener, void* packed)
{
    // The packed call lives on FireTradeNotice's stack, so it is read here and not kept. A
    // listener of another class fails the cast and is skipped.
    const auto* call = static_cast<const TradeNoticeCall*>(packed);
    if (auto* trade = dynamic_cast<TradeNoticeListener*>(listener)) trade->RecvTradeNotice(call->role, *call->arguments);
}

} // namespace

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
    for (std::uint32_t id : ids.notices)
        if (id != 0 && KnownToANoticeFamily(id)) {
            LogRefused("notice", id, "a notice of another family");
            return false;
        }
    // Reached only when all checks pass, so a refused table leaves the earlier one in force.
    g_tradeRoleIds = ids;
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
    // One running index covers both arrays: the first script id follows directly after the last
    // notice id in the list.
    for (std::uint32_t& id : ids.notices) {
        id = LookupKeyedDataId(kTradeRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    for (std::uint32_t& id : ids.scripts) {
        id = LookupKeyedDataId(kTradeRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    // A refused list empties the table instead of keeping the earlier ids; the all-zero table
    // passes because the checks skip zeros. The result -1 means refused, while 0 means that no
    // role was named.
    if (!SetTradeRoleIds(ids)) {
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
    return id != 0 && NoticeSubscribe(TradeNoticeTable().entries, id, this);
}

void TradeNoticeListener::UnsubscribeTradeRole(TradeNoticeRole role)
{
    // The id is looked up afresh, so it must still be the one the role had when it was subscribed.
    if (const std::uint32_t id = g_tradeRoleIds[role]; id != 0) NoticeUnsubscribe(TradeNoticeTable().entries, id, this);
}

bool FireTradeNotice(TradeNoticeRole role, const TradeNoticeArguments& arguments)
{
    const std::uint32_t id = g_tradeRoleIds[role];
    TradeNoticeCall call{role, &arguments};
    return id != 0 && NoticeFireGlobal(id, &CallTradeListener, &call);
}
