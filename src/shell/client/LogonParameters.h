// LogonParameters: what one logon attempt hands the network layer, gathered from the command
// line and the network console variables. Built for one attempt and destroyed after the
// network layer has taken what it needs; it owns one reference of every object it holds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "shell/client/ClientNeighbours.h"

// The protocol plug-in's observers of the raw traffic.
using WireDataObserver = void (*)(const void* data, std::uint32_t length);

struct LogonParameters {
    LogonParameters() = default;
    ~LogonParameters();
    LogonParameters(const LogonParameters&) = delete;
    LogonParameters& operator=(const LogonParameters&) = delete;

    // Takes a new reference of object.
    void AddInterface(IUnknown* object);
    // Replaces the network object (a reference the caller hands over).
    void SetNetworkObject(INetworkObject* object);

    WireDataObserver wireReceived = nullptr;
    WireDataObserver wireSent = nullptr;
    std::uint32_t reserved[3] = {0, 0, 0};
    std::vector<IUnknown*> interfaces;
    std::array<std::uint8_t, 16> identifier{};
    RefString versionText;
    RefString bindInterface;
    std::uint32_t localPort = 0;
    bool computeUniquePort = true;
    bool copiedFlag = false;
    RefString host;
    std::uint32_t serverPort = 0;
    INetworkObject* networkObject = nullptr;
    BufferSlice slice;
    std::int32_t bandwidth = 0xFFFF;
};
