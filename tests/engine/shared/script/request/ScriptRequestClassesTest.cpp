/*
 * Checks that the script request classes can be created by class id, survive serialization, and
 * that the return record reports through a replaceable route. FactoryOf fetches a class factory
 * from the service registry, and RoundTrip writes an object through its interface and reads a
 * second one back. Both depend on RegisterScriptRequestClasses having run, which is why the tests
 * that use them call it first. The last test needs no registration and swaps in a recording route
 * instead.
 */
#include "engine/shared/script/request/ScriptRequestClasses.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"

namespace {

// Must list as many classes as CountScriptRequestClasses reports, now seven. A class added to the
// registration but not here would go through none of the factory checks.
const CLSID kRequestClasses[] = {
    RunScriptObjectRequest::ClassId, DetectScriptRequest::ClassId,         ImpulseSelfRequest::ClassId,
    ImpulseOtherRequest::ClassId,    PersistentBlendSynchronizer::ClassId, OnceBlendSynchronizer::ClassId,
    ScriptRunLink::ClassId};

// Returns null when the class is not registered. Otherwise the caller owns the reference that
// QueryInterface added and must release it; the one from Lookup is dropped here.
IClassFactory* FactoryOf(const CLSID& id)
{
    IUnknown* found = nullptr;
    if (ServiceRegistry::Get()->Lookup(id, &found) < 0 || found == nullptr) return nullptr;
    IClassFactory* factory = nullptr;
    found->QueryInterface(IID_ClassFactory, reinterpret_cast<void**>(&factory));
    found->Release();
    return factory;
}

// Takes over the caller's reference, so the object passed in must not be released or used
// afterwards. The holder returned owns the copy that was read back.
template <class T> InterfaceHolder<ScriptStateObject> RoundTrip(T* object)
{
    InterfaceHolder<ScriptStateObject> holder;
    holder.Attach(object);
    MemoryArchive writer;
    writer.InitForWrite(BufferSlice());
    SerializeInterface(writer, holder);
    EXPECT_FALSE(writer.IsInError());
    MemoryArchive reader(writer.GetWrittenSlice());
    InterfaceHolder<ScriptStateObject> back;
    SerializeInterface(reader, back);
    EXPECT_FALSE(reader.IsInError());
    return back;
}

} // namespace

TEST(ScriptRequestClasses, everyClassIsCreatableByItsClassId)
{
    RegisterScriptRequestClasses();
    EXPECT_EQ(CountScriptRequestClasses(), 7u);
    for (const CLSID& id : kRequestClasses) {
        IClassFactory* factory = FactoryOf(id);
        ASSERT_NE(factory, nullptr);
        // Starts as a non-null dummy, so the null seen after the refused call shows that
        // CreateInstance cleared it. The factory serves as the outer object merely because it is a
        // non-null IUnknown.
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(factory->CreateInstance(factory, IID_Base, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_Base, nullptr), E_POINTER);
        // An interface the object lacks: the error, and the new object is gone.
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_ClassFactory, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
        ASSERT_EQ(factory->CreateInstance(nullptr, ScriptStateObject::InterfaceId, &out), S_OK);
        // The cast from void* is valid because this very interface was asked for in the call
        // above.
        auto* object = static_cast<ScriptStateObject*>(out);
        EXPECT_EQ(*object->GetClassID(), id);
        // The caller's reference is the only one.
        EXPECT_EQ(object->Release(), 0u);
        factory->Release();
    }
}

