// The narrow interfaces (ports) through which the game UI and the plug-in layer reach the rest of
// the client each answer from a stand-in until the program installs their owner. Each family
// registers its ports here with a probe that says which of the two is installed at the moment it
// is asked, so a run (and a test) can list what is not joined yet. A port may also say method
// by method which of its methods still answer from a stand-in body, so an owner that leaves some
// methods to the interface's defaults shows. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class PortState : std::uint8_t {
    StandIn, // nothing but the stand-in answers
    Partly,  // a default that reaches the game for some questions and answers others from a stand-in
    Real,    // the owner is installed, or the port's own default is the owner
};

using PortProbe = PortState (*)();

// A second registration of one name replaces the first (a family re-registered after a reset).
void RegisterPort(std::string_view name, PortProbe probe);

struct PortStatus {
    std::string name;
    PortState state = PortState::StandIn;
};

// Every registered port with the state its probe answers now, by name.
std::vector<PortStatus> ListPorts();
// The names of the ports at their stand-in, wholly or partly, by name.
std::vector<std::string> ListPortsAtStandIn();
// "Ports at their stand-in: N: a, b, c"
std::string DescribePortsAtStandIn();

// What a port answers method by method: how many methods it has and the names of those that
// answer from a stand-in body with what is installed now.
struct PortMethods {
    std::uint32_t total = 0;
    std::vector<std::string> standIn;
};
using PortMethodsProbe = PortMethods (*)();
// The port's state from its methods: none at the stand-in, all of them, or some.
inline PortState StateOfMethods(const PortMethods& methods)
{
    if (methods.standIn.empty()) return PortState::Real;
    return methods.standIn.size() == methods.total ? PortState::StandIn : PortState::Partly;
}

// A second registration of one port replaces the first.
void RegisterPortMethods(std::string_view port, PortMethodsProbe probe);
// "Port.Method" for every method at its stand-in, by port, then in the probe's order.
std::vector<std::string> ListMethodsAtStandIn();
// "Methods at their stand-in: N of M in K ports: A.x, A.y, B.z" (M counts the methods of every
// port that registered its methods, K the ports with at least one at its stand-in).
std::string DescribeMethodsAtStandIn();

// Writes both texts to the log once per process; later calls do nothing.
void LogPortsAtStandInOnce();

// Ports whose owner exists only once the player is in the world (made by the in-game root and
// its panels): kept apart from the start-up list, which they would always join, and said once
// when the in-game root is made. A second registration of one name replaces the first.
void RegisterInWorldPort(std::string_view name, PortProbe probe);
// The in-world ports at their stand-in, wholly or partly, by name.
std::vector<std::string> ListInWorldPortsAtStandIn();
// "In-world ports at their stand-in: N of M: a, b"
std::string DescribeInWorldPortsAtStandIn();
// The in-world ports' methods, kept apart as their ports are. A second registration of one port
// replaces the first.
void RegisterInWorldPortMethods(std::string_view port, PortMethodsProbe probe);
// "Port.Method" for every in-world method at its stand-in, by port, then in the probe's order.
std::vector<std::string> ListInWorldMethodsAtStandIn();
// "In-world methods at their stand-in: N of M in K ports: A.x, B.y"
std::string DescribeInWorldMethodsAtStandIn();
// Writes both in-world texts to the log once per process; later calls do nothing.
void LogInWorldPortsAtStandInOnce();

// Tests: forget every registration (and the log's once).
void ClearPortRegistry();
