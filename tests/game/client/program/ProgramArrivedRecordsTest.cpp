// What the program's object maintenance, installed as the message sink, does with records that
// arrive from the network: the account records the session's listeners wait for are announced,
// and an object's lifecycle messages that name a world object as their source reach that object.
#include <gtest/gtest.h>

#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/eventmsg/EventMessageRegistration.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "game/client/notice/GlobalEventHandler.h"
#include "game/client/program/world/ObjectMaintServices.h"
#include "game/client/program/world/WorldManagerServices.h"
#include "net/client/ClientMessageRouter.h"
#include "net/client/ClientNetComponent.h"
#include "net/message/WireMessage.h"

namespace arrivedrecords {

constexpr InstanceID kRecordsPlayer = 0x5000000000000021ull, kStranger = 0x5000000000000022ull;

class SessionProbe final : public ECM_Session {
public:
    void RecvNotice_0000000E(std::uint32_t kind) override { heard.emplace_back(0x0Eu, kind); }
    void RecvNotice_00000010(std::uint32_t kind) override { heard.emplace_back(0x10u, kind); }
    void RecvNotice_00000026(std::uint32_t kind) override { heard.emplace_back(0x26u, kind); }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> heard;
};

} // namespace arrivedrecords

using arrivedrecords::kRecordsPlayer;
using arrivedrecords::kStranger;
using arrivedrecords::SessionProbe;

class ProgramArrivedRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterObjectMaintMessages();
        RegisterGlobalEventMessages();
        handler = CreateGlobalEventHandler();
        ASSERT_NE(handler, nullptr);
        SetLocalPlayerID(kRecordsPlayer);
        ASSERT_TRUE(RezirUza::Create());
        RezirUza::Get()->SetServices(worldServices.get());
        maint.Start();
        ASSERT_NE(CObjectMaint::Get(), nullptr);
        for (std::uint32_t id : {ECM_Session::kId_0000000E, ECM_Session::kId_00000010, ECM_Session::kId_00000026})
            ASSERT_TRUE(ECM_Session::Subscribe(id, &probe));
    }
    void TearDown() override
    {
        for (std::uint32_t id : {ECM_Session::kId_0000000E, ECM_Session::kId_00000010, ECM_Session::kId_00000026})
            ECM_Session::Unsubscribe(id, &probe);
        maint.Stop();
        RezirUza::Destroy();
        SetLocalPlayerID(kInvalidEntityInstanceID);
        handler->Release();
    }

    // The message as the network hands it over: packed with its options as routing data and
    // given to the received-delivery path of the client's connection.
    void Arrive(NetMessage* message, MessageSendOptions options, MessageAddressValue to)
    {
        WireMessage* wire = nullptr;
        ASSERT_EQ(PackWireMessage(message, options, &wire), S_OK);
        message->Release();
        wire->address = to;
        wire->descriptor.kind = 1; // from the network
        EXPECT_EQ(DeliverReceivedMessage(router, *wire), ReceivedDelivery::Dispatched) << wire->typeId;
        wire->Release();
    }
    static EntityPositionEvent* PositionEvent() { return new EntityPositionEvent(); }
    static MessageSendOptions FromSource(MessageAddressValue source)
    {
        MessageSendOptions options;
        options.flags = MessageSendOptions::kFlagHasSource;
        options.source = source;
        options.word = 1; // may wait for its object
        return options;
    }

    GlobalEventHandler* handler = nullptr;
    std::unique_ptr<WorldManagerServices> worldServices = MakeProgramWorldManagerServices();
    ObjectMaintServices maint;
    ClientMessageRouter router;
    SessionProbe probe;
};

// Each account record raises its own session notice with its kind and still reaches the global
// event handler; other records raise none.
TEST_F(ProgramArrivedRecords, theAccountRecordsAreAnnouncedToTheSessionListeners)
{
    auto* failed = new Evt_CharGenError();
    failed->errorCode = 3;
    Arrive(failed, MessageSendOptions{}, ClientNetComponent::kLocalAddress);
    auto* created = new Evt_CharGenSuccess();
    created->character.id = 0x77;
    created->character.name = RefWString::FromNarrowCString("Cyd", 0);
    Arrive(created, MessageSendOptions{}, ClientNetComponent::kLocalAddress);
    auto* characters = new Evt_CharSet();
    characters->characters.characters.emplace_back();
    characters->characters.characters.back().id = 0x77;
    characters->characters.characters.back().name = RefWString::FromNarrowCString("Cyd", 0);
    Arrive(characters, MessageSendOptions{}, ClientNetComponent::kLocalAddress);
    Arrive(new Evt_CharError(), MessageSendOptions{}, ClientNetComponent::kLocalAddress);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0x0Eu, 121u}, {0x26u, 147u}, {0x10u, 108u}};
    EXPECT_EQ(probe.heard, expected);
}

// A position event that names an unknown world object as its source waits for that object, not
// for the address it was sent to; one that names no source is refused; one whose source is a
// service keeps its destination.
TEST_F(ProgramArrivedRecords, anObjectsMessagesReachTheWorldObjectTheyNameAsTheirSource)
{
    CObjectMaint* objects = CObjectMaint::Get();
    Arrive(PositionEvent(), FromSource(kStranger), ClientNetComponent::kLocalAddress);
    const CObjectMaint::DeferredEntry* waiting = objects->FindDeferredEntry(kStranger);
    ASSERT_NE(waiting, nullptr);
    ASSERT_EQ(waiting->messages.size(), 1u);
    EXPECT_EQ(waiting->messages[0].message->GetTypeId(), kMsgEntityPositionEvent);

    const std::uint32_t before = objects->GetDeferredMessageCount();
    Arrive(PositionEvent(), FromSource(kInvalidMessageAddress), kStranger);
    EXPECT_EQ(objects->GetDeferredMessageCount(), before) << "a sourced object message without a source is refused";

    Arrive(PositionEvent(), FromSource(ClientNetComponent::kNetworkAddress), kStranger);
    EXPECT_EQ(objects->GetDeferredMessageCount(), before + 1) << "a service source keeps the destination";
    EXPECT_EQ(objects->FindDeferredEntry(kStranger)->messages.size(), 2u);
}
