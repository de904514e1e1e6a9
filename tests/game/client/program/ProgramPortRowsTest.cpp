// The registry's rows for the ports whose built-in default is their owner and for the start-up's
// hook tables: each probe reads what is installed, so a stand-in put in the owner's place, or a
// hook left unset, shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ports/PortRegistry.h"
#include "game/client/program/ProgramPorts.h"
#include "game/client/state/movement/SmoothedMovementEntity.h"
#include "game/client/ui/controlled/panels/gmEntityItemPicker.h"
#include "game/client/ui/controlled/panels/gmEntityRequestPanel.h"
#include "game/client/ui/dialogs/script/gmItemOfferHandler.h"
#include "game/client/ui/hud/controllers/ScoreboardPanel.h"
#include "game/client/ui/items/containers/InventoryItemWatcher.h"
#include "game/client/ui/items/storage/CollectionPanels.h"
#include "game/client/ui/items/storage/EntryViews.h"

namespace {

PortState RowState(const std::string& name)
{
    for (const PortStatus& port : ListPorts())
        if (port.name == name) return port.state;
    ADD_FAILURE() << name << " is not registered";
    return PortState::StandIn;
}

bool MethodAtStandIn(const std::string& name)
{
    const std::vector<std::string> methods = ListMethodsAtStandIn();
    return std::find(methods.begin(), methods.end(), name) != methods.end();
}

class ProgramPortRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearPortRegistry();
        RegisterProgramPorts();
    }
    void TearDown() override { ClearPortRegistry(); }
};

TEST_F(ProgramPortRows, aStandInInTheBuiltInOwnersPlaceShowsAndTheOwnerComesBack)
{
    const std::vector<std::string> rows = {"ScoreboardPanel::Scripts", "gmItemOfferHandler::Scripts",
                                           "gmEntityRequestPanel::Scripts"};
    for (const std::string& row : rows)
        EXPECT_EQ(RowState(row), PortState::Real) << row;
    const ScoreboardPanel::Scripts scoreboard;
    gmItemOfferHandler::Scripts offers;
    gmEntityRequestPanel::Scripts requests;
    ScoreboardPanel::SetScripts(&scoreboard);
    gmItemOfferHandler::SetScripts(&offers);
    gmEntityRequestPanel::SetScripts(&requests);
    for (const std::string& row : rows)
        EXPECT_EQ(RowState(row), PortState::StandIn) << row;
    ScoreboardPanel::SetScripts(nullptr);
    gmItemOfferHandler::SetScripts(nullptr);
    gmEntityRequestPanel::SetScripts(nullptr);
    for (const std::string& row : rows)
        EXPECT_EQ(RowState(row), PortState::Real) << row;
}

// Ports with a setter of their own whose built-in default is the owner: an object of any other
// class put in its place reads as a stand-in, and taking it out gives the owner back.
TEST_F(ProgramPortRows, anyOtherObjectInAnOwnDefaultsPlaceReadsAsAStandIn)
{
    struct Watch : InventoryWatchServices {};
    struct Picker : gmEntityItemPicker::Scripts {};
    struct Collections : CollectionServices {};
    struct Entries : EntryViewServices {};
    Watch watch;
    Picker picker;
    Collections collections;
    Entries entries;
    struct Case {
        const char* row;
        void (*install)(void* object);
        void* object;
    };
    const Case cases[] = {
        {"InventoryWatchServices", [](void* o) { SetInventoryWatchServices(static_cast<InventoryWatchServices*>(o)); },
         &watch},
        {"gmEntityItemPicker::Scripts",
         [](void* o) { gmEntityItemPicker::SetScripts(static_cast<gmEntityItemPicker::Scripts*>(o)); }, &picker},
        {"CollectionServices", [](void* o) { SetCollectionServices(static_cast<CollectionServices*>(o)); },
         &collections},
        {"EntryViewServices", [](void* o) { SetEntryViewServices(static_cast<EntryViewServices*>(o)); }, &entries},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowState(c.row), PortState::Real) << c.row;
        c.install(c.object);
        EXPECT_EQ(RowState(c.row), PortState::StandIn) << c.row;
        c.install(nullptr);
        EXPECT_EQ(RowState(c.row), PortState::Real) << c.row;
    }
}

TEST_F(ProgramPortRows, aHookTableIsJoinedHookByHook)
{
    const SmoothedMovementCamera saved = GetSmoothedMovementCamera();
    SetSmoothedMovementCamera(SmoothedMovementCamera{});
    EXPECT_EQ(RowState("SmoothedMovementCamera"), PortState::StandIn);
    EXPECT_TRUE(MethodAtStandIn("SmoothedMovementCamera.follows"));
    SmoothedMovementCamera half;
    half.follows = [](WorldEntity*) { return true; };
    SetSmoothedMovementCamera(half);
    EXPECT_EQ(RowState("SmoothedMovementCamera"), PortState::Partly);
    EXPECT_FALSE(MethodAtStandIn("SmoothedMovementCamera.follows"));
    EXPECT_TRUE(MethodAtStandIn("SmoothedMovementCamera.heading"));
    half.heading = [] { return 0.0f; };
    SetSmoothedMovementCamera(half);
    EXPECT_EQ(RowState("SmoothedMovementCamera"), PortState::Real);
    EXPECT_FALSE(MethodAtStandIn("SmoothedMovementCamera.heading"));
    SetSmoothedMovementCamera(saved);
}

} // namespace
