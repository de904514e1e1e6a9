/*
 * Checks how a script run request is submitted: sent to the server as a message, offered to its
 * target on this client, or both, depending on the mode and on whether the target exists here. A
 * recording route stands in for both ways out, and the fixture installs it before each test.
 * FillFromScript is tested on a hand-built interpreter stack, whose handles index the entries
 * attached to the global reference table. It pops its values, fills the request and then submits
 * it, so its effects show up in the same route.
 */
#include "engine/shared/script/request/ScriptRequestSubmit.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "net/message/NetMessage.h"

namespace {

// Owns the messages it is given and releases them when destroyed, so tests look at them without
// releasing. The take field decides the answer to an offer; offeredKey keeps the latest key alone,
// while the two vectors keep the full history.
class SubmitRecordingRoute final : public ScriptRequestSubmitRoute {
public:
    ~SubmitRecordingRoute()
    {
        for (NetMessage* message : sent)
            message->Release();
    }
    void SendToServer(NetMessage* message) override { sent.push_back(message); }
    bool OfferLocal(WorldEntity* target, ScriptRunRequest& request) override
    {
        offeredTo.push_back(target);
        offeredKey = request.request.key;
        return take;
    }
    std::vector<NetMessage*> sent;
    std::vector<WorldEntity*> offeredTo;
    ScriptNodeKey offeredKey;
    bool take = true;
};

class ScriptRequestSubmit : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = proptest::BuildMasterTable();
        MasterProperty::Install(table);
        table->Release();
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kLevel, PropertyType::Int));
        SetScriptRequestSubmitRoute(&route);
        request = new ScriptRunRequest();
        request->request.key = ScriptNodeKey{7, 9};
    }
    void TearDown() override
    {
        // The global route pointer goes first, since the route is a member of this fixture. The
        // reference table is emptied too, because its entries point at locals of the test that has
        // just ended.
        SetScriptRequestSubmitRoute(nullptr);
        request->Release();
        ReferenceTable::Instance().AttachEntries(nullptr, 0);
        MasterProperty::ResetGlobal();
    }
    static constexpr PropertyID kLevel = 1234;
    entitytest::ContainerWorld world;
    SubmitRecordingRoute route;
    ScriptRunRequest* request = nullptr;
};

TEST_F(ScriptRequestSubmit, sendsTheRunMessageAndOffersItToTheTargetOnThisClient)
{
    WorldEntity* target = world.Make(0x0300000000000041ull);
    ASSERT_NE(nullptr, target);
    request->request.target = target->instanceID;
    request->issuedByLink = true;
    // Mode 0 takes both paths: one message to the server and one offer to the local entity. The
    // two state bits checked at the end record them separately.
    EXPECT_EQ(S_OK, SubmitScriptRequest(*request, 0));
    ASSERT_EQ(1u, route.sent.size());
    auto* message = dynamic_cast<ScriptRunRequestMessage*>(route.sent[0]);
    ASSERT_NE(nullptr, message);
    EXPECT_EQ(7u, message->key.first);
    EXPECT_TRUE(message->issuedByLink);
    ASSERT_EQ(1u, route.offeredTo.size());
    EXPECT_EQ(target, route.offeredTo[0]);
    EXPECT_EQ(9u, route.offeredKey.second);
    EXPECT_NE(0, request->request.state & ScriptRequestFields::kStateSubmitted);
    EXPECT_NE(0, request->request.state & ScriptRequestFields::kStateDelivered);
}

TEST_F(ScriptRequestSubmit, localModesSendNothingAndAnAbsentTargetIsNotOffered)
{
    WorldEntity* target = world.Make(0x0300000000000042ull);
    request->request.target = target->instanceID;
    // The route now refuses offers. Submitting must still return S_OK, but the delivered bit has
    // to stay clear.
    route.take = false;
    for (std::uint32_t mode : {kSubmitLocalOnly, kSubmitLocalOnlyQuiet})
        EXPECT_EQ(S_OK, SubmitScriptRequest(*request, mode));
    EXPECT_TRUE(route.sent.empty());
    EXPECT_EQ(2u, route.offeredTo.size());
    EXPECT_EQ(0, request->request.state & ScriptRequestFields::kStateDelivered) << "the offer was refused";

    // No entity has this id, so there is nobody to offer to and the count stays at the two offers
    // from the loop. Mode 3 is not one of the local modes, so the message still goes out.
    request->request.target = 0x0300000000000099ull;
    EXPECT_EQ(S_OK, SubmitScriptRequest(*request, 3));
    EXPECT_EQ(1u, route.sent.size()) << "other modes send";
    EXPECT_EQ(2u, route.offeredTo.size());
}

