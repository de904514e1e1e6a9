// The world entity: component slots, the fixed construction and destruction orders, the
// text that names it and its component block in entity archives (golden bytes written from
// the format's description, and damaged records).
#include "engine/shared/entity/WorldEntity.h"

#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "support/Bytes.h"
#include "engine/shared/entity/support/EntityTestWorld.h"

namespace {

using namespace entitytest;
using testsupport::Bytes;
using testsupport::HexBytes;

// The returned pointer is borrowed. AttachComponent takes its own reference, so once the creating
// one is released here the slot holds the only one left, and the pointer is good just until that
// component is detached or its entity goes away.
FakeComponent* Attach(WorldEntity& entity, std::uint32_t type, Log* log = nullptr)
{
    auto* component = new FakeComponent(type, log);
    EXPECT_TRUE(entity.AttachComponent(component));
    component->Release();
    return component;
}

Bytes WrittenWorld(MemoryArchive& archive)
{
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

class WorldEntityTest : public ::testing::Test {
protected:
    // Class registrations and other entity globals outlive a single test, so they are reset on
    // both sides: before, in case an earlier suite left some behind, and after, so that nothing
    // registered here leaks into the next. The world member is constructed before SetUp runs.
    void SetUp() override { ResetEntityGlobals(); }
    void TearDown() override { ResetEntityGlobals(); }
    EntityTestWorld world;
};

TEST_F(WorldEntityTest, anEntityWithoutComponentsConstructsReady)
{
    WorldEntity entity;
    // Seeded with a failure so that the S_OK below can only come from the call itself.
    HRESULT result = E_FAIL;
    entity.OnEntityConstruction(result, EntityConstructionRequest());
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(entity.IsReady());
    EXPECT_EQ(entity.instanceID, 0u);
}

TEST_F(WorldEntityTest, componentsHearConstructionAndDestructionInTheFixedOrders)
{
    Log log;
    WorldEntity entity;
    // Attached in slot order; the orders put 17 first, 8 before 7 on destruction, and never
    // call types 0 and 33.
    for (std::uint32_t type : {0u, 1u, 2u, 7u, 8u, 9u, 17u, 33u}) Attach(entity, type, &log);
    HRESULT result = E_FAIL;
    entity.OnEntityConstruction(result, EntityConstructionRequest());
    entity.OnEntityDestruction(5);
    // Two separate passes: every component is constructed before the first one is told of
    // completion, so a component may rely on the others during "complete". Destruction runs in
    // exactly the reverse of the construction order, 8, 7, 2, 1, 9, 17, and types 0 and 33 appear
    // in neither.
    const Log expected = {"construct 17", "construct 9", "construct 1", "construct 2", "construct 7", "construct 8",
                          "complete 17",  "complete 9",  "complete 1",  "complete 2",  "complete 7",  "complete 8",
                          "destroy 8",    "destroy 7",   "destroy 2",   "destroy 1",   "destroy 9",   "destroy 17"};
    EXPECT_EQ(log, expected);
    // The reason given to OnEntityDestruction reaches the component unchanged, while slot 0, which
    // is not in the order, keeps its -1.
    EXPECT_EQ(static_cast<FakeComponent*>(entity.components[8])->destructionReason, 5);
    EXPECT_EQ(static_cast<FakeComponent*>(entity.components[0])->destructionReason, -1);
}

TEST_F(WorldEntityTest, theLastFailingComponentDecidesTheResultAndEveryComponentIsCalled)
{
    Log log;
    WorldEntity entity;
    // Type 9 is constructed before type 1, so its E_INVALIDARG is written first and then replaced
    // by E_OUTOFMEMORY. Attachment order plays no part, and neither does the successful type 2
    // that follows: success does not clear an earlier failure.
    Attach(entity, 1, &log)->constructionResult = E_OUTOFMEMORY; // later in the order
    Attach(entity, 9, &log)->constructionResult = E_INVALIDARG;
    Attach(entity, 2, &log)->readyAtOnce = false;
    HRESULT result = S_OK;
    entity.OnEntityConstruction(result, EntityConstructionRequest());
    EXPECT_EQ(result, E_OUTOFMEMORY);
    // A component whose construction failed still gets its completion call.
    EXPECT_EQ(std::count(log.begin(), log.end(), "complete 9"), 1);
    // Type 2 does not become ready at once, which leaves one completion outstanding and so keeps
    // the entity from being ready.
    EXPECT_EQ(entity.pendingCompletions, 1u);
    EXPECT_FALSE(entity.IsReady());
}

TEST_F(WorldEntityTest, detachReleasesOnceAndRefusesAnEmptySlot)
{
    WorldEntity entity;
    // The counter is static and keeps growing across tests, so only the difference from this
    // starting value means anything.
    const std::int32_t before = FakeComponent::s_destroyed;
    Attach(entity, 4);
    // Attach left the slot with the sole reference, so detaching destroys the component. The
    // second call finds the slot empty and returns false without touching the counter.
    EXPECT_TRUE(entity.DetachComponent(4));
    EXPECT_EQ(FakeComponent::s_destroyed, before + 1);
    EXPECT_FALSE(entity.DetachComponent(4));
    EXPECT_EQ(entity.components[4], nullptr);
}

TEST_F(WorldEntityTest, attachRefusesAnOccupiedSlotAndATypeBeyondTheSlots)
{
    WorldEntity entity;
    Attach(entity, 4);
    auto* second = new FakeComponent(4);
    EXPECT_FALSE(entity.AttachComponent(second));
    // Slots run from 0 to 34, so 35 is the first type that has no place.
    auto* beyond = new FakeComponent(35);
    EXPECT_FALSE(entity.AttachComponent(beyond));
    // A refused attach adds no reference and drops none. The caller still owns the component and
    // has to release it, unlike with AdoptComponent.
    EXPECT_EQ(second->GetRefCount(), 1);
    second->Release();
    beyond->Release();
}

// Adopting keeps the caller's reference in the slot; a component it cannot place is released
// (the caller's reference was its only one), and a null pointer changes nothing.
TEST_F(WorldEntityTest, adoptKeepsTheCallersReferenceAndReleasesWhatItCannotPlace)
{
    WorldEntity entity;
    auto* adopted = new FakeComponent(4);
    adopted->AddRef(); // the test's own look at it
    EXPECT_TRUE(entity.AdoptComponent(adopted));
    EXPECT_EQ(entity.components[4], adopted);
    EXPECT_EQ(adopted->GetEntity(), &entity);
    // One reference came from new and one from AddRef. Adoption moves the first into the slot, so
    // the count stays at 2, where AttachComponent would have made it 3.
    EXPECT_EQ(adopted->GetRefCount(), 2) << "no reference added";

    struct Case {
        const char* what;
        std::uint32_t type;
    };
    for (const Case& c : {Case{"occupied slot", 4}, Case{"type beyond the slots", 35}}) {
        const std::int32_t destroyedBefore = FakeComponent::s_destroyed;
        // This reference is handed over even when the call fails, so the pointer must not be used
        // or released afterwards; the destroyed counter is the only thing left to look at.
        auto* refused = new FakeComponent(c.type);
        EXPECT_FALSE(entity.AdoptComponent(refused)) << c.what;
        EXPECT_EQ(FakeComponent::s_destroyed, destroyedBefore + 1) << c.what;
    }
    EXPECT_EQ(entity.components[4], adopted);
    EXPECT_FALSE(entity.AdoptComponent(nullptr));

    const std::int32_t destroyedBefore = FakeComponent::s_destroyed;
    EXPECT_TRUE(entity.DetachComponent(4));
    // Detaching gives up the slot's reference, 2 to 1, and the test's own one keeps the object
    // alive until the Release below.
    EXPECT_EQ(adopted->GetRefCount(), 1);
    adopted->Release();
    EXPECT_EQ(FakeComponent::s_destroyed, destroyedBefore + 1);
}

TEST_F(WorldEntityTest, theIteratorVisitsOccupiedSlotsInOrder)
{
    WorldEntity entity;
    // Attached out of order on purpose, with the last slot, 34, among them, so the result shows
    // slot order and that the end is not reached one slot early.
    for (std::uint32_t type : {34u, 3u, 12u}) Attach(entity, type);
    std::vector<std::uint32_t> seen;
    for (auto it = ComponentIterator::Begin(entity); !(it == ComponentIterator::End(entity)); ++it)
        seen.push_back((*it)->GetComponentType());
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{3, 12, 34}));
}

