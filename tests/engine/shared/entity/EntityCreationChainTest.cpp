// Entity creation from creation infos (with their description chains), server object records
// and entity archives.
#include <gtest/gtest.h>

#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/EntityDiagnostics.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace creation_chain_test {

using namespace entitytest;

// The type in these comments decides how a chain goes on. A chain that ends at kRoot builds a
// request although no test puts a description there, while a type-57 parent that is not stored
// makes the build fail.
constexpr DID kTemplate = 0x70000010; // type 69
constexpr DID kTypeA = 0x47000021;    // type 57
constexpr DID kTypeB = 0x47000022;
constexpr DID kRoot = 0x1F000001; // type 43
constexpr InstanceID kId = 0x0300000000000042ull;
constexpr std::uint32_t kX = proptest::kCount;
constexpr std::uint32_t kY = proptest::kHealth;

// The diagnostic handler is a plain function without a context argument, so it reaches the running
// test's lines through this pointer. It is null between tests, and Capture then drops the text.
std::vector<std::string>* g_chainLines = nullptr;
void Capture(const RefString& text)
{
    if (g_chainLines != nullptr) g_chainLines->push_back(text.CStr());
}

PropertyValue Int(std::uint32_t id, std::int32_t v)
{
    return proptest::IntValue(id, v);
}

std::int32_t IntIn(const PropertyCollection& c, std::uint32_t id)
{
    // The result of GetInt is ignored. None of the levels uses -1, so a property that was not
    // found does not look like a merged value.
    std::int32_t v = -1;
    c.GetInt(id, v);
    return v;
}

PropertyCollection Both(std::int32_t x, std::int32_t y)
{
    PropertyCollection c;
    c.Set(Int(kX, x));
    c.Set(Int(kY, y));
    return c;
}

// These stand in for the landblock's instance data: the last id asked for, and the creation type
// to answer with, where 0 means there is no data. The id is recorded before that test, so a failed
// lookup is seen too.
InstanceID g_templateAsked = 0;
std::uint32_t g_templateType = 0;
bool TemplateLookup(InstanceID id, PropertyCollection& out)
{
    g_templateAsked = id;
    if (g_templateType == 0) return false;
    out.SetEnum(kPropertyCreationType, g_templateType);
    return true;
}

// Keeps what the factory reports. The tests place it on the stack, so AddRef and Release return
// fixed numbers and never delete it.
class RecordingCallback final : public EntityCreationCallback {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 2; }
    std::uint32_t Release() override { return 1; }
    void OnEntityCreated(WorldEntity* e, std::uint32_t number, HRESULT r) override
    {
        entity = e;
        requestNumber = number;
        result = r;
        ++calls;
    }
    // Starts as a non-null marker that must not be followed, so a reported null entity differs
    // from no report at all.
    WorldEntity* entity = reinterpret_cast<WorldEntity*>(1);
    std::uint32_t requestNumber = 0;
    HRESULT result = S_OK;
    int calls = 0;
};

// Hands out its elements without adding references and without checking the index. The objects
// must be kept alive elsewhere, here by the fixture's infos.
class FakeObjectRecord final : public ObjectRecordView {
public:
    std::vector<std::pair<std::uint32_t, IUnknown*>> elements;
    std::uint32_t GetElementCount() const override { return static_cast<std::uint32_t>(elements.size()); }
    std::uint32_t GetElementType(std::uint32_t i) const override { return elements[i].first; }
    IUnknown* GetElement(std::uint32_t i) const override { return elements[i].second; }
};

