/*
 * Files the world-overlay callback with the game callback registry, makes the unit's table and
 * buffer on the first run, and reports what that call did. The callback turns a script node's run
 * into a notice on the node's entity. The getters lend plain pointers; the unit keeps the
 * ownership.
 */
#include "game/client/ui/options/WorldOverlayStartUp.h"

#include <memory>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/options/pages/DisplayOptionsPage.h"
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"

namespace worldoverlays {
namespace {

std::unique_ptr<OverlayTable> g_table;
std::unique_ptr<Buffer<std::uint32_t>> g_buffer;

} // namespace

bool WorldOverlayCallback(WorldEntity* entity, const PropertyCollection&, ScriptRunParams&, PropertyValue&)
{
    // The notice's source is the entity the script node runs on; the answer is always success.
    ECM_Game67::SendNoticeToSource_100004C1(reinterpret_cast<Entity*>(entity));
    return true;
}

WorldOverlayStartUpReport SetUp(GameCallback callback)
{
    WorldOverlayStartUpReport report;
    report.callbackFiled = GameCallbackRegistry::Register(kCallbackId, callback);
    // The table stands for both objects: they are made together, so a second call finds g_table
    // set, leaves both with their contents and reports firstRun as false.
    if (!g_table) {
        g_table = std::make_unique<OverlayTable>(23);
        g_buffer = std::make_unique<Buffer<std::uint32_t>>();
        report.firstRun = true;
    }
    report.pages = 3;
    report.rows = DisplayOptionsPage::Rows().size() + gmInterfaceOptionsPage::Rows().size();
    return report;
}

OverlayTable* GetTable()
{
    return g_table.get();
}

Buffer<std::uint32_t>* GetBuffer()
{
    return g_buffer.get();
}

// Pointers taken earlier from the getters dangle after this, and the next SetUp makes new objects.
// The registered callback stays filed.
void ResetForTesting()
{
    g_table.reset();
    g_buffer.reset();
}

} // namespace worldoverlays