TEST_F(WorldEntityTest, describeNamesIdLabelAndTemplate)
{
    WorldEntity entity;
    entity.instanceID = 0x0200000000000005ull;
    EntityCreationInfo* info = NewCreationInfo(0x47000001, entity.instanceID);
    entity.SetCreationInfo(info);
    EXPECT_STREQ(entity.Describe().CStr(), "IID 0x0200000000000005 [ \"DID 0x47000001\" ]");
    // The template part appears only when templateInstanceID is not zero. The entity keeps the
    // info object itself and not a copy, so the change made to it next shows up in the following
    // Describe call.
    info->templateInstanceID = 0x050000000000002Aull;
    EXPECT_STREQ(entity.Describe().CStr(),
                 "IID 0x0200000000000005 [ \"DID 0x47000001\" template IID 0x050000000000002A ]");
    // The text is plain ASCII, so the wide form has one unit for each character of the narrow one.
    EXPECT_EQ(entity.DescribeWide().Length(), entity.Describe().Length());
    info->Release();
}

// Creation info flags 0x50 (stored as 0x40), InstanceID 0x0200000000000005, no template,
// DID 0x47000001, no properties, kind 3; one component of type 8 holding 0xAABBCCDD.
constexpr const char* kGoldenEntity = "01"
                                      "26 59 45 DF D7 22 0B 46 A8 35 A5 3A 15 EA B6 75"
                                      "40 00 00 00"
                                      "05 00 00 00 00 00 00 02"
                                      "00 00 00 00 00 00 00 00"
                                      "01 00 00 47"
                                      "00 00"
                                      "03"
                                      "01 00 00 00"
                                      "08"
                                      "01 00 3C 7A 00 00 00 40 80 00 00 00 C0 DE 00 08"
                                      "04 00 00 00"
                                      "DD CC BB AA";