// Sets up a world of descriptions, a factory and the diagnostic handler. Entity code works with
// global state, so it is reset both before and after each test.
class CreationChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, so that the reset cannot undo the registrations that follow.
        ResetEntityGlobals();
        RegisterEntityCreationInfoClass();
        factory = new FakeFactory();
        ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
        g_chainLines = &lines;
        SetEntityDiagnosticHandler(&Capture);
        g_templateType = 0;
        g_templateAsked = 0;
    }
    void TearDown() override
    {
        // Entities still alive are destroyed while their factory exists; this covers entities that
        // a test created or read and did not destroy itself.
        factory->DestroyAll(1);
        factory->Release();
        SetEntityDiagnosticHandler(nullptr);
        // Cleared because lines is destroyed with the fixture soon after.
        g_chainLines = nullptr;
        ResetEntityGlobals();
    }
    // Stores a description that holds only its own properties and a link to its parent. Inherited
    // values are merged when a request is built, so the order in which a test puts parents and
    // children does not matter.
    void PutType(DID did, DID parent, const PropertyCollection& own)
    {
        EntityDesc desc(0, parent);
        desc.SetDID(did);
        desc.SetOwnProperties(own);
        world.PutDesc(desc);
    }
    // The holder takes over the new reference and keeps the object until the fixture is destroyed,
    // so the plain pointer stays usable in the whole test. Growth of the vector moves holders, not
    // the objects they point to. All infos share the instance id kId.
    EntityCreationInfo* Info(DID did, InstanceID templateID = 0)
    {
        infos.emplace_back();
        infos.back().Attach(NewCreationInfo(did, kId, templateID));
        return infos.back().Get();
    }

    EntityTestWorld world;
    FakeFactory* factory = nullptr;
    std::vector<std::string> lines;
    std::vector<InterfaceHolder<EntityCreationInfo>> infos;
};

// A nearer level wins: creation info, template, kTypeA, then kTypeB. Property kX is set in all
// four as 1, 2, 3 and 4 and ends as 1; kY is not in the info, so the template's 2 wins. kMid and
// kSmall come from kTypeA and kTypeB, which shows that each level is really reached.
TEST_F(CreationChainTest, aFourLevelChainMergesInPrecedenceWithTheCreationInfoFirst)
{
    PropertyCollection rootLevel = Both(4, 4);
    rootLevel.Set(Int(proptest::kSmall, 4));
    PutType(kTypeB, kRoot, rootLevel);
    PropertyCollection middle = Both(3, 3);
    middle.Set(Int(proptest::kMid, 3));
    PutType(kTypeA, kTypeB, middle);
    PropertyCollection templateValues = Both(2, 2);
    // The info sets no creation type, so the request takes this 7.
    templateValues.SetEnum(kPropertyCreationType, 7);
    world.PutTemplate(kTemplate, templateValues, kTypeA);

    EntityCreationInfo* info = Info(kTemplate);
    info->initialProperties.Set(Int(kX, 1));
    EntityConstructionRequest request;
    ASSERT_EQ(factory->BuildRequestFromCreationInfo(info, request), S_OK);
    EXPECT_EQ(IntIn(request.initialProperties, kX), 1);
    EXPECT_EQ(IntIn(request.initialProperties, kY), 2);
    EXPECT_EQ(IntIn(request.initialProperties, proptest::kMid), 3);
    EXPECT_EQ(IntIn(request.initialProperties, proptest::kSmall), 4);
    EXPECT_EQ(request.creationType, 7);
    EXPECT_EQ(request.instanceID, kId);
    EXPECT_EQ(request.dataID, kTemplate);
}

// The two descriptions name each other as parent. The build must end with E_FAIL and a diagnostic;
// without a stop it would go round until the stack ran out.
TEST_F(CreationChainTest, aCyclicChainFailsInsteadOfRecursingForEver)
{
    PutType(kTypeA, kTypeB, Both(1, 1));
    PutType(kTypeB, kTypeA, Both(2, 2));
    EntityConstructionRequest request;
    EXPECT_EQ(factory->BuildRequestFromCreationInfo(Info(kTypeA), request), E_FAIL);
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 looks only at the start of the text, so a result of 0 means the line
    // begins with this prefix.
    EXPECT_EQ(lines.back().rfind("Failed WorldEntityFactory: BuildCreationInfoFromEntityDesc_ for ", 0), 0u);
}

// Covers a null info, an invalid DID, a missing parent and a template that names no type. Each
// must return E_FAIL and build no usable request.
TEST_F(CreationChainTest, invalidIdsAndBrokenLinksFail)
{
    EntityConstructionRequest request;
    EXPECT_EQ(factory->BuildRequestFromCreationInfo(nullptr, request), E_FAIL);
    EXPECT_EQ(factory->BuildRequestFromCreationInfo(Info(InvalidDID), request), E_FAIL);
    // A type-57 parent that is not stored.
    PutType(kTypeA, kTypeB, Both(1, 1));
    EXPECT_EQ(factory->BuildRequestFromCreationInfo(Info(kTypeA), request), E_FAIL);
    // A template without a type description.
    world.PutTemplate(kTemplate, Both(1, 1), InvalidDID);
    EXPECT_EQ(factory->BuildRequestFromCreationInfo(Info(kTemplate), request), E_FAIL);
}

