// A stand-in interpreter and message sink for the game component: calls open on blocks of
// their own with counted call ids, scripts answer by id from a table, and every message the
// component sends is kept for the test to look at or deliver.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"

namespace game_component_test {

struct SentMessage {
    NetMessage* message;
    MessageSendOptions options;
};

struct ScriptCall {
    std::uint32_t scriptId;
    std::vector<InterpValue> arguments; // slot 0 first, the own handle last
    ScriptCallOrigin origin;
};

struct Resume {
    ScriptCallOrigin origin;
    std::uint32_t native;
    std::int32_t value;
    bool withPackage;
};

// The recipient of a message: an endpoint holding one entity.
class EntityTarget final : public MessageTarget, public EntityMessageHolder {
public:
    explicit EntityTarget(WorldEntity* entity) : MessageTarget(entity != nullptr ? entity->instanceID : 0), m_entity(entity) {}
    WorldEntity* GetHeldEntity() override { return m_entity; }

private:
    ~EntityTarget() override = default;
    WorldEntity* m_entity;
};

class GameComponentFixture : public ::testing::Test {
public:
    static GameComponentFixture* current;

    GameComponentFixture();
    ~GameComponentFixture() override;

    // A constructed entity with a game component (runtime made unless withRuntime is false).
    WorldEntity* MakeEntity(InstanceID id, bool withRuntime = true);
    GameComponent* Component(WorldEntity* entity) { return FindGameComponent(entity); }
    // Opens a call on the entity's runtime, as a native's caller would (left open).
    InterpCallContext* OpenCall(WorldEntity* entity);
    // Executes every kept message against the entity's endpoint (in sending order, new ones
    // included); returns the results.
    std::vector<HRESULT> DeliverAll(WorldEntity* entity);
    void ClearSent();

    std::map<std::uint32_t, RunStatus> statusById; // scripts answer Finished unless listed
    std::function<void(const ScriptCall&)> duringCall;
    std::vector<ScriptCall> calls;
    std::vector<RunStatus> closes;
    std::vector<SentMessage> sent;
    std::vector<Resume> resumes;
    std::map<std::uint32_t, InterpCallContext*> suspended; // by the origin's first word
    RunStatus continueStatus = RunStatus::Finished;
    double now = 100.0;

private:
    std::vector<std::unique_ptr<WorldEntity>> m_entities;
    std::vector<std::unique_ptr<InterpStackBlock>> m_blocks;
    std::vector<std::unique_ptr<InterpCallContext>> m_contexts;
    std::uint32_t m_nextCall = 1;
    ScriptCallBackend m_savedBackend;

    static InterpCallContext* Open(InterpRuntime* runtime);
    static RunStatus CallById(InterpCallContext* context, ScriptCallId id);
    static void Close(RunStatus status, InterpCallContext* context);
};

} // namespace game_component_test
