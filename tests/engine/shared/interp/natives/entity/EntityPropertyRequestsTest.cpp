// Class 169's world-property requests for an entity (sent to the entity when the world source
// does not make them), the flagged account store, the text of a property value, the entity
// type test of class 214 and the entity layer's script property services.
#include "EntityNativeFixture.h"

#include <vector>

#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/property/ScriptPropertyServices.h"
#include "net/message/MessageDispatcher.h"

namespace entity_native_test {
namespace {

using namespace proptest;

// Takes the place of the message sink and notes what was sent, to whom and with which flags. The
// contents of a message are not kept, so the tests can check its type and route but not the
// property inside.
class RecordedSends final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        sent.push_back({message->GetTypeId(), options.destination.address, options.flags});
        // Reports success, so the sender sees a delivered message.
        return S_OK;
    }
    struct Sent {
        std::uint32_t type;
        InstanceID to;
        std::uint32_t flags;
    };
    std::vector<Sent> sent;
};

// One bound entity with a known instance id and a recording sink. The test framework builds a new
// fixture object for each test, so each starts with an empty list.
class EntityPropertyRequests : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        SetMessageSink(sink);
        entity.instanceID = 0x0200000000000031ull;
        handle = BindEngineObject(&entity);
    }
    void TearDown() override
    {
        // The sink is taken out of global use before the reference from new is released, so no
        // dangling pointer stays installed.
        SetMessageSink(nullptr);
        sink->Release();
        EntityNativeFixture::TearDown();
    }

    RecordedSends* sink = new RecordedSends();
    WorldEntity entity;
    ScriptHandle handle = kNullScriptHandle;
};

TEST_F(EntityPropertyRequests, worldPropertyRequestsForAnEntityGoToTheEntity)
{
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 8));
    ASSERT_TRUE(Returned(Call(0x00A90013, {Handle(handle), Handle(value)}), 1));
    // The 1 tells the script that the request was sent; the property itself is not read back here.
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x00A90014, {Handle(handle), Word(kCount)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_EQ(2u, sink->sent.size());
    EXPECT_EQ(BlockPropertySetMessage::kTypeId, sink->sent[0].type);
    EXPECT_EQ(BlockPropertyRemoveMessage::kTypeId, sink->sent[1].type);
    // Set and remove share one route: addressed to the entity's own instance id and flagged
    // immediate.
    for (const auto& s : sink->sent) {
        EXPECT_EQ(entity.instanceID, s.to);
        EXPECT_EQ(MessageSendOptions::kFlagImmediate, s.flags);
    }

    // Nothing is asked for an object made from a data id, an unbound value or an unknown id.
    const ScriptHandle fromData = MakeScriptObject(1, &entity);
    // Points at the same entity as handle but is marked as made from a data id, without the
    // runtime flag that BindEngineObject sets. The object's flags alone therefore change the
    // answer to 0.
    ReferenceTable::Instance().Lookup(fromData)->flags |= ReferenceTable::kFlagFromDataId;
    ASSERT_TRUE(Returned(Call(0x00A90013, {Handle(fromData), Handle(value)}), 1));
    EXPECT_EQ(0, Result().AsInt());
    // The object has the right type but holds an empty PropertyValue, so the answer is 0 and not
    // an error.
    ASSERT_TRUE(Returned(Call(0x00A90013, {Handle(handle), Handle(NewValue(interp_natives::kPropertyValueType, PropertyValue()))}), 1));
    EXPECT_EQ(0, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x00A90014, {Handle(handle), Word(0x7FFFFF01)}), 1));
    EXPECT_EQ(0, Result().AsInt());
    // Still two: the three refused requests were stopped before anything was sent.
    EXPECT_EQ(2u, sink->sent.size());
    EXPECT_EQ(NativeStatus::Error, Call(0x00A90014, {Handle(-1), Word(kCount)}));
}

