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

bool g_logged = false;

} // namespace

void RegisterPort(std::string_view name, PortProbe probe)
{
    if (name.empty() || probe == nullptr) return;
    std::vector<RegisteredPort>& ports = Registered();
    const auto at = std::lower_bound(ports.begin(), ports.end(), name,
                                     [](const RegisteredPort& port, std::string_view key) { return port.name < key; });
    if (at != ports.end() && at->name == name) {
        at->probe = probe;
        return;
    }
    ports.insert(at, RegisteredPort{std::string(name), probe});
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

void LogPortsAtStandInOnce()
{
    if (g_logged) return;
    g_logged = true;
    const std::string text = DescribePortsAtStandIn();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s\n", text.c_str());
}

void ClearPortRegistry()
{
    Registered().clear();
    g_logged = false;
}