// One creation type given to a template's info, the type the request must end with, and whether
// the change is reported.
struct TemplateTypeCase {
    std::uint32_t given;
    std::int32_t expected;
    bool diagnostic;
};

class TemplateTypeTest : public CreationChainTest, public ::testing::WithParamInterface<TemplateTypeCase> {};

// Types 6 and 7 pass unchanged and without a report, while 3 becomes 8 and 5 becomes 6, each with
// a diagnostic. The build still returns S_OK, so the diagnostic is what tells a caller of the
// change.
TEST_P(TemplateTypeTest, typesNotAllowedForTemplatesAreAdjusted)
{
    PutType(kTypeA, kRoot, PropertyCollection());
    world.PutTemplate(kTemplate, PropertyCollection(), kTypeA);
    EntityCreationInfo* info = Info(kTemplate);
    // Set on the info, the level that wins, so the template and its type need no creation type of
    // their own.
    info->initialProperties.SetEnum(kPropertyCreationType, GetParam().given);
    EntityConstructionRequest request;
    ASSERT_EQ(factory->BuildRequestFromCreationInfo(info, request), S_OK);
    EXPECT_EQ(request.creationType, GetParam().expected);
    const bool reported =
        !lines.empty() && lines.back().rfind("An entity used in a .wc file must be either UniqueDynamicMobile", 0) == 0;
    EXPECT_EQ(reported, GetParam().diagnostic);
}

INSTANTIATE_TEST_SUITE_P(Types, TemplateTypeTest,
                         ::testing::Values(TemplateTypeCase{3, 8, true}, TemplateTypeCase{5, 6, true},
                                           TemplateTypeCase{7, 7, false}, TemplateTypeCase{6, 6, false}));

// The creation type is searched for in the info and its chain first, and the lookup is asked only
// when they give none. Here kTypeA has no properties, so the three requests get 7 from the info, 4
// from the lookup, and 0 when neither has one.
TEST_F(CreationChainTest, theCreationInfoTypeWinsOverTheTemplatesLandblockEntry)
{
    PutType(kTypeA, kRoot, PropertyCollection());
    SetTemplatePropertiesLookup(&TemplateLookup);
    g_templateType = 4;

    EntityCreationInfo* withType = Info(kTypeA, 0x0401020300000005ull);
    withType->initialProperties.SetEnum(kPropertyCreationType, 7);
    EntityConstructionRequest first;
    ASSERT_EQ(factory->BuildRequestFromCreationInfo(withType, first), S_OK);
    EXPECT_EQ(first.creationType, 7);
    // Still 0 from SetUp: with a type in the info, the lookup was not called at all.
    EXPECT_EQ(g_templateAsked, 0u);

    EntityConstructionRequest second;
    ASSERT_EQ(factory->BuildRequestFromCreationInfo(Info(kTypeA, 0x0401020300000005ull), second), S_OK);
    EXPECT_EQ(second.creationType, 4);
    EXPECT_EQ(g_templateAsked, 0x0401020300000005ull);

    // No instance data for the block: the chain's type (none here) stays.
    g_templateType = 0;
    EntityConstructionRequest third;
    ASSERT_EQ(factory->BuildRequestFromCreationInfo(Info(kTypeA, 0x0401020300000005ull), third), S_OK);
    EXPECT_EQ(third.creationType, 0);
}

// A record without a creation info element fails with E_UNEXPECTED. The callback has already run
// when the call returns, and it gets the same request number.
TEST_F(CreationChainTest, objectRecordsNeedTheCreationInfoElement)
{
    RecordingCallback callback;
    FakeObjectRecord record;
    const std::uint32_t number = factory->CreateFromObjectRecord(record, &callback, 1);
    EXPECT_EQ(callback.calls, 1);
    EXPECT_EQ(callback.entity, nullptr);
    EXPECT_EQ(callback.requestNumber, number);
    EXPECT_EQ(callback.result, E_UNEXPECTED);

    PutType(kTypeA, kRoot, PropertyCollection());
    // The record keeps a plain pointer; infos holds the reference.
    record.elements.emplace_back(kObjectRecordCreationInfoElement, Info(kTypeA));
    const std::uint32_t next = factory->CreateFromObjectRecord(record, &callback, 1);
    // The failed request used up a number too, so the next one is exactly one higher.
    EXPECT_EQ(next, number + 1);
    EXPECT_EQ(callback.result, S_OK);
    ASSERT_NE(callback.entity, nullptr);
    EXPECT_EQ(callback.entity->instanceID, kId);
}

