/*
 * Wraps the start and stop of the shared game UI around the next services' calls; m_started makes
 * a repeated set-up or teardown skip its own part while still forwarding the call.
 */
#include "game/client/ui/blocks/services/GameUIServices.h"

#include "core/log/LogSystem.h"

void GameUIServices::SharedSetUp()
{
    if (!m_started) {
        StartGameUI(&m_counts);
        m_started = true;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game UI: started (%u options, %u data tables)\n",
                         m_counts.options, m_counts.tables);
        if (m_counts.soundCategories)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Game UI: the sound manager plays the tracked entities' sounds in their own category\n");
    }
    m_next.SharedSetUp();
}

void GameUIServices::SharedTeardown()
{
    // Forwarded first, so the shared tables and the registry still exist while the next services
    // tear down.
    m_next.SharedTeardown();
    if (!m_started) return;
    StopGameUI();
    m_started = false;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game UI: stopped\n");
}
