/*
 * Builds the target action panel's elements and slot layout, and sends the properties that drive
 * the panel. The layout half needs a property table already installed, because DefineOnce looks
 * definitions up in it. The sending half can start without one: its senders go through
 * WithTargetActionDefinitions, which lends a table for the length of the call.
 * ForEachTargetActionProperty fixes the order of the player's messages; the senders built on it
 * differ in how a message leaves and in whether the target kind is among them.
 */
#include "integration/support/world/TestWorldTargetActions.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/panels/TargetActionPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr UIElementID kTargetActionPanelId = 0x7E001401, kTargetActionHost = 0x7E001402;
// An entry of the panel's list of slot hosts.
constexpr PropertyID kTargetActionHostEntry = 0x7E001210;
// The host's bound command (a slot host answers its command's key as the button does).
constexpr PropertyID kTargetActionCommand = TargetActionPanel::kCommand;
constexpr DID kTargetActionFramePicture = 0x41000F60, kTargetActionButtonPicture = 0x41000F61,
              kTargetActionHostPicture = 0x41000F62;
constexpr std::uint32_t kTargetActionPlainType = 14, kTargetActionButtonType = 9;
// The action slot the panel makes for each host: a shortcut slot naming its icon and overlay by its
// record, as the first screen's shortcut slot does.
constexpr std::uint32_t kTargetActionSlotClass = 0x1000002D;
constexpr PropertyID kTargetActionSlotRecord = 0x10000D0C, kTargetActionSlotIconKey = 0x10000B48,
                     kTargetActionSlotOverlayKey = 0x100012AF;
constexpr UIElementID kTargetActionSlotIcon = 0x7E001403, kTargetActionSlotOverlay = 0x7E001404;
// The player's properties the panel follows.
constexpr PropertyID kTargetActionMode = TargetActionPanel::kPlayerMode, kTargetActionKind = TargetActionPanel::kTargetKind,
                     kTargetActionTargetOf = TargetActionPanel::kTargetOf;
constexpr std::uint32_t kTargetActionReadyMode = 4, kTargetActionBothKinds = 2;

// Appends to the element's actions and replaces nothing, so a second call on one element would
// leave it with two image actions.
void TargetActionPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

void DefineOnce(clcachetest::ClientSetLayout& layout, PropertyID id, PropertyType type)
{
    // The installed table is dereferenced without a test, so one must exist by now. Only the id is
    // looked up: if it is already defined, the existing definition stands, even if its type
    // differs from the one asked for here.
    if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
}

} // namespace

ElementDesc TargetActionElement(clcachetest::ClientSetLayout& layout)
{
    using P = TargetActionPlace;
    // The definitions come before the elements because the values set further down are of these
    // properties.
    DefineOnce(layout, TargetActionPanel::kSlotHosts, PropertyType::Array);
    DefineOnce(layout, kTargetActionHostEntry, PropertyType::Enum);
    DefineOnce(layout, kTargetActionCommand, PropertyType::Enum);
    ElementDesc panel = Element(kTargetActionPanelId, TargetActionPanel::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    TargetActionPicture(panel, kTargetActionFramePicture);
    ElementDesc next = Element(TargetActionPanel::kNextTargetButton, kTargetActionButtonType, P::kButtonX, P::kButtonY,
                               P::kButtonSize, P::kButtonSize);
    TargetActionPicture(next, kTargetActionButtonPicture);
    next.properties.SetEnum(kTargetActionCommand, P::kNextAction);
    panel.AddChild(next);
    // The container starts 2 above the host and is 4 taller, and the host sits at y 2 inside it.
    // In panel coordinates the container covers 38 to 58 and the host starts at 38 + 2 = 40, which
    // is kHostY. A change to one of the offsets has to be matched in the other.
    ElementDesc container = Element(TargetActionPanel::kActionContainer, kTargetActionPlainType, 0, P::kHostY - 2,
                                    P::kWidth, P::kHostSize + 4);
    ElementDesc host = Element(kTargetActionHost, kTargetActionButtonType, P::kHostX, 2, P::kHostSize, P::kHostSize);
    TargetActionPicture(host, kTargetActionHostPicture);
    container.AddChild(host);
    panel.AddChild(container);
    // The array holds element ids, not elements. Its one entry names the host placed in the
    // container above, so a further host needs both a child element there and an entry here.
    PropertyValue hosts(TargetActionPanel::kSlotHosts);
    PropertyValue entry(kTargetActionHostEntry);
    entry.SetEnum(kTargetActionHost);
    hosts.Append(entry);
    panel.properties.Set(hosts);
    return panel;
}

void AddTestWorldTargetActions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = TargetActionPlace;
    // These serve the client set; WithTargetActionDefinitions defines the same three for the
    // process that packs the messages. The ids and types of the two lists have to agree, for
    // example the target as an InstanceID in both.
    DefineOnce(layout, kTargetActionKind, PropertyType::Enum);
    DefineOnce(layout, kTargetActionTargetOf, PropertyType::InstanceID);
    DefineOnce(layout, kTargetActionMode, PropertyType::Enum);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTargetActionFramePicture, P::kColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTargetActionButtonPicture, P::kButtonColour, 16, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTargetActionHostPicture, P::kHostColour, 16, dataVersion));
    auto* slots = static_cast<LayoutDesc*>(LayoutDesc::Create());
    slots->SetDID(kTargetActionSlotLayout);
    ElementDesc slot = Element(TargetActionPanel::kSlotElement, kTargetActionSlotClass, 0, 0, P::kSlotSize, P::kSlotSize);
    // The record names the slot's icon and overlay by id, and the two children added below carry
    // those ids. They have to change together.
    PropertyValue record(kTargetActionSlotRecord);
    record.GetWritableSubCollection()->SetEnum(kTargetActionSlotIconKey, kTargetActionSlotIcon);
    record.GetWritableSubCollection()->SetEnum(kTargetActionSlotOverlayKey, kTargetActionSlotOverlay);
    slot.properties.Set(kTargetActionSlotRecord, record);
    slot.AddChild(Element(kTargetActionSlotIcon, kTargetActionPlainType, 0, 0, P::kSlotSize, P::kSlotSize));
    // The overlay is 1 by 1 in the corner, so it leaves nearly all of the 8 by 8 icon uncovered.
    slot.AddChild(Element(kTargetActionSlotOverlay, kTargetActionPlainType, 0, 0, 1, 1));
    slots->AddElement(slot);
    datfiletest::BuildFile file;
    file.id = kTargetActionSlotLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*slots, dataVersion);
    slots->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

