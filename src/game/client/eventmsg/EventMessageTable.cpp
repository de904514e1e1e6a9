/*
 * Finds a message row by type id and replays a registration list into a registrar, step by step.
 * The once-flags are indexed by step number alone and shared by all callers, so a different table
 * or registrar also gets nothing for a step that has run, until the flags are cleared.
 */
#include "game/client/eventmsg/EventMessageTable.h"

#include <array>

#include "game/client/eventmsg/ids/GameEventMessageIds.h"

namespace {

// One once-flag per registration step; plain bytes, main thread only.
std::array<bool, 64> g_serverEventStepDone{};

} // namespace

const EventMessageRow* EventMessageTable::Find(std::uint32_t typeId) const
{
    for (std::uint32_t i = 0; i < rowCount; ++i) {
        if (rows[i].typeId == typeId) {
            return &rows[i];
        }
    }
    return nullptr;
}

void RegisterServerEventHandlers(const EventMessageTable& table, ServerEventRegistrar& registrar)
{
    std::uint32_t i = 0;
    while (i < table.registrationCount) {
        const std::uint32_t step = table.registrations[i].step;
        // A table with more steps than flags registers its extra steps every time rather than never.
        const bool flagged = step < g_serverEventStepDone.size();
        // Read before the flag is set below, otherwise a first run would look finished.
        const bool done = flagged && g_serverEventStepDone[step];
        if (flagged) {
            g_serverEventStepDone[step] = true;
        }
        // Takes one run of adjacent entries: steps 0, 0, 1 make a run of two, then one. Skipped
        // entries must still advance i, or the outer loop would not end.
        for (; i < table.registrationCount && table.registrations[i].step == step; ++i) {
            if (done) {
                continue;
            }
            const ServerEventRegistration& entry = table.registrations[i];
            if (entry.kind == ServerEventRegistrationKind::NoticeDecoder) {
                registrar.RegisterNoticeDecoder(entry.id);
            } else {
                registrar.RegisterMessageType(entry.id);
            }
        }
    }
}

void RegisterServerEventHandlers(ServerEventRegistrar& registrar)
{
    RegisterServerEventHandlers(GameEventMessages(), registrar);
}

void ResetServerEventHandlerRegistration()
{
    g_serverEventStepDone.fill(false);
}