TEST_F(ScriptRequestSubmit, fillFromScriptPopsTheArgumentThenTheParametersAndSubmits)
{
    PropertyValue argument;
    argument.InitForProperty(kLevel);
    argument.SetInt(42);
    ScriptRunParams params;
    params.tag = 77;
    ScriptObject objects[2];
    objects[0].typeId = kScriptPropertyValueType;
    objects[0].payload = &argument;
    objects[1].typeId = kScriptRunParamsValueType;
    objects[1].payload = &params;
    // A handle is an index into this array: 0 gives the argument and 1 the parameters. The array
    // and its objects must live as long as the table can be asked for them.
    ScriptObject* entries[] = {&objects[0], &objects[1]};
    ReferenceTable::Instance().AttachEntries(entries, 2);

    auto block = std::make_unique<InterpStackBlock>();
    InterpCallContext call;
    call.base = block.get();
    // An unrelated value below the two that belong to the call. It must still be on the stack
    // afterwards.
    block->values[0] = InterpValue::MakeInt(5);
    block->values[1] = InterpValue::MakeHandle(1); // the parameters
    block->values[2] = InterpValue::MakeHandle(0); // the argument, on top
    // The stack pointer is one past the top value, so values[3] means three slots in use. Popping
    // two leaves it at values[1], with the 5 as the sole remaining value.
    call.sp = &block->values[3];
    // Set beforehand to show that filling from script clears it, both in the request and in the
    // message sent. With it left on, the parameters and argument just read would not be written to
    // the message.
    request->issuedByLink = true;
    EXPECT_EQ(S_OK, FillFromScript(*request, &call));
    EXPECT_EQ(&block->values[1], call.sp) << "two slots popped";
    std::int32_t value = 0;
    EXPECT_TRUE(request->argument.GetInt(value));
    EXPECT_EQ(42, value);
    EXPECT_EQ(77u, request->params.tag);
    EXPECT_FALSE(request->issuedByLink);
    ASSERT_EQ(1u, route.sent.size());
    EXPECT_FALSE(dynamic_cast<ScriptRunRequestMessage*>(route.sent[0])->issuedByLink);
}

TEST_F(ScriptRequestSubmit, fillFromScriptLeavesFieldsWhoseHandlesDoNotResolve)
{
    ScriptRunParams params;
    ScriptObject wrongType;
    // The type id disagrees with the payload, so the type has to be compared before the payload is
    // read as run parameters.
    wrongType.typeId = kScriptPropertyValueType; // where run parameters belong
    wrongType.payload = &params;
    ScriptObject* entries[] = {&wrongType};
    ReferenceTable::Instance().AttachEntries(entries, 1);
    // A marker value: it must still be 3 after the handle is rejected, which shows that the field
    // was not reset to its default.
    request->params.tag = 3;

    auto block = std::make_unique<InterpStackBlock>();
    InterpCallContext call;
    call.base = block.get();
    block->values[0] = InterpValue::MakeHandle(0);  // parameters of the wrong type
    block->values[1] = InterpValue::MakeHandle(-1); // no argument
    call.sp = &block->values[2];
    // Unresolved handles are not an error. The request is still submitted with the fields it had,
    // which accounts for the one message counted at the end.
    EXPECT_EQ(S_OK, FillFromScript(*request, &call));
    EXPECT_EQ(3u, request->params.tag);
    EXPECT_FALSE(request->argument.IsBound()) << "the argument stays unbound";

    // Fewer than two values: nothing popped, nothing sent.
    call.sp = &block->values[1];
    EXPECT_EQ(E_FAIL, FillFromScript(*request, &call));
    EXPECT_EQ(&block->values[1], call.sp);
    EXPECT_EQ(E_FAIL, FillFromScript(*request, nullptr));
    // Still the message from the first call: neither the short stack nor the null call context led
    // to a submit.
    EXPECT_EQ(1u, route.sent.size());
}

} // namespace
