// A world for the entity message tests: a factory whose entities carry a real property source
// (type 24), an installed dispatcher with a clock of its own, and delivery targets that stand
// for an entity or a landblock.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/BlockPropertyObjects.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "net/message/MessageDispatcher.h"
#include "net/message/MessageFactory.h"

namespace entitymsgtest {

using MessageBytes = std::vector<std::uint8_t>;

// Stands for an entity (by its InstanceID) and, when given one, a landblock's properties.
class HolderTarget final : public MessageTarget, public EntityMessageHolder, public BlockPropertyHolder {
public:
    explicit HolderTarget(MessageAddressValue address) : MessageTarget(address) {}
    WorldEntity* GetHeldEntity() override { return entity; }
    BlockInstanceProperties* GetBlockInstanceProperties() override { return block; }
    // Both pointers start null, so the target answers null until a test fills them in. Neither is
    // owned: the defaulted destructor leaves them alone, so the entity and the block must outlive
    // any message delivered here.
    WorldEntity* entity = nullptr;
    BlockInstanceProperties* block = nullptr;

private:
    // Private, so a target cannot sit on the stack or be deleted directly; it has to go away
    // through Release.
    ~HolderTarget() override = default;
};

// A target that holds nothing of the kind.
class BareTarget final : public MessageTarget {
public:
    explicit BareTarget(MessageAddressValue address) : MessageTarget(address) {}

private:
    ~BareTarget() override = default;
};

// Each test runs between SetUp, which builds the entity globals, the factory and the dispatcher,
// and TearDown, which takes them apart. Tests make entities with Make, put addresses on the
// dispatcher with Target, and read results back with IntOf.
class EntityMessageWorld : public ::testing::Test {
protected:
    static constexpr DID kDesc = 0x47000001;

    void SetUp() override
    {
        entitytest::ResetEntityGlobals();
        RegisterEntityCreationInfoClass();
        EntityDesc desc(0, 0x1F000001);
        desc.SetDID(kDesc);
        world.PutDesc(desc);
        // Source kind 4 routes a property to the component of type 24. The factory below builds a
        // real EntityPropertySource for that type, so reads and writes of these three ids end in
        // real storage.
        for (PropertyID id : {proptest::kCount, proptest::kHealth, proptest::kName})
            MasterProperty::Get()->FindDefinition(id)->sourceKind = 4;
        factory = new entitytest::FakeFactory();
        factory->types = {17, 24};
        // Type 17 is listed in types too, but this callback answers null for it; 24 is the one
        // type it builds.
        factory->makeComponent = [](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            return type == 24 ? new EntityPropertySource() : nullptr;
        };
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        MessageFactory::Instance().ResetForTesting();
        RegisterEntityRequestMessages();
        dispatcher = new MessageDispatcher();
        dispatcher->SetClock(nullptr);
        SetMessageSink(dispatcher);
    }
    void TearDown() override
    {
        // The sink is cleared before the dispatcher is released, so the global does not keep
        // pointing at an object that may be gone.
        SetMessageSink(nullptr);
        dispatcher->Release();
        for (MessageTarget* target : targets)
            target->Release();
        // SetUp does not set this sink by name. Clearing it keeps one installed during a test from
        // reaching the next.
        SetEntityPropertyMessageSink(nullptr);
        MessageFactory::Instance().ResetForTesting();
        // Entities go while the factory is still held, and the fixture's own reference to the
        // factory is dropped after that.
        factory->DestroyAll(1);
        factory->Release();
        entitytest::ResetEntityGlobals();
    }
    // The number fills the low byte of the id: 5 gives 0x0300000000000005. Use a different number
    // for each entity of a test. A failed construction is recorded but does not stop the test,
    // because ASSERT macros need a function returning void.
    WorldEntity* Make(std::uint8_t n)
    {
        WorldEntity* entity = nullptr;
        EXPECT_EQ(factory->Construct(entitytest::MakeRequest(kDesc, 0x0300000000000000ull | n, 3), nullptr, &entity, 1),
                  S_OK);
        return entity;
    }
    // The reference from new is kept in targets and released by TearDown, so a test must not
    // release the returned pointer itself.
    HolderTarget* Target(MessageAddressValue address, WorldEntity* entity = nullptr)
    {
        auto* target = new HolderTarget(address);
        target->entity = entity;
        dispatcher->RegisterTarget(target);
        targets.push_back(target);
        return target;
    }
    // Answers -1 when the property is missing and also when its value is not an int, so a stored
    // -1 cannot be told from either.
    static std::int32_t IntOf(WorldEntity* e, PropertyID id)
    {
        PropertyValue v;
        std::int32_t i = -1;
        if (EntityProperties::Inq(e, id, v)) v.GetInt(i);
        return i;
    }

    entitytest::EntityTestWorld world;
    entitytest::FakeFactory* factory = nullptr;
    MessageDispatcher* dispatcher = nullptr;
    std::vector<MessageTarget*> targets;
};

// The message's stored form (header included) and whether writing failed.
inline MessageBytes WriteMessage(NetMessage& message, std::uint32_t flags = 0, bool* failed = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    archive.SetFlags(flags);
    message.Serialize(archive);
    // Reported on request only; the bytes written up to a failure are returned in either case.
    if (failed != nullptr) *failed = archive.IsInError();
    const BufferSlice slice = archive.GetWrittenSlice();
    // Copies the bytes out, because the archive ends with this function.
    return MessageBytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Reads into the message; the archive's error (0 when none) and the bytes left.
inline HRESULT ReadMessage(NetMessage& message, const MessageBytes& bytes, std::uint32_t flags = 0, std::uint32_t* left = nullptr)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    archive.SetFlags(flags);
    message.Serialize(archive);
    // Taken after reading whether or not it failed, so a test can see that a message stopped short
    // of the end of its input.
    if (left != nullptr) *left = archive.GetBytesLeft();
    return archive.IsInError() ? archive.GetError() : S_OK;
}

} // namespace entitymsgtest
