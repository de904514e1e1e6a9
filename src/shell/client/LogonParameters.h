// LogonParameters: what one logon attempt hands the network layer, gathered from the command
// line and the network console variables. Built for one attempt and destroyed after the
// network layer has taken what it needs; it owns one reference of every object it holds.
//
// It lives in namespace shell: the network layer's endpoint has its own record of the same
// name (what its Connect reads), and the two must not meet in one program under one name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "shell/client/ClientNeighbours.h"

// The protocol plug-in's observers of the raw traffic.
using WireDataObserver = void (*)(const void* data, std::uint32_t length);

namespace shell {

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

    // Sealing of the credentials, from the settings store (never built in): the server's RSA
    // public key (DER), whether a logon without it may send the credentials in clear, and
    // the most pieces one reassembled message may have (0: the network layer's default).
    BufferSlice serverPublicKey;
    bool allowUnsealedLogon = false;
    std::uint32_t maxBlobPieces = 0;
};

// Where the settings above live in the settings store (per user, then system-wide).
inline constexpr const char* kLogonSettingsKey = "Software\\Morvane\\Qorin";
inline constexpr const char* kServerPublicKeyValue = "ServerPublicKey";    // hexadecimal DER
inline constexpr const char* kAllowUnsealedLogonValue = "AllowUnsealedLogon"; // "1" or "true"
inline constexpr const char* kMaxBlobPiecesValue = "MaxBlobPieces";        // decimal

// Why the settings above could not seal a logon the network layer refused to seal: the
// setting named, what is wrong with it (missing, not hexadecimal, not a usable key) and where
// it lives.
std::string DescribeLogonKeyProblem();

} // namespace shell
