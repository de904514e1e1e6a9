/*
 * Describes the text that shows a player's property and sends the local player property values and
 * script texts from the test's server. SendPlayerValue is a short form of SendPlayerProperty,
 * which makes sure that a master table with the property's definition exists before it builds the
 * value. SendPlayerScriptTexts writes its arguments into an archive by hand and sends them as an
 * event message.
 */
#include "integration/support/TestWorldPlayerValue.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/EventMessage.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/ui/entity/watched/EntityPropertyTextElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TestWorldTriggerObject.h"

namespace testworld {

namespace {

constexpr std::uint32_t kScriptTextsNotice = 0x10000467;
// One of the ids of the first screen panel's elements, after the player's name and target texts.
constexpr UIElementID kPlayerValueElement = 0x1000011B;

} // namespace

ElementDesc PlayerValueElement()
{
    using P = PlayerValuePlace;
    ElementDesc text = Element(kPlayerValueElement, EntityPropertyTextElement::kClassId, P::kX, P::kY, P::kWidth,
                               P::kHeight);
    // Names the property to show; the next line makes the text follow the player.
    text.properties.SetEnum(EntityPropertyTextElement::kShownProperty, kPlayerValueProperty);
    text.properties.SetBool(EntityPropertyTextElement::kWatchPlayer, true);
    return text;
}

void AddTestWorldPlayerValue(clcachetest::ClientSetLayout& layout)
{
    if (MasterProperty::Get()->FindDefinition(kPlayerValueProperty) == nullptr)
        AddMasterDefinitions(layout, {{kPlayerValueProperty, PropertyType::Int}});
}

void SendPlayerProperty(testsupport::TestWorldServer& server, PropertyID id, PropertyType type,
                        const std::function<void(PropertyValue&)>& set)
{
    RegisterEntityRequestMessages();
    // A value takes its type from its definition, which the test's side may not hold yet.
    MasterProperty* installed = MasterProperty::Get();
    // There are three cases: no table, so one is installed for this call; a table without the
    // definition, which gains it and keeps it; and a table that has it, which stays unchanged.
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    PropertyValue value(id);
    set(value);
    // Sent while the table is still installed, as a table made for this call goes away below.
    server.Send(new EntityPropertySetMessage(value), kFirstCharacter);
    // Only a table made here is taken down: first it stops being the global one, then the
    // reference from its creation is given up.
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
}

void SendPlayerScriptTexts(testsupport::TestWorldServer& server, std::uint32_t object,
                           const std::vector<std::u16string>& texts)
{
    NoticeTextList list;
    for (const std::u16string& text : texts) {
        StringInfo literal;
        literal.SetLiteral(RefWString(text.c_str()), false);
        list.elements.push_back(literal);
    }
    // The notice's argument block in the compact form the client reads: the object, the texts.
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    // The order is part of the format: the object's id comes first, then the list of texts.
    writer.SerializeUInt32(object);
    list.Serialize(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = kScriptTextsNotice;
    // Copies the bytes into the message, as the slice refers to what the local archive wrote.
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    server.Send(message, kFirstCharacter);
}

void SendPlayerValue(testsupport::TestWorldServer& server, std::int32_t value)
{
    SendPlayerProperty(server, kPlayerValueProperty, PropertyType::Int, [&](PropertyValue& shown) { shown.SetInt(value); });
}

} // namespace testworld