TEST_F(EntityPropertyRequests, theFlaggedAccountStoreTakesOnlyAccountProperties)
{
    const ScriptHandle key = NewString(u"account");
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 8));
    // The key and the value are both well formed; the call answers 0 only because kCount is not an
    // account property.
    ASSERT_TRUE(Returned(Call(0x00A90019, {Handle(key), Handle(value), Int(1)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "not an account property";
    // A property value where the owner key belongs is an error, a harder failure than the 0 for an
    // unsuitable property.
    EXPECT_EQ(NativeStatus::Error, Call(0x00A90019, {Handle(value), Handle(value), Int(1)})) << "no owner key";
    ASSERT_TRUE(Returned(Call(0x00A9001A, {Handle(key), Word(kCount), Int(1)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "the flagged removal takes only account properties too";
    EXPECT_EQ(NativeStatus::Error, Call(0x00A9001A, {Handle(value), Word(kCount), Int(1)})) << "no owner key";
}

TEST_F(EntityPropertyRequests, aPropertyValueDescribesItselfAndAnEmptyOneGivesNoText)
{
    ASSERT_TRUE(Returned(Call(0x00A90048, {Handle(NewValue(interp_natives::kPropertyValueType, IntValue(kCount, 8)))}), 1));
    // Looks only for the property's id in hexadecimal, so the rest of the wording may change
    // freely.
    EXPECT_NE(std::u16string::npos, ResultText().find(u"0x10000002"));
    ASSERT_TRUE(Returned(Call(0x00A90048, {Handle(NewValue(interp_natives::kPropertyValueType, PropertyValue()))}), 1));
    EXPECT_TRUE(ResultText().empty());
    // An entity object is not a property value and gives an error, whereas an empty property value
    // gives empty text.
    EXPECT_EQ(NativeStatus::Error, Call(0x00A90048, {Handle(handle)}));
}

TEST_F(EntityPropertyRequests, onlyScriptDataObjectsNameAnEntityType)
{
    for (const DID did : {InvalidDID, DID{0}}) {
        ASSERT_TRUE(Returned(Call(0x00D6001A, {Word(did)}), 1));
        EXPECT_EQ(0, Result().AsInt()) << did;
    }
    // The base id may be unavailable, in which case the block below is skipped; its second
    // condition confirms that the id three above the base still belongs to type 57.
    const DID entityType = DataTypeRegistry::GetBaseDID(57);
    if (entityType != InvalidDID && DataTypeRegistry::GetTypeOfDID(entityType + 3) == 57) {
        // The two checks separate two questions: GetEntityTypeDID returns an entity type
        // unchanged, while native 214.26 answers 0 for that same id.
        EXPECT_EQ(entityType + 3, GetEntityTypeDID(entityType + 3)) << "an entity type is its own";
        ASSERT_TRUE(Returned(Call(0x00D6001A, {Word(entityType + 3)}), 1));
        EXPECT_EQ(0, Result().AsInt()) << "but is no script data object";
    }
}

TEST_F(EntityPropertyRequests, theEntityLayersServicesAreInstalledOnlyWhereNoneIs)
{
    // Cleared first, so that the install call finds the place empty.
    SetScriptPropertyServices(nullptr);
    interp_natives::InstallEntityScriptPropertyServices();
    ScriptPropertyServices* installed = GetScriptPropertyServices();
    ASSERT_NE(nullptr, installed);
    PropertyValue out;
    EXPECT_FALSE(installed->InqEntityProperty(&entity, kCount, out)) << "an entity without property sources";
    EXPECT_FALSE(installed->HasEntityProperty(&entity, kCount));
    EXPECT_EQ(InvalidDID, installed->GetEntityTypeDID(InvalidDID));
    // A second install must leave the services already in place, so the pointer compared below
    // stays the same.
    interp_natives::InstallEntityScriptPropertyServices();
    EXPECT_EQ(installed, GetScriptPropertyServices());
    // Leaves no services installed for later tests.
    SetScriptPropertyServices(nullptr);
}

} // namespace
} // namespace entity_native_test
