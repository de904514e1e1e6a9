/*
 * Covers what a chat client settles at startup: a unique instance name and a fully registered set
 * of chat messages. A name joins the lower-cased computer name to a number, and InstanceMutex
 * objects sharing one key decide which number is free. The registration test works on the
 * process-wide MessageFactory, so it resets the factory before, between and after its two rounds.
 */
#include "game/client/chat/ServiceStartup.h"

#include <gtest/gtest.h>

#include "core/thread/InstanceMutex.h"
#include "game/client/chat/ChatMessages.h"
#include "game/client/chat/ServiceEngineNames.h"
#include "net/message/MessageFactory.h"
#include "support/TempHome.h"

namespace {

// Registered under 0x170 to create a class that is not the one that id stands for, which makes the
// count fall one short.
NetMessage* MakeOther(MessageFactory&)
{
    return new ChatConnectResult();
}

} // namespace

TEST(ServiceInstanceName, isTheLowerCasedComputerNameAndTheNumber)
{
    EXPECT_STREQ("builder-7_1", MakeServiceInstanceName("Builder-7", 1).CStr());
    // The placeholder for a null name keeps its capitals; lower-casing applies to a real name
    // only.
    EXPECT_STREQ("<UNKNOWN>_2", MakeServiceInstanceName(nullptr, 2).CStr());
}

class ServiceInstanceNumber : public testsupport::TempHomeTest {};

TEST_F(ServiceInstanceNumber, aSecondClientOnTheMachineTakesNumberTwo)
{
    InstanceMutex first("_opt_qorin_qorin");
    InstanceMutex second("_opt_qorin_qorin");
    EXPECT_STREQ("host_1", TakeServiceInstanceName(first, "HOST").CStr());
    EXPECT_STREQ("host_2", TakeServiceInstanceName(second, "HOST").CStr());
    // Number 1 becomes free while the second mutex still holds 2, so the third client gets 1, not
    // 3.
    first.Release();
    InstanceMutex third("_opt_qorin_qorin");
    EXPECT_STREQ("<UNKNOWN>_1", TakeServiceInstanceName(third, nullptr).CStr());
}

TEST(ServiceStartup, countsOnlyChatIdsThatCreateTheirOwnClass)
{
    MessageFactory& factory = MessageFactory::Instance();
    factory.ResetForTesting();
    // Another subsystem took one chat id first: that registration wins, the count shows it.
    factory.Register(0x170, &MakeOther);
    RegisterChatMessages(factory);
    EXPECT_EQ(kChatMessageCount - 1, CountRegisteredChatMessages(factory));
    factory.ResetForTesting();
    RegisterChatMessages(factory);
    EXPECT_EQ(kChatMessageCount, CountRegisteredChatMessages(factory));
    factory.ResetForTesting();
}

TEST(ServiceEngineNames, namedErrorIdsAreTheTokensNameHashes)
{
    EXPECT_EQ(ConstNameHash("ID_OENetError_MissingTicket"), kNetErrorMissingTicket.token);
    EXPECT_EQ(0u, kNetErrorMissingTicket.detail);
    EXPECT_NE(kNetErrorUnableToAuthenticate, kNetErrorBadRegistrationData);
}
