// The container window's look through the program's ports: a kind's open sound and visual state
// and its close sound come from the game data's linked maps; a kind the data leaves out keeps no
// sound and the normal state.
#include <gtest/gtest.h>

#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/dialogs/objects/ContainerWindowPorts.h"

namespace programcontainerports_test {

TEST(ProgramContainerWindowPorts, aKindsOpenLookAndCloseSoundComeFromTheLinkedMaps)
{
    ClearGameUISharedTables();
    GetKeyedDataIdListTable().Insert(40, {0x0A000040, 0x0A000041});
    GetKeyedDataIdListTable().Insert(41, {0x0A000050});
    GetLinkedKeyMapA().Insert(3, 40);
    GetLinkedKeyMapB().Insert(3, 41);
    GetLinkedKeyMapC().Insert(3, 7);
    GetLinkedKeyMapA().Insert(5, 40); // a sound and no state of its own
    InstallProgramContainerWindowPorts();
    ContainerWindowPorts& ports = ContainerWindowPorts::Get();
    ASSERT_TRUE(IsProgramContainerWindowPorts(ports));

    const struct {
        std::int32_t kind;
        DID openSound;
        std::uint32_t state;
        DID closeSound;
    } cases[] = {
        {3, 0x0A000040, 7, 0x0A000050},
        {5, 0x0A000040, 11, InvalidDID},
        {9, InvalidDID, 11, InvalidDID},
    };
    for (const auto& c : cases) {
        DID sound = 0x0A0000FF;
        std::uint32_t state = 0;
        ports.OpenLook(c.kind, sound, state);
        EXPECT_EQ(sound, c.openSound) << c.kind;
        EXPECT_EQ(state, c.state) << c.kind;
        EXPECT_EQ(ports.CloseSound(c.kind), c.closeSound) << c.kind;
    }
    ContainerWindowPorts::Set(nullptr);
    ClearGameUISharedTables();
}

} // namespace programcontainerports_test
