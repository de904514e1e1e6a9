// The program's receiver of game callback requests: the receiving object's game script decides
// through its script function 0x005B0001, given the run parameters, the call properties, the
// object and the package, and its answer goes back to the waiting node instance. An object
// without a script host, or a call that does not finish, cancels the request.
#pragma once

#include <cstdint>

#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"

class WorldEntity;

// Runs the entity's game script for the request; true with the script's run parameters and
// result when the call finished (a call left waiting is closed and answers no result). False
// (nothing changed) for no entity, no script host, or a call that failed.
bool RunGameCallbackScript(const WorldEntity* entity, const GameCallbackRequest& request, ScriptRunParams& params,
                           PropertyValue& result);

class GameCallbackReceiver final : public GameCallbackRequestSink {
public:
    // The receiving object answers at once: the instance hears the answer before this returns.
    bool Post(const GameCallbackRequest& request) override;
    // Answers come before Post returns, so nothing is outstanding here.
    void Withdraw(GameCallbackNodeInstance& instance, InstanceID receiver) override;

    std::uint32_t asked = 0;
    std::uint32_t answered = 0;
};

// Installs the program's receiver as the node's request sink; the second puts none back.
void InstallGameCallbackReceiver();
void UninstallGameCallbackReceiver();
// The program's receiver (its counts for the log).
const GameCallbackReceiver& GetGameCallbackReceiver();
