#include "core/ports/PortRegistry.h"

#include <string>
#include <vector>

#include "core/ports/PortOverrides.h"

#include <gtest/gtest.h>

namespace {

PortState g_switchable = PortState::StandIn;

PortState AlwaysReal() { return PortState::Real; }
PortState AlwaysPartly() { return PortState::Partly; }
PortState AlwaysStandIn() { return PortState::StandIn; }
PortState Switchable() { return g_switchable; }

class PortRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ClearPortRegistry(); }
    void TearDown() override { ClearPortRegistry(); }
};

TEST_F(PortRegistryTest, ListsByNameWithTheStateTheProbeAnswersWhenAsked)
{
    RegisterPort("Zeta", &AlwaysReal);
    RegisterPort("Alpha", &Switchable);
    RegisterPort("Mid", &AlwaysPartly);
    g_switchable = PortState::StandIn;
    std::vector<PortStatus> ports = ListPorts();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0].name, "Alpha");
    EXPECT_EQ(ports[0].state, PortState::StandIn);
    EXPECT_EQ(ports[2].name, "Zeta");
    EXPECT_EQ(ListPortsAtStandIn(), (std::vector<std::string>{"Alpha", "Mid"}));
    // The probe is asked at listing time: an owner installed later is seen.
    g_switchable = PortState::Real;
    EXPECT_EQ(ListPortsAtStandIn(), (std::vector<std::string>{"Mid"}));
    g_switchable = PortState::StandIn;
}

TEST_F(PortRegistryTest, ASecondRegistrationOfANameReplacesItsProbe)
{
    RegisterPort("Port", &AlwaysStandIn);
    RegisterPort("Port", &AlwaysReal);
    ASSERT_EQ(ListPorts().size(), 1u);
    EXPECT_TRUE(ListPortsAtStandIn().empty());
}

TEST_F(PortRegistryTest, IgnoresANamelessOrProbelessRegistration)
{
    RegisterPort("", &AlwaysStandIn);
    RegisterPort("NoProbe", nullptr);
    EXPECT_TRUE(ListPorts().empty());
}

TEST_F(PortRegistryTest, DescribesTheCountAndTheNames)
{
    EXPECT_EQ(DescribePortsAtStandIn(), "Ports at their stand-in: 0:");
    RegisterPort("Beta", &AlwaysStandIn);
    RegisterPort("Alpha", &AlwaysPartly);
    RegisterPort("Gamma", &AlwaysReal);
    EXPECT_EQ(DescribePortsAtStandIn(), "Ports at their stand-in: 2: Alpha, Beta");
}

bool g_ownerInstalled = false;

PortMethods ViewMethods()
{
    PortMethods methods{4, {"Draw"}};
    if (!g_ownerInstalled) methods.standIn.insert(methods.standIn.begin(), "Attach");
    return methods;
}
PortMethods WholeMethods() { return PortMethods{3, {}}; }
PortMethods InputMethods() { return PortMethods{2, {"Flush"}}; }

TEST_F(PortRegistryTest, NamesEachMethodAtItsStandInByPortAndCountsThemAgainstEveryRegisteredMethod)
{
    EXPECT_EQ(DescribeMethodsAtStandIn(), "Methods at their stand-in: 0 of 0 in 0 ports:");
    RegisterPortMethods("View", &ViewMethods);
    RegisterPortMethods("Whole", &WholeMethods);
    RegisterPortMethods("Input", &InputMethods);
    g_ownerInstalled = false;
    EXPECT_EQ(ListMethodsAtStandIn(), (std::vector<std::string>{"Input.Flush", "View.Attach", "View.Draw"}));
    EXPECT_EQ(DescribeMethodsAtStandIn(), "Methods at their stand-in: 3 of 9 in 2 ports: Input.Flush, View.Attach, View.Draw");
    // Asked when listed: the owner installed later takes its methods off.
    g_ownerInstalled = true;
    EXPECT_EQ(ListMethodsAtStandIn(), (std::vector<std::string>{"Input.Flush", "View.Draw"}));
    // A second registration replaces the first; an empty name or no probe is ignored.
    RegisterPortMethods("Input", &WholeMethods);
    RegisterPortMethods("", &InputMethods);
    RegisterPortMethods("None", nullptr);
    EXPECT_EQ(DescribeMethodsAtStandIn(), "Methods at their stand-in: 1 of 10 in 1 ports: View.Draw");
    ClearPortRegistry();
    EXPECT_TRUE(ListMethodsAtStandIn().empty());
    g_ownerInstalled = false;
}