namespace {

// Runs `pack` with the definitions of the panel's three properties in the process's property
// table, which packing a property value needs; a table installed only for it goes again after.
template <typename Pack> void WithTargetActionDefinitions(Pack&& pack)
{
    RegisterEntityRequestMessages();
    // The earlier state is remembered because it decides the cleanup: a table that was already
    // there must outlive this call.
    MasterProperty* installed = MasterProperty::Get();
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    // Only missing definitions are added, so a table that already has them keeps its own. Those
    // added to a table that was installed before stay in it afterwards; those of a temporary table
    // go with it.
    for (const auto& [id, type] : {std::pair{kTargetActionMode, PropertyType::Enum},
                                   std::pair{kTargetActionKind, PropertyType::Enum},
                                   std::pair{kTargetActionTargetOf, PropertyType::InstanceID}})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    // Everything that needs the definitions has to happen inside this call, since a temporary
    // table is gone right after it.
    pack();
    if (installed == nullptr) {
        // The global is reset before the local reference is released, so the table is no longer
        // the installed one when that reference goes.
        MasterProperty::ResetGlobal();
        table->Release();
    }
}

// The three properties in the order the panel needs them, each handed to `send` (the target kind
// only `withKind`).
template <typename Send> void ForEachTargetActionProperty(Send&& send, bool withKind = true)
{
    // Each message is allocated here and handed on as a bare pointer. Nothing here frees it, so
    // `send` has to pass it to something that takes it over.
    WithTargetActionDefinitions([&] {
        // The player's own target first, so that the group the panel hears of later finds it.
        PropertyValue targetOf(kTargetActionTargetOf);
        targetOf.SetInstanceID(world::kWalker);
        send(new EntityPropertySetMessage(targetOf));
        if (withKind) {
            PropertyValue kind(kTargetActionKind);
            kind.SetEnum(kTargetActionBothKinds);
            send(new EntityPropertySetMessage(kind));
        }
        // The mode goes last, behind the values the panel reads once the player is ready. With the
        // kind, three messages leave: target, kind 2, mode 4. Without it, two: target, mode 4.
        PropertyValue mode(kTargetActionMode);
        mode.SetEnum(kTargetActionReadyMode);
        send(new EntityPropertySetMessage(mode));
    });
}

} // namespace

void SendTargetActionProperties(testsupport::TestWorldServer& server)
{
    ForEachTargetActionProperty([&](NetMessage* message) { server.Send(message, kFirstCharacter); });
}

void SendTargetActionReadiness(testsupport::TestWorldServer& server)
{
    // The false skips the middle message, so a target kind sent earlier is not overwritten.
    ForEachTargetActionProperty([&](NetMessage* message) { server.Send(message, kFirstCharacter); }, false);
}

void QueueTestWorldTargetActions(testsupport::TestWorldServer& server, std::chrono::milliseconds after)
{
    // All the messages get the same delay, so the delay does not set their order; they are queued
    // in the order the panel needs.
    ForEachTargetActionProperty(
        [&](NetMessage* message) { server.SendAfterEntry(message, kFirstCharacter, after, true); });
}

void SendOwnTarget(testsupport::TestWorldServer& server, std::uint64_t object, std::uint64_t target)
{
    // A single property is sent here, but the wrapper is still needed: this may be called with no
    // table installed, and the value has to be packed while its definition exists.
    WithTargetActionDefinitions([&] {
        PropertyValue targetOf(kTargetActionTargetOf);
        targetOf.SetInstanceID(target);
        server.Send(new EntityPropertySetMessage(targetOf), object);
    });
}

} // namespace testworld