TEST_F(WorldEntityTest, writesTheComponentBlockByteForByte)
{
    WorldEntity entity;
    entity.instanceID = 0x0200000000000005ull;
    EntityCreationInfo* info = NewCreationInfo(0x47000001, entity.instanceID, 0, 0x50);
    entity.SetCreationInfo(info);
    // The entity holds its own reference to the info, so the test can let go before writing.
    info->Release();
    FakeComponent* persisted = Attach(entity, 8);
    persisted->persist = true;
    // Written as a length of 4 followed by the word in little-endian order, DD CC BB AA.
    persisted->data = {0xAABBCCDDu};
    Attach(entity, 9); // does not persist: left out
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    entity.SerializeComponents(archive);
    ASSERT_FALSE(archive.IsInError());
    EXPECT_BYTES_EQ(HexBytes(kGoldenEntity), WrittenWorld(archive));
}

TEST_F(WorldEntityTest, anEntityWhoseComponentsAllStayOutWritesACountOfZero)
{
    WorldEntity entity;
    Attach(entity, 9);
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    entity.SerializeComponents(archive);
    // One zero byte says there is no creation info, where the golden entity has 01, and four more
    // bytes hold the component count.
    EXPECT_BYTES_EQ(HexBytes("00 00 00 00 00"), WrittenWorld(archive));
}

// One component record: type, class of fake type `cls`, length, then the words.
std::string RecordWorld(std::uint8_t type, std::uint8_t cls, std::uint32_t length, const std::string& data)
{
    // The text is 21 bytes of three characters each, 63 plus the terminator, so it fits. The
    // length field is whatever the caller claims and is not checked against data, which is what
    // lets the cases build damaged records; 6 becomes "06 00 00 00".
    char head[160];
    std::snprintf(head, sizeof head, "%02X 01 00 3C 7A 00 00 00 40 80 00 00 00 C0 DE 00 %02X %02X %02X %02X %02X ", type,
                  cls, length & 0xFF, (length >> 8) & 0xFF, (length >> 16) & 0xFF, length >> 24);
    return head + data;
}

