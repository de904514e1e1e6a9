// The client's factory service: registered once, found by the lookups, and constructing
// entities only once a component creator is installed.
#include "engine/client/entity/ClientWorldEntityFactory.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;

HRESULT CreateEndpointOnly(EntityConstructionRequest& request, std::int32_t)
{
    auto* endpoint = new FakeComponent(kComponentMessageEndpoint);
    endpoint->endpoint = true;
    request.entity->AttachComponent(endpoint);
    endpoint->Release();
    return S_OK;
}

TEST(ClientWorldEntityFactory, isTheFactoryServiceAndNeedsAComponentCreator)
{
    ResetEntityGlobals();
    EntityTestWorld world;
    ASSERT_TRUE(RegisterClientEntityFactory());
    IUnknown* first = nullptr;
    ASSERT_EQ(ServiceRegistry::Get()->Lookup(WorldEntityFactory::ClassId, &first), S_OK);
    ASSERT_TRUE(RegisterClientEntityFactory());
    IUnknown* second = nullptr;
    ServiceRegistry::Get()->Lookup(WorldEntityFactory::ClassId, &second);
    EXPECT_EQ(first, second);
    auto* factory = dynamic_cast<WorldEntityFactory*>(first);
    ASSERT_NE(factory, nullptr);

    WorldEntity* entity = nullptr;
    SetEntityComponentCreator(nullptr);
    EXPECT_EQ(factory->Construct(MakeRequest(0x47000001, 0x0300000000000001ull), nullptr, &entity, 1), E_NOTIMPL);
    SetEntityComponentCreator(&CreateEndpointOnly);
    ASSERT_EQ(factory->Construct(MakeRequest(0x47000001, 0x0300000000000001ull), nullptr, &entity, 1), S_OK);
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000001ull), entity);
    DestroyAllClientEntities();
    EXPECT_EQ(GetEntityByInstanceID(0x0300000000000001ull), nullptr);
    SetEntityComponentCreator(nullptr);
    first->Release();
    second->Release();
    ResetEntityGlobals();
}

} // namespace
