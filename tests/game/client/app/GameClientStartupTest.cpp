/*
 * Tests that the client application object is made through a class factory held in the service
 * registry. The fixture registers the factory in a freshly reset registry, and the tests reach it
 * through CreateClientFromRegistry() or look it up by hand with Factory(). Both ways hand out
 * counted references, so a test releases what it got, and the result of Release() together with
 * Client::Get() shows whether an object is left over.
 */
#include "game/client/app/GameClientStartup.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "game/client/app/gmClient.h"
#include "shell/client/ClientProcess.h"
#include "core/console/Console.h"
#include "support/TempHome.h"

class ClientFactoryTest : public ::testing::Test {
protected:
    ClientFactoryTest()
    {
        ServiceRegistry::ResetForTesting();
        RegisterClientClassFactory();
    }
    ~ClientFactoryTest() override
    {
        ServiceRegistry::ResetForTesting();
        Console::ResetForTesting();
    }

    // The lookup hands the caller a reference, so a test that calls this has to release the
    // factory itself.
    IClassFactory* Factory()
    {
        void* out = nullptr;
        EXPECT_EQ(ServiceRegistry::Get()->LookupInterface(CLSID_Client, IID_ClassFactory, &out), S_OK);
        return static_cast<IClassFactory*>(out);
    }

    testsupport::TempHome m_home;
};

TEST_F(ClientFactoryTest, theFactoryShouldMakeTheApplicationObject)
{
    Client* client = CreateClientFromRegistry();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(Client::Get(), client);
    EXPECT_NE(dynamic_cast<gmClient*>(client), nullptr);
    EXPECT_EQ(client->Release(), 0u);
    EXPECT_EQ(Client::Get(), nullptr);
}

TEST_F(ClientFactoryTest, theFactoryShouldRefuseAggregationAndANullOutAndLeaveNoObject)
{
    IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    // The non-null start value makes the null check below prove that the refused call itself
    // clears out.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->CreateInstance(factory, IID_Base, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_Base, nullptr), E_POINTER);
    EXPECT_EQ(Client::Get(), nullptr);
    // An interface the object does not answer: the new object is gone again.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(Client::Get(), nullptr);
    factory->Release();
}

TEST_F(ClientFactoryTest, queryInterfaceShouldAnswerOnlyTheBaseId)
{
    Client* client = CreateClientFromRegistry();
    ASSERT_NE(client, nullptr);
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(client->QueryInterface(IID_ClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(client->QueryInterface(IID_Base, &out), S_OK);
    EXPECT_EQ(out, static_cast<IUnknown*>(client));
    // The successful query added a second reference to the same object, so the first release
    // leaves 1 and the second leaves 0.
    EXPECT_EQ(client->Release(), 1u);
    EXPECT_EQ(client->Release(), 0u);
}

TEST_F(ClientFactoryTest, aSecondRegistrationShouldKeepTheFirstFactory)
{
    IClassFactory* first = Factory();
    RegisterClientClassFactory();
    IClassFactory* second = Factory();
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();
}
