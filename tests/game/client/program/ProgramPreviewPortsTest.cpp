// The ports of the previews and the entity panels as the registry of ports sees them: the badge
// group's program services count as partly joined (their entry check and badge float keep the
// defaults), and taking them out puts the port back at its stand-in.
#include <gtest/gtest.h>

#include <string>

#include "core/ports/PortRegistry.h"
#include "game/client/program/ProgramPorts.h"
#include "game/client/ui/blocks/previews/ModelPreviewBadgeServices.h"

namespace program_preview_ports_test {

PortState PreviewPortState(const std::string& name)
{
    for (const PortStatus& port : ListPorts())
        if (port.name == name) return port.state;
    ADD_FAILURE() << name << " is not registered";
    return PortState::StandIn;
}

TEST(ProgramPreviewPorts, theBadgeGroupsProgramServicesArePartlyJoined)
{
    ClearPortRegistry();
    RegisterProgramPorts();
    EXPECT_EQ(PreviewPortState("BadgeGroupServices"), PortState::StandIn);
    ModelPreviewBadgeServices services;
    SetBadgeGroupServices(&services);
    EXPECT_EQ(PreviewPortState("BadgeGroupServices"), PortState::Partly);
    SetBadgeGroupServices(nullptr);
    EXPECT_EQ(PreviewPortState("BadgeGroupServices"), PortState::StandIn);
    ClearPortRegistry();
}

// The entity action panel's default names an entity's state by the name colouring; its entity
// exclusion has no rule, so the port is partly joined from the start.
TEST(ProgramPreviewPorts, theEntityActionPanelsServicesArePartlyJoinedByTheirDefault)
{
    ClearPortRegistry();
    RegisterProgramPorts();
    EXPECT_EQ(PreviewPortState("EntityActionPanelServices"), PortState::Partly);
    ClearPortRegistry();
}

} // namespace program_preview_ports_test
