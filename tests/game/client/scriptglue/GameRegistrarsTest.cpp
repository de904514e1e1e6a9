/*
 * Asks the service registry for the game's native binding registrar and value type provider by
 * class id, as an interpreter would, and checks the COM-style rules on them: reference counts,
 * interface lookup and the refusals of CreateInstance. The fixture registers both factories before
 * a test and empties the shared registries after it, so no test sees another's state. The last
 * test starts the type registry from the provider and shows that releasing the provider empties
 * it. Each test gives back the references it took.
 */
#include <gtest/gtest.h>

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "game/client/scriptglue/GameModuleFactory.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"

namespace {

// {01234567-89AB-CDEF-0123-456789ABCDEF}: answered by nothing here.
constexpr IID kUnknownIid = MakeGuid(0x01234567, 0x89AB, 0xCDEF, 0x0123, 0x456789ABCDEFull);

class GameRegistrars : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, as it would otherwise drop the two factories registered below.
        ServiceRegistry::ResetForTesting();
        RegisterGameNativeRegistryFactory();
        RegisterGameValueTypeProviderFactory();
    }
    void TearDown() override
    {
        ServiceRegistry::ResetForTesting();
        TypeRegistry::Shutdown();
    }

    // Returns an owned reference that the test must Release. EXPECT is used because a GoogleTest
    // ASSERT needs a function returning void; callers check the result for null instead.
    static IClassFactory* Factory(REFCLSID classId)
    {
        void* out = nullptr;
        EXPECT_EQ(S_OK, ServiceRegistry::Get()->LookupInterface(classId, IID_ClassFactory, &out));
        return static_cast<IClassFactory*>(out);
    }
};

TEST_F(GameRegistrars, theInterpreterCreatesBothRegistrarsByClassId)
{
    void* natives = nullptr;
    ASSERT_EQ(S_OK, ServiceRegistry::Get()->CreateInstance(CLSID_NativeBindingRegistrar, IID_NativeBindingRegistrar,
                                                           nullptr, &natives));
    void* types = nullptr;
    ASSERT_EQ(S_OK,
              ServiceRegistry::Get()->CreateInstance(CLSID_ValueTypeRegistrar, IID_ValueTypeRegistrar, nullptr, &types));
    auto* registrar = static_cast<NativeBindingRegistrar*>(natives);
    auto* provider = static_cast<ValueTypeRegistrar*>(types);

    EXPECT_EQ(4078u, provider->GetHighestTypeId());
    // The creation left exactly one reference, the caller's.
    EXPECT_EQ(2u, registrar->AddRef());
    EXPECT_EQ(1u, registrar->Release());
    // The count falls to 0 here, so the registrar must not be used past this line.
    EXPECT_EQ(0u, registrar->Release());
    EXPECT_EQ(2u, provider->AddRef());
    EXPECT_EQ(1u, provider->Release());
    EXPECT_EQ(0u, provider->Release());
}

TEST_F(GameRegistrars, everyObjectAnswersItsOwnAndTheBaseInterfaceOnly)
{
    auto* nativeFactory = Factory(CLSID_NativeBindingRegistrar);
    auto* typeFactory = Factory(CLSID_ValueTypeRegistrar);
    ASSERT_NE(nullptr, nativeFactory);
    ASSERT_NE(nullptr, typeFactory);

    void* registrar = nullptr;
    // Asked for as IID_Base, the void pointers may be cast back to IUnknown below.
    ASSERT_EQ(S_OK, nativeFactory->CreateInstance(nullptr, IID_Base, &registrar));
    void* provider = nullptr;
    ASSERT_EQ(S_OK, typeFactory->CreateInstance(nullptr, IID_Base, &provider));

    struct Case {
        IUnknown* object;
        IID own;
    };
    const Case cases[] = {{nativeFactory, IID_ClassFactory},
                          {typeFactory, IID_ClassFactory},
                          {static_cast<IUnknown*>(registrar), IID_NativeBindingRegistrar},
                          {static_cast<IUnknown*>(provider), IID_ValueTypeRegistrar}};
    for (const Case& c : cases) {
        for (const IID& iid : {c.own, IID_Base}) {
            void* out = nullptr;
            EXPECT_EQ(S_OK, c.object->QueryInterface(iid, &out));
            EXPECT_NE(nullptr, out);
            // An answered query adds a reference; dropping it at once keeps the count level for
            // the next query.
            c.object->Release();
        }
        // Starts non-null, so the null check below shows that a refused query clears the pointer.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(E_NOINTERFACE, c.object->QueryInterface(kUnknownIid, &out));
        EXPECT_EQ(nullptr, out);
    }
    static_cast<IUnknown*>(registrar)->Release();
    static_cast<IUnknown*>(provider)->Release();
    nativeFactory->Release();
    typeFactory->Release();
}

TEST_F(GameRegistrars, createInstanceRefusesAggregationANullOutAndAnUnknownInterface)
{
    auto* factory = Factory(CLSID_NativeBindingRegistrar);
    ASSERT_NE(nullptr, factory);
    void* out = nullptr;
    // The factory itself serves as the outer object: it only has to be non-null for aggregation to
    // be refused.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(factory, IID_Base, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_Base, nullptr));
    // The module made for an interface it does not answer is gone again (the leak checker sees it).
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, kUnknownIid, &out));
    EXPECT_EQ(nullptr, out);
    factory->Release();
}

TEST_F(GameRegistrars, releasingTheValueTypeProviderFreesEveryDescriptor)
{
    void* types = nullptr;
    ASSERT_EQ(S_OK,
              ServiceRegistry::Get()->CreateInstance(CLSID_ValueTypeRegistrar, IID_ValueTypeRegistrar, nullptr, &types));
    auto* provider = static_cast<ValueTypeRegistrar*>(types);
    TypeRegistry::Initialize(*provider);
    // One more than the highest id: ids 0 to 4078 need 4079 slots.
    EXPECT_EQ(4079u, TypeRegistry::GetLength());
    ValueTypeDescriptor d;
    d.typeId = 4078;
    ASSERT_TRUE(TypeRegistry::Register(d));

    // This Release alone empties the registry, ahead of the Shutdown in TearDown, so a descriptor
    // pointer taken from it earlier is dead from here on.
    provider->Release();
    EXPECT_EQ(nullptr, TypeRegistry::Get(4078));
    EXPECT_EQ(0u, TypeRegistry::GetCount());
}

} // namespace