// A failure reaches the caller through the callback with E_FAIL and a null entity, not through the
// return value, which is a request number in this case as well.
TEST_F(CreationChainTest, asynchronousCreationNumbersRequestsAndReportsFailures)
{
    RecordingCallback callback;
    const std::uint32_t number = factory->CreateFromCreationInfoAsync(Info(InvalidDID), &callback, 1);
    EXPECT_EQ(callback.requestNumber, number);
    EXPECT_EQ(callback.result, E_FAIL);
    EXPECT_EQ(callback.entity, nullptr);
    EXPECT_EQ(lines.back().rfind("Failed WorldEntityFactory: GetWorldEntityCreationInfo for ", 0), 0u);
}

// Writes through the factory and copies the bytes out before the archive is destroyed. The entity
// is only written, so the caller still has to destroy it.
std::vector<std::uint8_t> WriteEntity(WorldEntityFactory& factory, WorldEntity* entity)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    EXPECT_EQ(factory.SerializeEntity(archive, entity), S_OK);
    const BufferSlice slice = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

TEST_F(CreationChainTest, entitiesAreWrittenAndReadBack)
{
    PutType(kTypeA, kRoot, PropertyCollection());
    WorldEntity* entity = nullptr;
    ASSERT_EQ(factory->CreateFromCreationInfo(Info(kTypeA), &entity, 1), S_OK);
    std::vector<std::uint8_t> bytes = WriteEntity(*factory, entity);
    // The first entity is destroyed before reading, so the checks below look at one built from the
    // bytes. That one is left for TearDown to destroy.
    factory->Destroy(entity, 1);

    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    WorldEntity* read = nullptr;
    ASSERT_EQ(factory->ReadEntity(reader, 0, &read, 0), S_OK);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->instanceID, kId);
    EXPECT_EQ(read->GetDataID(), kTypeA);
}

// The bytes begin with the creation info block: a byte telling whether it is present, then its
// class id. Damage to either must fail the read before an entity is made.
TEST_F(CreationChainTest, unreadableCreationInfoBlocksFailBeforeConstruction)
{
    PutType(kTypeA, kRoot, PropertyCollection());
    WorldEntity* entity = nullptr;
    ASSERT_EQ(factory->CreateFromCreationInfo(Info(kTypeA), &entity, 1), S_OK);
    std::vector<std::uint8_t> bytes = WriteEntity(*factory, entity);
    factory->Destroy(entity, 1);
    // Counted after the first entity is gone, so an entity left behind by a failed read would show
    // as a difference at the end.
    const std::int32_t before = factory->GetEntityCount();

    std::vector<std::uint8_t> absent = bytes;
    absent[0] = 0;
    // Another class than the creation info's (a registered one: the factory service's).
    std::vector<std::uint8_t> foreign = bytes;
    const GUID other = WorldEntityFactory::ClassId;
    // Byte 1 is the first of the class id, and the cast keeps the low eight bits of Data1, the
    // part that is stored first.
    foreign[1] = static_cast<std::uint8_t>(other.Data1);
    for (auto* case_ : {&absent, &foreign}) {
        MemoryArchive reader(BufferSlice(case_->data(), static_cast<std::uint32_t>(case_->size())));
        WorldEntity* read = nullptr;
        EXPECT_EQ(factory->ReadEntity(reader, 0, &read, 0), E_FAIL);
        EXPECT_EQ(read, nullptr);
    }
    EXPECT_EQ(factory->GetEntityCount(), before);
}

// The archive is already in error when the entity reaches it, so SerializeEntity must return that
// failure. The diagnostic names the direction, "out of" for writing, and the instance id as 16 hex
// digits, which for kId is 0x0300000000000042.
TEST_F(CreationChainTest, serializationFailuresAreReportedWithTheDirection)
{
    PutType(kTypeA, kRoot, PropertyCollection());
    WorldEntity* entity = nullptr;
    ASSERT_EQ(factory->CreateFromCreationInfo(Info(kTypeA), &entity, 1), S_OK);
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    archive.SetError(E_FAIL);
    EXPECT_EQ(factory->SerializeEntity(archive, entity), E_FAIL);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Failed to serialize out of entity IID 0x0300000000000042", 0), 0u);
}

} // namespace creation_chain_test