// One archive and what reading it must leave behind. The bytes begin at the component count,
// without the creation info flag that writing puts in front.
struct ReadCase {
    const char* name;
    std::string bytes;
    bool error;
    // Must be in ascending order. It can be non-empty even when error is set, since a failed read
    // does not detach components that were already placed.
    std::vector<std::uint32_t> present; // types attached afterwards
};

class ComponentBlockReading : public ::testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override
    {
        // Type 20 is deliberately never registered, which gives the unknown class case. It and
        // type 14 are skipped by their length without an error.
        ResetEntityGlobals();
        RegisterFakeComponentClass(8, true);
        RegisterFakeComponentClass(12, true);
        RegisterFakeComponentClass(14, false); // registered but not persistable
    }
    void TearDown() override { ResetEntityGlobals(); }
};

TEST_P(ComponentBlockReading, readsOrRefusesTheRecords)
{
    const ReadCase& c = GetParam();
    const Bytes bytes = HexBytes(c.bytes);
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    WorldEntity entity;
    entity.SerializeComponents(archive);
    EXPECT_EQ(archive.IsInError(), c.error) << c.name;
    std::vector<std::uint32_t> present;
    for (std::uint32_t type = 0; type < kEntityComponentTypeCount; ++type)
        if (entity.components[type] != nullptr) present.push_back(type);
    EXPECT_EQ(present, c.present) << c.name;
}

// A record that cannot be created is stepped over by its length: 6 bytes for type 20, after which
// type 8 reads normally. A claimed length of 0x7FFFFFFF with two bytes left cannot be stepped over
// and is an error. Type bytes 0 and 35 are refused, although slot 0 accepts a component attached
// directly. A created component has to consume exactly its length, so both 8 and 2 fail where 4
// works.
INSTANTIATE_TEST_SUITE_P(
    WorldEntity, ComponentBlockReading,
    ::testing::Values(
        ReadCase{"two records", "02 00 00 00" + RecordWorld(8, 8, 4, "01 02 03 04") + RecordWorld(12, 12, 4, "05 06 07 08"),
                 false, {8, 12}},
        ReadCase{"unknown class skipped by length",
                 "02 00 00 00" + RecordWorld(20, 20, 6, "AA AA AA AA AA AA") + RecordWorld(8, 8, 4, "01 02 03 04"), false, {8}},
        ReadCase{"class not on the allow-list skipped",
                 "02 00 00 00" + RecordWorld(14, 14, 4, "AA AA AA AA") + RecordWorld(12, 12, 4, "01 02 03 04"), false, {12}},
        ReadCase{"type byte 0", "01 00 00 00" + RecordWorld(0, 8, 4, "01 02 03 04"), true, {}},
        ReadCase{"type byte 35", "01 00 00 00" + RecordWorld(35, 8, 4, "01 02 03 04"), true, {}},
        ReadCase{"data shorter than its length", "01 00 00 00" + RecordWorld(8, 8, 8, "01 02 03 04 05 06 07 08"), true,
                 {8}},
        ReadCase{"data longer than its length", "01 00 00 00" + RecordWorld(8, 8, 2, "01 02 03 04"), true, {8}},
        ReadCase{"class reporting another type", "01 00 00 00" + RecordWorld(9, 8, 4, "01 02 03 04"), true, {}},
        ReadCase{"length beyond the archive", "01 00 00 00" + RecordWorld(20, 20, 0x7FFFFFFF, "01 02"), true, {}},
        ReadCase{"count beyond the records", "02 00 00 00" + RecordWorld(8, 8, 4, "01 02 03 04"), true, {8}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique within the suite; "type byte 0" becomes "type_byte_0".
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(WorldEntityTest, anExistingComponentReadsItsOwnRecord)
{
    RegisterFakeComponentClass(8, true);
    WorldEntity entity;
    FakeComponent* existing = Attach(entity, 8);
    const Bytes bytes = HexBytes("01 00 00 00" + RecordWorld(8, 8, 4, "01 02 03 04"));
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    entity.SerializeComponents(archive);
    EXPECT_FALSE(archive.IsInError());
    // Reading fills the component already in the slot instead of creating another, so pointers
    // held to it stay good.
    EXPECT_EQ(entity.components[8], existing);
    EXPECT_EQ(existing->data, (std::vector<std::uint32_t>{0x04030201u}));
}

} // namespace
