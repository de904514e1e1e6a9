// What the game UI natives reach of the game UI: its mode word, which tells the name filter which
// character rules apply. A script sets it for an object (2 for an entity of the kind that
// carries the flag, unless the script says otherwise; else the word the client reports, which
// without a client mode of its own is the word as it stands) and reads it back. An object's status
// code is its entity's name colour code: the codes scripts compare it with are that rule's. The
// local player's check is the same check an object's mode word rests on. The natives' other
// operations (float and scale, handle, the local player's operation, root, registry) name no
// owner: they answer nothing and change nothing.
#pragma once

#include <cstdint>

#include "game/client/scriptnatives/GameServiceNatives.h"

class GameUiModeWordService final : public GameUiService {
public:
    std::uint32_t GetObjectStatusCode(void* entity) override;
    void FloatFlagsOp(float, bool, bool, bool, void*) override {}
    void IntScaleOp(std::int32_t, float) override {}
    void MakeHandleOp(std::int32_t, std::int32_t, std::uint32_t&) override {}
    bool LocalPlayerCheck() override;
    void LocalPlayerOp(std::int32_t, void*) override {}
    bool ObjectCheck(void* entity) override;
    std::uint32_t ReportedModeWord() override;
    std::uint32_t ModeWord() override;
    void SetModeWord(std::uint32_t word) override;
    bool RootForward(void*, void*, bool) override { return false; }
    void RegistryLookup(std::uint32_t, std::int32_t) override {}
};

// The one the program installs for the natives (start-up).
void InstallGameUiModeWordService();