// The ports only the world's own owners answer are kept apart: they never join the start-up
// list, and their own line counts them against every in-world port.
TEST_F(PortRegistryTest, KeepsTheInWorldPortsApartFromTheStartUpList)
{
    EXPECT_EQ(DescribeInWorldPortsAtStandIn(), "In-world ports at their stand-in: 0 of 0:");
    RegisterInWorldPort("Keys", &Switchable);
    RegisterInWorldPort("Names", &AlwaysReal);
    RegisterInWorldPort("Tips", &AlwaysPartly);
    RegisterPort("Shell", &AlwaysReal);
    g_switchable = PortState::StandIn;
    EXPECT_TRUE(ListPortsAtStandIn().empty()) << "the start-up list holds none of them";
    ASSERT_EQ(ListPorts().size(), 1u);
    EXPECT_EQ(DescribeInWorldPortsAtStandIn(), "In-world ports at their stand-in: 2 of 3: Keys, Tips");
    g_switchable = PortState::Real;
    EXPECT_EQ(ListInWorldPortsAtStandIn(), (std::vector<std::string>{"Tips"}));
    RegisterInWorldPort("Tips", &AlwaysReal);
    RegisterInWorldPort("", &AlwaysStandIn);
    EXPECT_EQ(DescribeInWorldPortsAtStandIn(), "In-world ports at their stand-in: 0 of 3:");
    ClearPortRegistry();
    EXPECT_EQ(DescribeInWorldPortsAtStandIn(), "In-world ports at their stand-in: 0 of 0:");
    g_switchable = PortState::StandIn;
}

// The in-world ports' methods are counted on a line of their own, never in the start-up count.
TEST_F(PortRegistryTest, KeepsTheInWorldMethodsApartFromTheStartUpCount)
{
    EXPECT_EQ(DescribeInWorldMethodsAtStandIn(), "In-world methods at their stand-in: 0 of 0 in 0 ports:");
    RegisterInWorldPortMethods("Tips", [] { return PortMethods{3, {"Find", "Place"}}; });
    RegisterInWorldPortMethods("Keys", [] { return PortMethods{1, {}}; });
    RegisterPortMethods("Shell", [] { return PortMethods{2, {}}; });
    EXPECT_EQ(DescribeInWorldMethodsAtStandIn(),
              "In-world methods at their stand-in: 2 of 4 in 1 ports: Tips.Find, Tips.Place");
    EXPECT_EQ(DescribeMethodsAtStandIn(), "Methods at their stand-in: 0 of 2 in 0 ports:");
    RegisterInWorldPortMethods("Tips", [] { return PortMethods{3, {}}; });
    EXPECT_TRUE(ListInWorldMethodsAtStandIn().empty());
    ClearPortRegistry();
    EXPECT_EQ(DescribeInWorldMethodsAtStandIn(), "In-world methods at their stand-in: 0 of 0 in 0 ports:");
}

// An owner's methods read from its class: one it declares again answers from the owner (also when
// a base between declares it), one it leaves falls to the port's default body.
struct ShapePort {
    virtual ~ShapePort() = default;
    virtual int Make() { return 0; }
    virtual void Drop() {}
    virtual void Flush() {}
};
struct ShapeBase : ShapePort {
    void Flush() override {}
};
struct ShapeOwner final : ShapeBase {
    int Make() override { return 1; }
};
struct ShapeTest final : ShapePort {};

PortMethods ShapeMethods(const ShapePort& installed)
{
    return MethodsByInstalled(WhichIsInstalled<ShapeOwner>(installed),
                              {
                                  QORIN_PORT_METHOD(ShapeOwner, ShapePort, Make),
                                  QORIN_PORT_METHOD(ShapeOwner, ShapePort, Drop),
                                  QORIN_PORT_METHOD(ShapeOwner, ShapePort, Flush),
                              });
}

TEST(PortOverridesTest, TheOwnerLeavesOnlyWhatItDoesNotDeclareAgain)
{
    const ShapePort standIn;
    const ShapeOwner owner;
    const ShapeTest other;
    EXPECT_EQ(ShapeMethods(standIn).standIn, (std::vector<std::string>{"Make", "Drop", "Flush"}));
    EXPECT_EQ(ShapeMethods(owner).standIn, (std::vector<std::string>{"Drop"}));
    EXPECT_TRUE(ShapeMethods(other).standIn.empty());
    EXPECT_EQ(ShapeMethods(owner).total, 3u);

    // A default body that does the work is never a stand-in, with nothing installed either.
    const PortMethods counted = MethodsByInstalled(
        PortInstalled::Missing, {QORIN_PORT_DEFAULT_ANSWERS(Make), QORIN_PORT_METHOD(ShapeOwner, ShapePort, Drop)});
    EXPECT_EQ(counted.standIn, (std::vector<std::string>{"Drop"}));
    EXPECT_EQ(counted.total, 2u);
}

} // namespace
