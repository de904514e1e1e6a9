/*
 * Checks how script state objects are created by class id, written to an archive and read back,
 * and that damaged input ends in an archive error instead of half-filled state. Tests that go
 * through class ids call RegisterScriptStateClasses first, because reading and creating both need
 * the classes registered. Failure of a read shows in the archive (IsInError, GetError), not in a
 * return value.
 */
#include "engine/shared/script/runtime/ScriptStateObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/object/InterfaceHolder.h"
#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

namespace {

// Lets fill write into a fresh archive and hands back the bytes. The slice is read after the local
// writer is gone, so callers rely on it keeping the bytes alive.
BufferSlice WriteState(void (*fill)(Archive&))
{
    MemoryArchive writer;
    writer.InitForWrite();
    fill(writer);
    return writer.GetWrittenSlice();
}

TEST(ScriptStateObjects, anObjectRoundTripsWithItsClassId)
{
    RegisterScriptStateClasses();
    MemoryArchive writer;
    writer.InitForWrite();
    auto* link = new ScriptEntityLink;
    link->first = 0x1122334455667788ull;
    link->second = 9;
    link->keyA = 3;
    link->keyB = 4;
    InterfaceHolder<ScriptStateObject> holder;
    // Attach takes over the reference that new created, so no Release of link follows.
    holder.Attach(link);
    SerializeInterface(writer, holder);
    ASSERT_FALSE(writer.IsInError());

    MemoryArchive reader(writer.GetWrittenSlice());
    InterfaceHolder<ScriptStateObject> back;
    SerializeInterface(reader, back);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_TRUE(back);
    // The cast proves nothing by itself; the class id compared after it shows that the reader
    // built a ScriptEntityLink.
    auto* read = static_cast<ScriptEntityLink*>(back.Get());
    EXPECT_EQ(ScriptEntityLink::ClassId, *read->GetClassID());
    EXPECT_EQ(0x1122334455667788ull, read->first);
    EXPECT_EQ(9u, read->second);
    EXPECT_EQ(4u, read->keyB);
}

TEST(ScriptStateObjects, classIdsOffTheAllowListRecordAFailure)
{
    RegisterScriptStateClasses();
    // Present, then a class id nobody entered for this interface.
    std::uint8_t bytes[1 + 16 + 8] = {1, 0xDE, 0xAD};
    // The 25 bytes are 1 for presence, 16 for the class id and 8 to spare, so the read fails on
    // the id and not because the input ran out.
    MemoryArchive reader(BufferSlice(bytes, sizeof bytes));
    InterfaceHolder<ScriptStateObject> holder;
    SerializeInterface(reader, holder);
    EXPECT_EQ(E_FAIL, reader.GetError());
    EXPECT_FALSE(holder);

    std::uint8_t empty[] = {0};
    MemoryArchive absent(BufferSlice(empty, 1));
    // A presence byte of 0 is a valid null object: the holder stays empty and no error is
    // recorded.
    SerializeInterface(absent, holder);
    EXPECT_FALSE(absent.IsInError());
    EXPECT_FALSE(holder);
}

TEST(ScriptStateObjects, factoriesRefuseAggregationAndFreeOnAFailedQuery)
{
    RegisterScriptStateClasses();
    ServiceRegistry* registry = ServiceRegistry::Get();
    ASSERT_NE(nullptr, registry);
    void* out = nullptr;
    // The factory never touches the outer object: it refuses before.
    int outerStandIn = 0;
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              registry->CreateInstance(ScriptInstanceRef::ClassId, ScriptStateObject::InterfaceId,
                                       reinterpret_cast<IUnknown*>(&outerStandIn), &out));
    // A class that lacks the requested interface must leave out null, since the caller then has
    // nothing to release.
    EXPECT_EQ(E_NOINTERFACE, registry->CreateInstance(ScriptInstanceRef::ClassId, IID_ClassFactory, nullptr, &out));
    EXPECT_EQ(nullptr, out);
    ASSERT_GE(registry->CreateInstance(ScriptInstanceRef::ClassId, ScriptStateObject::InterfaceId, nullptr, &out), 0);
    // The void pointer holds a ScriptStateObject, the interface asked for, so it is cast back to
    // that type first and only then to the class.
    auto* ref = static_cast<ScriptInstanceRef*>(static_cast<ScriptStateObject*>(out));
    EXPECT_EQ(0xFFFFFFFFu, ref->keyA);
    EXPECT_EQ(0u, ref->keyB);
    ref->Release();
}