TEST(ScriptRequestClasses, theReturnRecordAndTheSynchronizersComeBackEqual)
{
    RegisterScriptRequestClasses();
    auto* link = new ScriptRunLink();
    link->source = 0x0300000000000042ull;
    link->key = ScriptNodeKey{5, 6};
    InterfaceHolder<ScriptStateObject> back = RoundTrip(link);
    auto* linkBack = dynamic_cast<ScriptRunLink*>(back.Get());
    ASSERT_NE(linkBack, nullptr);
    EXPECT_EQ(linkBack->source, 0x0300000000000042ull);
    EXPECT_EQ(linkBack->key.first, 5u);
    EXPECT_EQ(linkBack->key.second, 6u);
    void* iface = nullptr;
    EXPECT_EQ(linkBack->QueryInterface(ScriptRunLink::InterfaceId, &iface), S_OK);
    // Gives back the reference that QueryInterface added. The holder still keeps the object alive.
    linkBack->Release();

    auto* blend = new OnceBlendSynchronizer();
    blend->base.flags = ScriptSynchronizerFields::kValueCarried;
    blend->property = 77;
    blend->value = 0.75f;
    // Assigning to the holder lets go of the previous copy, so linkBack must not be used from here
    // on. The same holds for each later round trip.
    back = RoundTrip(blend);
    auto* blendBack = dynamic_cast<OnceBlendSynchronizer*>(back.Get());
    ASSERT_NE(blendBack, nullptr);
    EXPECT_EQ(blendBack->property, 77u);
    EXPECT_FLOAT_EQ(blendBack->value, 0.75f);

    // The fields get values that differ from each other, so a swapped or skipped one shows up: y
    // must return as 2, not 1 or 3.
    auto* impulse = new ImpulseSelfRequest();
    impulse->impulse = Vec3(1.0f, 2.0f, 3.0f);
    impulse->type = 2;
    impulse->timed = true;
    impulse->time = 12.5;
    back = RoundTrip(impulse);
    auto* impulseBack = dynamic_cast<ImpulseSelfRequest*>(back.Get());
    ASSERT_NE(impulseBack, nullptr);
    EXPECT_FLOAT_EQ(impulseBack->impulse.y, 2.0f);
    EXPECT_TRUE(impulseBack->timed);
    EXPECT_DOUBLE_EQ(impulseBack->time, 12.5);

    auto* detect = new DetectScriptRequest();
    detect->settings.useLos = true;
    detect->settings.detectBoxMax = Vec3(4.0f, 5.0f, 6.0f);
    detect->runMode = 4;
    back = RoundTrip(detect);
    auto* detectBack = dynamic_cast<DetectScriptRequest*>(back.Get());
    ASSERT_NE(detectBack, nullptr);
    EXPECT_TRUE(detectBack->settings.useLos);
    EXPECT_FLOAT_EQ(detectBack->settings.detectBoxMax.z, 6.0f);
    EXPECT_EQ(detectBack->runMode, 4u);
}

namespace {

// Keeps the two ways out apart: Deliver is just counted, while Send keeps the message types in
// call order.
struct RecordingRoute final : ScriptRunResultRoute {
    std::vector<std::uint32_t> sent;
    int delivered = 0;
    void Deliver(WorldEntity*, const ScriptNodeKey&, InstanceID, const PropertyValue&, bool) override { ++delivered; }
    void Send(std::uint32_t type, InstanceID, const ScriptNodeKey&, InstanceID, const PropertyValue&) override
    {
        sent.push_back(type);
    }
};

} // namespace

TEST(ScriptRequestClasses, theReturnRecordSendsWhenItsHolderIsNotHere)
{
    RecordingRoute route;
    SetScriptRunResultRoute(&route);
    auto* link = new ScriptRunLink();
    // No entity with this id is created in the test, so the record cannot deliver directly and has
    // to send.
    link->source = 0x0300000000000099ull;
    link->SendResult(0x0300000000000001ull, PropertyValue());
    link->SendValue(0x0300000000000001ull, PropertyValue());
    // The result goes out as type 0xF0 and the plain value as 0x62, in the order of the two calls.
    EXPECT_EQ(route.sent, (std::vector<std::uint32_t>{0xF0, 0x62}));
    EXPECT_EQ(route.delivered, 0);
    link->Release();
    // The route is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetScriptRunResultRoute(nullptr);
}
