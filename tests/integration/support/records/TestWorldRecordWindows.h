// The test world's record summary window (the in-game root's, layout key 0x10000103) and its
// scoreboard (the alternate root's, layout key 0x100000DF), each a panel of its own colour at
// its own place. The scoreboard's stat table has one column, the score (the column script of
// the test world names its key), and rows of kRowColour under a header of kHeaderColour; the
// server's match state (state 3) pops the board up and its change list fills two rows.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

struct ScoreboardFrame {
    static constexpr std::uint32_t kLayoutKey = 0x100000DF, kLayout = 0x220003B2, kRowsLayout = 0x22000400;
    static constexpr std::uint32_t kPicture = 0x41000400, kRowPicture = 0x41000401, kHeaderPicture = 0x41000402;
    static constexpr int kX = 600, kY = 420, kWidth = 400, kHeight = 220;
    static constexpr std::uint32_t kColour = 0xFF6A3A18; // a brown
    // The table within the window, and its rows (the header first, then the data rows).
    static constexpr int kTableX = 10, kTableY = 40, kTableWidth = 380, kTableHeight = 160, kRowHeight = 24;
    static constexpr std::uint32_t kHeaderColour = 0xFF40B8E0; // a sky blue
    static constexpr std::uint32_t kRowColour = 0xFFE0D040;    // a yellow
    // The one column: the record key the column script gives, and the statistic each row's
    // change names under it.
    static constexpr std::uint32_t kScoreColumn = 0x79000400;
    // The rows the match state fills: the player and the walker, with their scores.
    static constexpr std::int32_t kPlayerScore = 12, kWalkerScore = 7;
    static constexpr std::uint32_t kRows = 2;
    // The match state the server reports: state 3 (the result), no winner yet.
    static constexpr std::uint32_t kResultState = 3;
};
inline constexpr std::chrono::milliseconds kMatchStateAfter{1500};

// The scoreboard's layout, its rows' layout, pictures and property definitions. Call it with
// the layout's master property table installed.
void AddTestWorldScoreboard(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// Queues the server's notices to the player after entry: the match state, then the change list
// with the two rows. The state waits for the server's Cue(), which the scenario gives once the
// client logged kMatchStateCue (the player is in the arena): a cue before kMatchStateAfter brings
// the state forward, a late one holds it, so the notices meet the player on a loaded machine too.
inline constexpr const char* kMatchStateCue = "gmPVPGameplayUI::ExitPortalSpace_Done: called.";
void QueueTestWorldMatchState(testsupport::TestWorldServer& server);

} // namespace testworld
