// What the game UI's account gates ask of the game UI manager's client state: whether it exists
// and is active, and the account's bitfield property 469 (0 when absent). Its owner (the game
// UI start-up, which makes the client state) installs it; without it the gates read as no
// client state.
#pragma once

#include <cstdint>

class PropertyCollection;

// The account as the client state sees it.
class HostAccountView {
public:
    virtual ~HostAccountView() = default;
    virtual std::uint32_t GetAccountFlags469() const = 0;
};

class LocalPlayerFacts : public HostAccountView {
public:
    virtual bool HasClientState() const = 0;
    virtual bool IsClientStateActive() const = 0;
    // The client state's property collection; null without a client state.
    virtual PropertyCollection* GetClientStateProperties() const { return nullptr; }
};
void SetLocalPlayerFacts(const LocalPlayerFacts* facts);
const LocalPlayerFacts* GetLocalPlayerFacts();

// The client state's account view while the client state exists and is active, else null.
const HostAccountView* GetHostAccountView();

// True when the client state exists and its account flags 469 are non-zero.
bool HostHasAccountFlags(const void* panel = nullptr);
// Game script 0x01B80038, else as HostHasAccountFlags.
bool IsHostFeatureOpen(const void* panel = nullptr);
// With a local player: a kind-2 id with flag 1 and bool 0x1000195C false. Without one: an
// active client state with non-zero account flags 469.
bool LocalPlayerGate195C();
// Whether the chat's time stamps carry the game clock too: a local player whose id is a kind-2 id
// with flag 1 and whose bool 0x1000195C is false (never without a local player).
bool UseGameClockTimestamps();
