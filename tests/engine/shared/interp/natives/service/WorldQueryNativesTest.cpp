// The global notices scripts fire, and an appearance table's value read into a script list.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "engine/shared/database/support/MemoryFileStore.h"
#include "engine/shared/interp/containers/InterpList.h"
#include "engine/shared/interp/natives/service/ModelInterface.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/objdesc/appearance/AppearanceTable.h"
#include "support/CountedTestDouble.h"

namespace {

using namespace script_native_test;

// Notes the number of each notice it receives together with the object passed. A notice without an
// object is noted with 0, so one comparison in the test serves both kinds.
class GlobalNoticeProbe final : public ECM_Client {
public:
    void RecvNotice_00000002(std::uint32_t object) override { seen.push_back({2, object}); }
    void RecvNotice_00000014(std::uint32_t object) override { seen.push_back({0x14, object}); }
    void RecvNotice_00000012() override { seen.push_back({0x12, 0}); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
};

// An engine object with a model that remembers what it was handed.
class ModelDouble final : public CountedTestDouble<ModelInterface> {
public:
    void ReceiveObject(ScriptHandle object) override { received.push_back(object); }
    std::vector<ScriptHandle> received;
};

class ScriptGlobalSource final : public GlobalNoticeSource {};

class WorldQueryNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
    }
    bool BoolResult() const { return Result().value != 0; }
};

TEST_F(WorldQueryNatives, globalNoticesReachTheirListeners)
{
    const ScriptHandle object = NewString(u"sender");
    struct Case {
        NativeId id;
        std::uint32_t notice;
        Slots slots;
    };
    // Pairs each native with the notice it must fire. The numbers are not in step: 0x00070002
    // fires 0x14 and 0x00070003 fires 0x12.
    const Case cases[] = {
        {0x00070001, 2, {Handle(object)}},
        {0x00070002, 0x14, {Handle(object)}},
        {0x00070003, 0x12, {}},
    };
    {
        // No event handler yet: nobody is called.
        for (const Case& k : cases) {
            ASSERT_EQ(NativeStatus::Done, Call(k.id, k.slots)) << std::hex << k.id;
            EXPECT_FALSE(BoolResult());
        }
    }
    // The natives are not passed a source. Constructing this one is enough for them to find it,
    // and it has to stay in scope while the notices are fired.
    ScriptGlobalSource global;
    GlobalNoticeProbe probe;
    for (const Case& k : cases) {
        // A handler without listeners for the notice, then one listener.
        ASSERT_EQ(NativeStatus::Done, Call(k.id, k.slots));
        // Listeners are kept per notice: the probe may already be subscribed to an earlier case's
        // notice, and this one still reaches nobody.
        EXPECT_FALSE(BoolResult()) << std::hex << k.id;
        ASSERT_TRUE(ECM_Client::Subscribe(k.notice, &probe));
        ASSERT_EQ(NativeStatus::Done, Call(k.id, k.slots));
        EXPECT_TRUE(BoolResult()) << std::hex << k.id;
        ASSERT_FALSE(probe.seen.empty());
        EXPECT_EQ(k.notice, probe.seen.back().first);
        // The handle travels to the listener as a plain word, and 0 stands for the notice that has
        // no argument.
        EXPECT_EQ(k.slots.empty() ? 0u : static_cast<std::uint32_t>(object), probe.seen.back().second);
    }
    // One delivery for each of the three notices. The calls made without a listener added nothing.
    EXPECT_EQ(3u, probe.seen.size());
    EXPECT_EQ(NativeStatus::Error, Call(0x00070001, {Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    // The probe lives on the stack and was subscribed by address, so it has to be taken out before
    // the test returns.
    ECM_Client::Unsubscribe(2, &probe);
    ECM_Client::Unsubscribe(0x14, &probe);
    ECM_Client::Unsubscribe(0x12, &probe);
}

TEST_F(WorldQueryNatives, theModelOfAnEngineObjectReceivesTheSecondObject)
{
    // Created with one reference, which the test keeps so that the model can still be inspected
    // through the whole test.
    auto* owned = new ModelDouble();
    ModelDouble& model = *owned;
    model.AddRef(); // the value's reference; the test keeps the first
    const ScriptHandle holder = ReferenceTable::Instance().Add(InterpWrapObject(49, static_cast<IUnknown*>(owned)));
    const ScriptHandle other = NewString(u"other");
    ASSERT_EQ(NativeStatus::Done, Call(0x00050001, {Handle(holder), Handle(other)}));
    EXPECT_EQ(0u, ResultSlots());
    // The first argument supplies the model and the second is handed to it, as a handle.
    EXPECT_EQ((std::vector<ScriptHandle>{other}), model.received);
    // The test's reference and the wrapped value's make 2. A count of 3 would mean the native kept
    // the interface it asked for.
    EXPECT_EQ(2u, model.refs) << "the interface is released afterwards";

    // An object that holds no engine object by interface has no model: nothing happens.
    ASSERT_EQ(NativeStatus::Done, Call(0x00050001, {Handle(other), Handle(holder)}));
    // Still the single object from the first call, although this call also ended as Done.
    EXPECT_EQ(1u, model.received.size());
    EXPECT_EQ(NativeStatus::Error, Call(0x00050001, {Handle(holder), Handle(-1)}));
    EXPECT_TRUE(FrameUntouched());
    owned->Release();
}

TEST_F(WorldQueryNatives, appearanceTableValueIsAppendedToTheList)
{
    constexpr DID kTable = 0x20000001;
    dbtest::EnsureEngineRegistry();
    dbtest::MemoryFileStore store;
    auto* cache = new dbtest::TestDBCache(store);
    ASSERT_TRUE(RegisterAppearanceTableType());
    auto* table = new AppearanceTable();
    // The one key with a value: a lookup of 5 must give 77, while 6 is used below as a key the
    // table lacks.
    table->keyValues.Set(5, 77);
    table->SetDID(kTable);
    store.Put(kTable, dbtest::WriteObject(*table, 0));
    table->Release();

    const ScriptHandle list = NewEmpty(25);
    // A value already in the list, so that appending can be told from replacing.
    Payload<InterpWordList>(list).PushBack(1);
    ASSERT_EQ(NativeStatus::Done, Call(0x00200002, {Word(kTable), Word(5), Handle(list)}));
    EXPECT_TRUE(BoolResult());
    std::uint32_t value = 0;
    ASSERT_EQ(2u, Payload<InterpWordList>(list).Count());
    // Taking the last element shows that 77 was put at the end. It also brings the list back to
    // one element, the count the failing cases below compare with.
    ASSERT_TRUE(Payload<InterpWordList>(list).PopBack(value));
    EXPECT_EQ(77u, value);
    // A key without a value, a table that cannot be loaded: false and the list unchanged.
    for (const auto& [tableId, key] : {std::pair<DID, std::uint32_t>{kTable, 6}, {0x20000009, 5}}) {
        ASSERT_EQ(NativeStatus::Done, Call(0x00200002, {Word(tableId), Word(key), Handle(list)}));
        EXPECT_FALSE(BoolResult());
        EXPECT_EQ(1u, Payload<InterpWordList>(list).Count());
    }
    // The table and key are good but the object is not a list of words. That is an error, unlike
    // the false result for a missing value.
    EXPECT_EQ(NativeStatus::Error, Call(0x00200002, {Word(kTable), Word(5), Handle(NewEmpty(17))}));

    // The cache is emptied and released while the local file store it was built on still exists.
    cache->ReleaseAll();
    cache->ReleaseTypeCaches();
    cache->Release();
}

} // namespace
