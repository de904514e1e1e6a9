#include "core/ports/PortRegistry.h"

#include <algorithm>

#include "core/log/LogSystem.h"

namespace {

struct RegisteredPort {
    std::string name;
    PortProbe probe = nullptr;
};

std::vector<RegisteredPort>& Registered()
{
    static std::vector<RegisteredPort> ports;
    return ports;
}

struct RegisteredMethods {
    std::string name;
    PortMethodsProbe probe = nullptr;
};

std::vector<RegisteredMethods>& RegisteredMethodProbes()
{
    static std::vector<RegisteredMethods> ports;
    return ports;
}

std::vector<RegisteredPort>& RegisteredInWorld()
{
    static std::vector<RegisteredPort> ports;
    return ports;
}

std::vector<RegisteredMethods>& RegisteredInWorldMethodProbes()
{
    static std::vector<RegisteredMethods> ports;
    return ports;
}

bool g_logged = false;
bool g_loggedInWorld = false;

// Keeps the entries sorted by name; a name registered again takes the new probe.
template <class Entry, class Probe> void RegisterSorted(std::vector<Entry>& entries, std::string_view name, Probe probe)
{
    if (name.empty() || probe == nullptr) return;
    const auto at = std::lower_bound(entries.begin(), entries.end(), name,
                                     [](const Entry& entry, std::string_view key) { return entry.name < key; });
    if (at != entries.end() && at->name == name) {
        at->probe = probe;
        return;
    }
    entries.insert(at, Entry{std::string(name), probe});
}

} // namespace

void RegisterPort(std::string_view name, PortProbe probe)
{
    RegisterSorted(Registered(), name, probe);
}

std::vector<PortStatus> ListPorts()
{
    std::vector<PortStatus> out;
    out.reserve(Registered().size());
    for (const RegisteredPort& port : Registered()) out.push_back(PortStatus{port.name, port.probe()});
    return out;
}

std::vector<std::string> ListPortsAtStandIn()
{
    std::vector<std::string> out;
    for (PortStatus& port : ListPorts())
        if (port.state != PortState::Real) out.push_back(std::move(port.name));
    return out;
}

std::string DescribePortsAtStandIn()
{
    const std::vector<std::string> names = ListPortsAtStandIn();
    std::string text = "Ports at their stand-in: " + std::to_string(names.size()) + ":";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? " " : ", ") + names[i];
    return text;
}

void RegisterPortMethods(std::string_view port, PortMethodsProbe probe)
{
    RegisterSorted(RegisteredMethodProbes(), port, probe);
}

namespace {

struct MethodCount {
    std::vector<std::string> names;
    std::uint64_t total = 0;
    std::size_t ports = 0;
};

MethodCount CountMethods(const std::vector<RegisteredMethods>& registered)
{
    MethodCount count;
    for (const RegisteredMethods& port : registered) {
        const PortMethods methods = port.probe();
        count.total += methods.total;
        if (!methods.standIn.empty()) ++count.ports;
        for (const std::string& method : methods.standIn) count.names.push_back(port.name + "." + method);
    }
    return count;
}

std::string DescribeMethods(const char* prefix, const MethodCount& count)
{
    std::string text = prefix + std::to_string(count.names.size()) + " of " + std::to_string(count.total) + " in " +
                       std::to_string(count.ports) + " ports:";
    for (std::size_t i = 0; i < count.names.size(); ++i) text += (i == 0 ? " " : ", ") + count.names[i];
    return text;
}

} // namespace

std::vector<std::string> ListMethodsAtStandIn()
{
    return CountMethods(RegisteredMethodProbes()).names;
}

std::string DescribeMethodsAtStandIn()
{
    return DescribeMethods("Methods at their stand-in: ", CountMethods(RegisteredMethodProbes()));
}

void LogPortsAtStandInOnce()
{
    if (g_logged) return;
    g_logged = true;
    for (const std::string& text : {DescribePortsAtStandIn(), DescribeMethodsAtStandIn()})
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s\n", text.c_str());
}

void RegisterInWorldPort(std::string_view name, PortProbe probe)
{
    RegisterSorted(RegisteredInWorld(), name, probe);
}

std::vector<std::string> ListInWorldPortsAtStandIn()
{
    std::vector<std::string> out;
    for (const RegisteredPort& port : RegisteredInWorld())
        if (port.probe() != PortState::Real) out.push_back(port.name);
    return out;
}

std::string DescribeInWorldPortsAtStandIn()
{
    const std::vector<std::string> names = ListInWorldPortsAtStandIn();
    std::string text = "In-world ports at their stand-in: " + std::to_string(names.size()) + " of " +
                       std::to_string(RegisteredInWorld().size()) + ":";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? " " : ", ") + names[i];
    return text;
}

void RegisterInWorldPortMethods(std::string_view port, PortMethodsProbe probe)
{
    RegisterSorted(RegisteredInWorldMethodProbes(), port, probe);
}

std::vector<std::string> ListInWorldMethodsAtStandIn()
{
    return CountMethods(RegisteredInWorldMethodProbes()).names;
}

std::string DescribeInWorldMethodsAtStandIn()
{
    return DescribeMethods("In-world methods at their stand-in: ", CountMethods(RegisteredInWorldMethodProbes()));
}

void LogInWorldPortsAtStandInOnce()
{
    if (g_loggedInWorld) return;
    g_loggedInWorld = true;
    for (const std::string& text : {DescribeInWorldPortsAtStandIn(), DescribeInWorldMethodsAtStandIn()})
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s\n", text.c_str());
}

void ClearPortRegistry()
{
    Registered().clear();
    RegisteredMethodProbes().clear();
    RegisteredInWorld().clear();
    RegisteredInWorldMethodProbes().clear();
    g_logged = false;
    g_loggedInWorld = false;
}
