/*
 * Holds the process-wide role table and guards what goes into it. Start-up reads one flat id list
 * into a local table, has it checked and installed as a whole, and only then registers the notice
 * decoders, which read the installed copy. Other code looks up ids by role, or a role by notice
 * id, in that same table.
 */
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"

#include "core/log/LogSystem.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
// Setting up the role ids registers their notice decoders, which decode into these ids.
#include "game/client/ui/blocks/services/roles/RoleNoticeDecoders.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"

namespace {

ControlledRoleIds g_roleIds;

bool KnownToAFamily(std::uint32_t id)
{
    return GameNoticeCatalogue().Find(id) != nullptr || ClientNoticeCatalogue().Find(id) != nullptr;
}

} // namespace

// Checks the whole candidate before the single assignment, so a refusal cannot leave a
// half-updated table. Only the notice ids are checked; script, field and indicator ids are copied
// as given.
bool SetControlledRoleIds(const ControlledRoleIds& ids)
{
    for (std::size_t i = 0; i < kControlledRoleCount; ++i) {
        const std::uint32_t id = ids.notices[i];
        if (id == 0) continue;
        bool twice = false;
        // Looking back at earlier slots is enough: if slots 2 and 5 share an id, slot 2 passes and
        // slot 5 finds it. Zeros were skipped above, so many roles may lack an id.
        for (std::size_t j = 0; j < i; ++j)
            twice = twice || ids.notices[j] == id;
        if (twice || KnownToAFamily(id)) {
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                             "SetControlledRoleIds: notice 0x%08X refused (%s)\n", id,
                             twice ? "given to two roles" : "a notice of another family");
            return false;
        }
    }
    g_roleIds = ids;
    return true;
}

// The reference is to the live table, so its contents change with the next successful
// SetControlledRoleIds.
const ControlledRoleIds& GetControlledRoleIds()
{
    return g_roleIds;
}

bool FindControlledRole(std::uint32_t noticeId, ControlledRole& out)
{
    // Unnamed roles hold 0, so without this test 0 would match the first of them.
    if (noticeId == 0) return false;
    for (std::size_t i = 0; i < kControlledRoleCount; ++i)
        if (g_roleIds.notices[i] == noticeId) {
            out = static_cast<ControlledRole>(i);
            return true;
        }
    return false;
}

int LoadControlledRoleIds()
{
    ControlledRoleIds ids;
    // One index runs on through all the loops, so the order of the blocks and of the enums is the
    // list's format. Notices take 0 to 20, skill scripts 21 to 28, skill fields 29 to 38, picker
    // scripts 39 to 42 and the indicator check 43. A role inserted midway shifts every later id.
    std::uint32_t index = 0;
    int named = 0;
    for (std::uint32_t& id : ids.notices) {
        id = LookupKeyedDataId(kControlledRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    for (std::uint32_t& id : ids.skillScripts) {
        id = LookupKeyedDataId(kControlledRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    for (std::uint32_t& id : ids.skillInfo) {
        id = LookupKeyedDataId(kControlledRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    for (std::uint32_t& id : ids.pickerScripts) {
        id = LookupKeyedDataId(kControlledRoleListKey, index++);
        named += id != 0 ? 1 : 0;
    }
    ids.indicatorCheck = LookupKeyedDataId(kControlledRoleListKey, index++);
    named += ids.indicatorCheck != 0 ? 1 : 0;
    if (!SetControlledRoleIds(ids)) {
        // An all-zero table has nothing to refuse, so this call succeeds and clears any ids
        // installed earlier.
        SetControlledRoleIds(ControlledRoleIds{});
        return -1;
    }
    const int decoders = RegisterRoleNoticeDecoders();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Controlled role ids: %d of %u roles named, %d notice decoders\n",
                     named, static_cast<unsigned>(kControlledRoleListLength), decoders);
    return named;
}