TEST(ScriptStateObjects, eachClassAnswersTheInterfacesTheServerNamesItByAndNoOthers)
{
    RegisterScriptStateClasses();
    ServiceRegistry* registry = ServiceRegistry::Get();
    ASSERT_NE(nullptr, registry);
    constexpr IID kInstanceRef = MakeGuid(0x7509DAF7, 0x5C8D, 0x4375, 0x933B, 0x753A6F91A318ull);
    constexpr IID kLink = MakeGuid(0x6CBB2135, 0xB22E, 0x4BA7, 0x85B4, 0xEA2C474B7D5Eull);
    constexpr IID kFlagFilter = MakeGuid(0xCB21A28B, 0xE7BD, 0x4FFC, 0x8B73, 0xA7D11CEEF2B0ull);
    // Each class is asked for each of these ids, 5 by 5, so an interface answered by mistake fails
    // just like one that is not answered.
    const IID all[] = {kInstanceRef, kLink, kScriptEntityReferenceInterface, kScriptEntityFilterInterface, kFlagFilter};
    struct Case {
        const char* name;
        CLSID clsid;
        std::vector<IID> answered;
    };
    const Case cases[] = {
        {"instance reference", ScriptInstanceRef::ClassId, {kInstanceRef}},
        {"entity link", ScriptEntityLink::ClassId, {kLink}},
        {"entity source", ScriptEntitySource::ClassId, {kScriptEntityReferenceInterface}},
        {"flag filter", ScriptEntityFlagFilter::ClassId, {kScriptEntityFilterInterface, kFlagFilter}},
        {"list filter", ScriptEntityListFilter::ClassId, {kScriptEntityFilterInterface}},
    };
    for (const Case& c : cases) {
        for (const IID& iid : all) {
            const bool answers = std::find(c.answered.begin(), c.answered.end(), iid) != c.answered.end();
            void* out = nullptr;
            const HRESULT result = registry->CreateInstance(c.clsid, iid, nullptr, &out);
            EXPECT_EQ(answers ? S_OK : E_NOINTERFACE, result) << c.name;
            if (out != nullptr) static_cast<ScriptStateObject*>(out)->Release();
        }
        void* root = nullptr;
        ASSERT_EQ(S_OK, registry->CreateInstance(c.clsid, IID_Base, nullptr, &root)) << c.name;
        static_cast<ScriptStateObject*>(root)->Release();
    }
    // Made directly and not through the registry. After the query it holds two references, one
    // from new and one from QueryInterface, hence two releases.
    auto* ref = new ScriptEntityRef(nullptr, 0, 0);
    void* out = nullptr;
    EXPECT_EQ(S_OK, ref->QueryInterface(kScriptEntityReferenceInterface, &out));
    if (out != nullptr) static_cast<ScriptStateObject*>(out)->Release();
    ref->Release();
}

TEST(ScriptWordPairs, aCountBeyondTheBytesLeftIsRefused)
{
    Buffer<ScriptWordPair> pairs;
    // With one entry there beforehand, the count of 3 below shows that reading replaces the
    // content; appending would give 4.
    pairs.Add({1, 2});
    const BufferSlice written = WriteState([](Archive& a) {
        Buffer<ScriptWordPair> three;
        for (std::uint32_t i = 0; i < 3; ++i)
            three.Add({i, i * 10});
        SerializeWordPairs(a, three);
    });
    MemoryArchive reader(written);
    SerializeWordPairs(reader, pairs);
    ASSERT_FALSE(reader.IsInError());
    ASSERT_EQ(3u, pairs.Count());
    EXPECT_EQ(20u, pairs[2].second);

    // Eight bytes cannot hold as many pairs as the count at their start claims. The refused read
    // must leave the three pairs of the read before it.
    std::uint8_t bytes[] = {0xFF, 0xFF, 0, 0, 1, 2, 3, 4};
    MemoryArchive bad(BufferSlice(bytes, sizeof bytes));
    SerializeWordPairs(bad, pairs);
    EXPECT_EQ(E_FAIL, bad.GetError());
    EXPECT_EQ(3u, pairs.Count());
}

TEST(SerializePropertyValueList, aCountBeyondTheBytesLeftLeavesTheListUnchanged)
{
    Buffer<PropertyValue> values;
    values.Resize(2);
    // 0x7F asks for 127 values with two bytes left; the refused count must not resize the list. A
    // count of 0, further down, is valid and empties it.
    std::uint8_t bytes[] = {0x7F, 0, 0};
    MemoryArchive reader(BufferSlice(bytes, sizeof bytes));
    SerializePropertyValueList(reader, values);
    EXPECT_EQ(E_FAIL, reader.GetError());
    EXPECT_EQ(2u, values.Count());

    std::uint8_t none[] = {0};
    MemoryArchive empty(BufferSlice(none, 1));
    SerializePropertyValueList(empty, values);
    EXPECT_FALSE(empty.IsInError());
    EXPECT_EQ(0u, values.Count());
}

TEST(ScriptNodeGroup, archivesItsFlagsReasonAndCounter)
{
    ScriptNodeGroup group;
    // StopAll stops the group, stores 6 as the reason and counts as one change, which gives the
    // three values checked after reading back.
    group.StopAll(6);
    MemoryArchive writer;
    writer.InitForWrite();
    group.Serialize(writer);
    ScriptNodeGroup back;
    MemoryArchive reader(writer.GetWrittenSlice());
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_TRUE(back.IsStopped());
    EXPECT_EQ(6u, back.GetReason());
    EXPECT_EQ(1u, back.GetChanges());

    std::uint8_t bytes[] = {7, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ScriptNodeGroup fresh;
    MemoryArchive bad(BufferSlice(bytes, sizeof bytes));
    // A read that ends in an error must not leave the group stopped.
    fresh.Serialize(bad);
    EXPECT_TRUE(bad.IsInError());
    EXPECT_FALSE(fresh.IsStopped());
}

} // namespace
