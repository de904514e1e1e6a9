/*
 * Checks how action messages find an action object through an entity, what they write to an
 * archive, and how an action behaves when its owner is unknown. A message is applied to an entity,
 * asks the entity's action registry component for the action with its id, and acts on what it
 * finds. The fakes supply that registry, an action that records how it was finished, and a message
 * target that holds an entity. Messages, targets, actions and components are reference counted, so
 * the tests release what they create.
 */
#include "engine/shared/cell/action/EntityActionMessages.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace action_test {

// Keeps the reason of every finish, so a test sees both how often the action was finished and with
// what value.
class RecordingAction final : public EntityActionObject {
public:
    explicit RecordingAction(InstanceID id) : EntityActionObject(id) {}
    void FinishStep(std::uint32_t reason) override { finished.push_back(reason); }
    std::vector<std::uint32_t> finished;
};

// Knows at most one action, set by the test through a plain pointer that holds no reference.
class Registry final : public EntityComponentBase, public ActionObjectRegistry {
public:
    std::uint32_t GetComponentType() override { return kComponentActionRegistry; }
    const GUID* GetClassID() override { return nullptr; }
    void Serialize(Archive&) override {}
    EntityActionObject* FindAction(InstanceID, InstanceID actionID) override
    {
        // The first id is ignored and only the action id counts, so an empty registry and a wrong
        // id both give null.
        return object != nullptr && object->GetActionID() == actionID ? object : nullptr;
    }
    bool RegisterAction(EntityActionObject*) override { return true; }
    void UnregisterAction(EntityActionObject* o) override { unregistered.push_back(o); }
    EntityActionObject* object = nullptr;
    std::vector<EntityActionObject*> unregistered;
};

class Target final : public MessageTarget, public EntityMessageHolder {
public:
    explicit Target(WorldEntity* entity) : MessageTarget(1), m_entity(entity) {}
    WorldEntity* GetHeldEntity() override { return m_entity; }

private:
    // The private destructor rules out a target on the stack: it is made with new and given up
    // through Release.
    ~Target() override = default;
    WorldEntity* m_entity;
};

TEST(EntityActionMessages, ANotifyWithoutActionRegistryFails)
{
    WorldEntity entity;
    auto* target = new Target(&entity);
    auto* message = new ActionMessage38(5);
    EXPECT_EQ(message->Execute(target), E_FAIL);
    // The second way to fail: this target holds no entity at all, whereas the first one holds an
    // entity that has no registry.
    auto* plain = new MessageTarget(2);
    EXPECT_EQ(message->Execute(plain), E_FAIL);
    plain->Release();
    message->Release();
    target->Release();
}

TEST(EntityActionMessages, EveryClassRefusesCompactArchivesAndKeepsItsIdOtherwise)
{
    RegisterEntityActionMessages();
    for (const std::uint32_t type : {0x38u, 0xE2u, 0x7Du, 0x47u}) {
        NetMessage* message = nullptr;
        ASSERT_EQ(MessageFactory::Instance().Create(type, BufferSlice(), 0, &message), MessageFactory::kCreated);
        MemoryArchive out;
        out.InitForWrite(BufferSlice());
        // With the compact flag set, writing must end in an error for each of the four types.
        out.SetFlags(Archive::kFlagCompact);
        message->Serialize(out);
        EXPECT_EQ(out.GetError(), kMsgDecodeFailed) << type;
        message->Release();
    }
    auto* notify = new ActionMessage38(0x0000000500000007ull);
    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    notify->Serialize(out);
    const BufferSlice written = out.GetWrittenSlice();
    // A zero byte comes first, then the 64-bit id with its lowest byte first: the low half 7 as 7,
    // 0, 0, 0 and the high half 5 as 5, 0, 0, 0.
    EXPECT_EQ(std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength()),
              (std::vector<std::uint8_t>{0x00, 7, 0, 0, 0, 5, 0, 0, 0}));
    notify->Release();
}

TEST(EntityActionMessages, AFinishUnregistersAndFinishesTheFoundAction)
{
    WorldEntity entity;
    auto* registry = new Registry();
    entity.AttachComponent(registry);
    // The entity holds its own reference once the component is attached, so the test can drop its
    // own and still use the pointer until the components are detached.
    registry->Release();
    auto* action = new RecordingAction(9);
    registry->object = action;
    auto* finish = new ActionMessage7D(9);
    EXPECT_TRUE(finish->Apply(&entity, 0, 0));
    EXPECT_EQ(action->finished, std::vector<std::uint32_t>{1});
    // Id 10 matches nothing, so the action with id 9 must not be finished again.
    auto* other = new ActionMessage7D(10);
    EXPECT_TRUE(other->Apply(&entity, 0, 0)) << "true whenever the registry exists";
    EXPECT_EQ(action->finished.size(), 1u);
    other->Release();
    finish->Release();
    action->Release();
    entity.DetachAllComponents();
}

TEST(EntityActionMessages, AScriptObjectsNotifyAndFinishCarryItsActionId)
{
    WorldEntity entity;
    auto* registry = new Registry();
    entity.AttachComponent(registry);
    registry->Release();
    auto* action = new RecordingAction(0x0000000300000009ull);
    registry->object = action;
    // The notify message runs first and must leave the list empty; the finish message then adds
    // the single reason 1. The id has a non-zero high half, so cutting it to 32 bits would fail
    // the test.
    for (NetMessage* (*make)(InstanceID) : {&MakeNotifyMessage, &MakeFinishMessage}) {
        auto* message = static_cast<EntityActionMessage*>(make(0x0000000300000009ull));
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->GetActionID(), 0x0000000300000009ull);
        EXPECT_TRUE(message->Apply(&entity, 0, 0));
        EXPECT_EQ(message->GetTypeId(), make == &MakeNotifyMessage ? 0x38u : 0x7Du);
        message->Release();
    }
    EXPECT_EQ(action->finished, std::vector<std::uint32_t>{1}) << "only the finish message finishes the action";
    action->Release();
    entity.DetachAllComponents();
}

TEST(EntityActionMessages, DispatchingToAnUnknownEntityOnlyReleasesTheMessage)
{
    auto* message = new ActionMessage38(1);
    // The extra reference keeps the message alive past the dispatch. The count goes from 2 to 1
    // there, and the Release below brings it to 0.
    message->AddRef();
    DispatchActionMessage(message, 0x0100000012345678ull, 0x0100000000000001ull);
    EXPECT_EQ(message->Release(), 0u) << "the dispatch dropped its reference";
}

TEST(EntityActionMessages, StartingWithoutOwnerMarksFailure)
{
    auto* action = new RecordingAction(3);
    action->SetEntities(0x0100000000000002ull, 0x0100000000000003ull);
    action->Start();
    // The mask leaves other state bits out of the comparison, but both of these must be set: a
    // failed start still counts as started.
    EXPECT_EQ(action->GetState() & (EntityActionObject::kStateStarted | EntityActionObject::kStateFailed),
              EntityActionObject::kStateStarted | EntityActionObject::kStateFailed);
    // Finishing still reaches FinishStep with its reason after a failed start.
    action->Finish(1);
    EXPECT_EQ(action->finished, std::vector<std::uint32_t>{1});

    MemoryArchive out;
    out.InitForWrite(BufferSlice());
    action->SerializeAction(out);
    EXPECT_EQ(out.GetWrittenSlice().GetLength(), 28u);
    action->Release();
}

} // namespace action_test
