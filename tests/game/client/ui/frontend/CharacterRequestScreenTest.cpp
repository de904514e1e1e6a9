/*
 * Checks what the character request screen does on construction: it either sends a request made
 * from the record in the front-end properties, or finishes a character entry that is still
 * pending. The fixture stores that record before a test creates the screen. The fake ports and the
 * fake front end record the outcome, and the tests look for the used record once the screen has
 * been destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/ui/frontend/CharacterRequestScreen.h"

namespace characterrequest_test {

class RequestPorts final : public CharacterRequestPorts {
public:
    bool SendRequest(ClientRequestMessage* message) override
    {
        // The text and the flag are copied first, because the fake then gives up the message's
        // reference and must not touch the message afterwards.
        texts.push_back(std::u16string(message->text.CStr(), message->text.Length()));
        options.push_back(message->HasFlag(ClientRequestMessage::kFlagOption));
        message->Release();
        return true;
    }
    bool CompleteEntry(InstanceID, std::uint32_t, PropertyCollection& out) override
    {
        // Returning false plays a failed completion and leaves the output collection untouched.
        if (!completes) return false;
        // A marker value: finding it later in the front-end properties shows that the completed
        // entry's output reached them.
        PropertyValue value(0x10009981);
        value.SetUInt(7);
        out.Set(value);
        return true;
    }
    std::vector<std::u16string> texts;
    std::vector<bool> options;
    bool completes = true;
};

class RequestFrontEnd final : public FrontEndData {
public:
    // The object installs itself as the global front-end data and removes itself on destruction,
    // so a later test cannot reach a dead object.
    RequestFrontEnd() { SetFrontEndData(this); }
    ~RequestFrontEnd() override { SetFrontEndData(nullptr); }
    std::vector<FrontEndCharacter> GetCharacterList() override { return characters; }
    PropertyCollection* GetProperties() override { return &properties; }
    void RequestScreen(std::uint32_t screen, const StringInfo*) override { requests.push_back(screen); }
    std::vector<FrontEndCharacter> characters;
    PropertyCollection properties;
    std::vector<std::uint32_t> requests;
};

class CharacterRequest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        using S = CharacterRequestScreen;
        // The definitions are registered before the values further down are created from these
        // ids.
        table->AddDefinition(proptest::MakeDefinition(S::kRequestProperty, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(S::kNameProperty, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(S::kOptionProperty, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(S::kStoredValueProperty, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(S::kFrontEndValueProperty, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(0x10009981, PropertyType::UInt32));
        PropertyValue request(S::kRequestProperty);
        // The default members are shared by every value of the definition until made unique.
        request.MakePayloadUnique();
        PropertyValue name(S::kNameProperty);
        StringInfo text;
        // The plus signs are the marks the screen has to strip: the request must carry "Taro".
        text.SetLiteral(RefWString(u"+Ta+ro"), false);
        name.SetStringInfo(text);
        request.GetWritableSubCollection()->Set(name);
        PropertyValue option(S::kOptionProperty);
        option.SetBool(true);
        request.GetWritableSubCollection()->Set(option);
        PropertyValue stored(S::kStoredValueProperty);
        stored.SetUInt(42);
        request.GetWritableSubCollection()->Set(stored);
        data.properties.Set(request);
    }

    // Members are destroyed in reverse order, so the property world outlives the front-end data
    // whose properties rely on its definitions.
    proptest::PropertyTestWorld world;
    RequestFrontEnd data;
    RequestPorts ports;
};

} // namespace characterrequest_test

using namespace characterrequest_test;

TEST_F(CharacterRequest, withoutAPendingEntryOneRequestShouldGoOutWithTheNameUnmarkedAndTheRecordBeUsedOnce)
{
    {
        // The character list is empty, so nothing is pending and construction alone must send the
        // one request.
        CharacterRequestScreen screen(ports);
        ASSERT_EQ(ports.texts.size(), 1u);
        EXPECT_EQ(ports.texts[0], u"Taro");
        EXPECT_TRUE(ports.options[0]);
        EXPECT_TRUE(data.requests.empty());
    }
    // The record is gone after one use, so another screen would not send the same request again.
    EXPECT_EQ(data.properties.Find(CharacterRequestScreen::kRequestProperty), nullptr);
}

TEST_F(CharacterRequest, aPendingEntryShouldBeFinishedWithoutARequestOrSendThePlayerBack)
{
    FrontEndCharacter pending;
    pending.id = 0x5000000000000009;
    pending.pendingCreation = true;
    pending.completionSource = 0x5000000000000003;
    pending.completionData = 0x70000001;
    // The pending entry takes precedence over the record: its completion replaces the request, and
    // its id becomes the pending world instance.
    data.characters = {pending};
    {
        CharacterRequestScreen screen(ports);
        EXPECT_TRUE(ports.texts.empty());
        EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x1000000D});
        EXPECT_EQ(data.GetPendingWorldInstance(), 0x5000000000000009u);
        std::uint32_t stored = 0;
        // The stored value, 42, is carried from the record to a property of the front end before
        // the record is dropped.
        EXPECT_TRUE(data.properties.GetUInt(CharacterRequestScreen::kFrontEndValueProperty, stored));
        EXPECT_EQ(stored, 42u);
        EXPECT_NE(data.properties.Find(0x10009981), nullptr);
    }
    EXPECT_EQ(data.properties.Find(CharacterRequestScreen::kRequestProperty), nullptr);
    // Cleared so that the last check sees only what the second screen asks for.
    data.requests.clear();
    ports.completes = false;
    // The record has been used by now, but the entry is still pending, so this screen tries the
    // completion again. The failure leads to a different screen than the success above.
    CharacterRequestScreen failed(ports);
    EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x10000005});
}
