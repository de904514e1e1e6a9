// The test world's window of the scripts' two choices (layout key 0x10000095): a frame with its
// title and close button around the record view and the single choice box. The chat line has the
// walking character open it, and the walker's range watch closes it again; "/toggles" opens it on
// the player's own record, where it stays.
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/TestWorldServer.h"

namespace testworld {

inline constexpr std::uint32_t kToggleWindowLayoutKey = 0x10000095;
inline constexpr std::uint32_t kToggleWindowLayout = 0x220003A0;

struct ToggleWindowFrame {
    static constexpr std::uint32_t kWindow = 0x100013CC, kTitle = 0x100013CD, kClose = 0x100013D1, kView = 0x100013EE,
                                   kSingle = 0x1000401B;
    static constexpr std::uint32_t kChoices[4] = {0x10004030, 0x10004031, 0x10004032, 0x10004033};
    static constexpr int kX = 1090, kY = 440, kWidth = 170, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0285848; // a dark teal, mostly opaque
    static constexpr int kViewX = 10, kViewY = 34, kViewWidth = 150, kViewHeight = 70;
    static constexpr std::uint32_t kViewColour = 0xFFD07030; // an opaque orange
    static constexpr int kSingleX = 10, kSingleY = 114, kSingleWidth = 150, kSingleHeight = 26;
};

void AddTestWorldScriptPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The controlled entity panel's window (layout key 0x10000101): its frame with the entity's name,
// the close button and the list of skill entries. The panel hides it at once and shows it only
// while the player operates an entity: QueueTestWorldOperateStart has the server start that.
inline constexpr std::uint32_t kControlledPanelLayoutKey = 0x10000101;
inline constexpr std::uint32_t kControlledPanelLayout = 0x220003A1;
struct ControlledPanelFrame {
    static constexpr std::uint32_t kPanel = 0x1000375D, kClose = 0x10003763, kName = 0x10003762, kEntries = 0x1000398B;
    static constexpr int kX = 900, kY = 240, kWidth = 220, kHeight = 140;
    static constexpr std::uint32_t kColour = 0xFFB02890; // an opaque magenta
    // A skill entry of the list: a plain skill option, a solid cyan square.
    static constexpr std::uint32_t kSkillEntry = 0x10003768, kSkillPicture = 0x41000410;
    static constexpr int kEntriesX = 10, kEntriesY = 34, kEntrySize = 40;
    static constexpr std::uint32_t kEntryColour = 0xFF30C8D8;
};
void AddTestWorldControlledPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The controlled entity panels' role list (the game UI's keyed list 0x3F8): arbitrary notice ids
// for the operate start and end; the other roles and the skill scripts stay without an id.
struct ControlledRoleList {
    static constexpr std::uint32_t kKey = 0x3F8;
    static constexpr std::uint32_t kOperateStart = 0x7E0C0410, kOperateEnd = 0x7E0C0411;
};
// The walker's skill tree (a property object; its collection is file kControlledTreeFile): one
// group of kControlledSkills entries in kControlledColumns columns.
inline constexpr DID kControlledTree = 0x70000410, kControlledTreeFile = 0x79000410;
inline constexpr std::uint32_t kControlledSkills[] = {0x70000411, 0x70000412, 0x70000413};
inline constexpr std::int32_t kControlledColumns = 3;
inline constexpr auto kOperateStartAfter = std::chrono::milliseconds(3000);
// The server gives the walker its skill tree and, kOperateStartAfter after the entry, raises the
// operate start on it (an EventMessage of the role's id with the walker's id).
void QueueTestWorldOperateStart(testsupport::TestWorldServer& server);

} // namespace testworld
