/*
 * Builds the test data for the pinned frames (layouts, pictures, property definitions, the
 * player's saved pin) and holds a small in-memory store of player properties kept between
 * sessions. The layout half runs once while a data set is written, and its definitions have to be
 * in place before the property values that use them are built. The store half is shared between
 * threads: keeps and resets change a map under one mutex, and queuing a session replays a snapshot
 * of that map as messages. A test listener empties the store, so nothing carries over from one
 * scenario to the next.
 */
#include "integration/support/panels/TestWorldPinnedFrames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/character/sheet/slots/EntitySlotElement.h"
#include "game/client/ui/targeting/menu/PinnedFrameList.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each id is used twice, by the image action that shows the picture and by the solid surface
// written under it, and the two uses have to agree.
constexpr DID kPinnedFramePicture = 0x410029A0, kPinButtonPicture = 0x410029A1;
// The layout table's entries: a pin kind, the frame's element and its layout.
constexpr PropertyID kLayoutEntry = 0x7F1029B1, kEntryElement = 0x1000299C, kEntryLayout = 0x100029A1;
// Every pin the entity panel asks for is of this kind.
constexpr std::uint32_t kEntityPinKind = 2;
// The slot class goes where other elements pass a plain type number, so the frame is created as
// that class.
constexpr std::uint32_t kEntitySlotClass = 0x10000157, kLabelTextType = 16;

// Builds an array with one struct entry, which maps pin kind 2 to element kFrame of layout
// kFrameLayout. A missing payload is recorded as a test failure without stopping the build, so the
// caller still gets a table, though its entry is then unfilled.
PropertyValue LayoutTable()
{
    using P = PinnedFramesPlace;
    PropertyValue table(PinnedFrameServices::kLayoutTable);
    PropertyValue entry(kLayoutEntry);
    PropertyCollection* members = entry.GetWritableSubCollection();
    EXPECT_NE(members, nullptr) << "no payload for the pinned frames' layout entry";
    if (members != nullptr) {
        members->SetEnum(PinnedFrameList::kKind, kEntityPinKind);
        members->SetEnum(kEntryElement, P::kFrame);
        members->SetUInt(kEntryLayout, P::kFrameLayout);
    }
    // Appended only once its members are set, so the result does not depend on whether Append
    // copies the entry.
    EXPECT_TRUE(table.Append(entry));
    return table;
}

} // namespace

void AddTestWorldPinnedFrames(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = PinnedFramesPlace;
    const std::pair<PropertyID, PropertyType> definitions[] = {
        {PinnedFrameServices::kListId, PropertyType::Enum}, {PinnedFrameServices::kLayoutTable, PropertyType::Array},
        {kLayoutEntry, PropertyType::Struct},               {PinnedFrameList::kKind, PropertyType::Enum},
        {kEntryElement, PropertyType::Enum},                {kEntryLayout, PropertyType::UInt32},
        {EntitySlotElement::kSlotIndex, PropertyType::Int}, {PinnedFrameList::kSaved, PropertyType::Struct},
        {PinnedFrameList::kSavedList, PropertyType::Array}, {PinnedFrameList::kSavedPin, PropertyType::Array}};
    // Definitions that already exist are left alone, so other parts of the data set may define the
    // same ids first. This has to run before LayoutTable() builds values of these properties.
    for (const auto& [id, type] : definitions)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});

    // The root names its list and holds the layout table; without a picture of its own, only its
    // frames show.
    auto* root = static_cast<LayoutDesc*>(LayoutDesc::Create());
    root->SetDID(P::kLayout);
    // The root is 150 by 36, room for two frames of height 18, and the list child covers it
    // completely.
    ElementDesc list = Element(P::kRoot, 14, P::kX, P::kY, P::kWidth, P::kHeight);
    list.properties.SetEnum(PinnedFrameServices::kListId, P::kList);
    list.properties.Insert(PinnedFrameServices::kLayoutTable, LayoutTable());
    list.AddChild(Element(P::kList, 7, 0, 0, P::kWidth, P::kHeight));
    root->AddElement(list);
    AddLayoutDescFile(layout, root, dataVersion);

    // A frame: a strip of its colour with its slot label over it.
    auto* frames = static_cast<LayoutDesc*>(LayoutDesc::Create());
    frames->SetDID(P::kFrameLayout);
    // The element id and layout id here must match the ones LayoutTable() stores, as they are the
    // only link between a pin's kind and this frame.
    ElementDesc frame = Element(P::kFrame, kEntitySlotClass, 0, 0, P::kWidth, P::kFrameHeight);
    auto* image = new SetImageAction();
    image->image = kPinnedFramePicture;
    frame.actions.push_back(image);
    // The label starts 4 in from the left and is 4 narrower, 146 wide, so it ends exactly at the
    // frame's right edge.
    frame.AddChild(Element(EntitySlotElement::kSlotLabel, kLabelTextType, 4, 0, P::kWidth - 4, P::kFrameHeight));
    frames->AddElement(frame);
    AddLayoutDescFile(layout, frames, dataVersion);

    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPinnedFramePicture, P::kFrameColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPinButtonPicture, PinButtonPlace::kColour, 32, dataVersion));
}

ElementDesc PinButton()
{
    using B = PinButtonPlace;
    ElementDesc button = Element(B::kElement, 9, B::kX, B::kY, B::kSize, B::kSize);
    auto* image = new SetImageAction();
    image->image = kPinButtonPicture;
    button.actions.push_back(image);
    return button;
}

// Nests the values from the inside out: kSaved holds kSavedList, which holds one kSavedPin with
// slot 1 and kind 2. Each level is filled before it goes into the next one. The kind has to equal
// the one in LayoutTable(), or the pin would have no matching layout entry.
void AddSavedPins(PropertyCollection& player)
{
    using P = PinnedFramesPlace;
    PropertyValue slot(EntitySlotElement::kSlotIndex), kind(PinnedFrameList::kKind);
    EXPECT_TRUE(slot.SetInt(P::kSavedSlot));
    EXPECT_TRUE(kind.SetEnum(kEntityPinKind));
    PropertyValue pin(PinnedFrameList::kSavedPin);
    EXPECT_TRUE(pin.Append(slot));
    EXPECT_TRUE(pin.Append(kind));
    PropertyValue pins(PinnedFrameList::kSavedList);
    EXPECT_TRUE(pins.Append(pin));
    PropertyValue saved(PinnedFrameList::kSaved);
    PropertyCollection* members = saved.GetWritableSubCollection();
    EXPECT_NE(members, nullptr) << "no payload for the player's saved pins";
    if (members != nullptr) members->Set(pins);
    player.Set(saved);
}

namespace {

// The chat server's thread keeps; the test's thread queues the next session.
std::mutex g_keptLock;
// The latest stored bytes for each property id. Being ordered, the map is replayed in ascending id
// order.
std::map<std::uint32_t, std::vector<std::uint8_t>> g_kept;
// Counts events, not entries: one keep followed by one reset of the same id gives 2 while the map
// is empty again.
std::size_t g_keptChanges = 0;

// What the game asked the server to keep lasts for one scenario's sessions: every client of the
// run saves its pins, and a value kept by one scenario would otherwise come back at the next
// scenario's entry, whose data set may not define it. A suite that shares one client queues its
// session before its first scenario starts, so a suite's start forgets as well.
class ForgetKeptBetweenScenarios final : public ::testing::EmptyTestEventListener {
    void OnTestSuiteStart(const ::testing::TestSuite&) override { ForgetKeptPlayerProperties(); }
    void OnTestStart(const ::testing::TestInfo&) override { ForgetKeptPlayerProperties(); }
};
// Only the initialiser's side effect matters: it registers the listener during static
// initialisation, before the tests run. The listener list takes ownership of the object.
[[maybe_unused]] const bool g_forgetsBetweenScenarios = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetKeptBetweenScenarios);
    return true;
}();

} // namespace

// A second keep of the same id replaces the earlier bytes and still counts as a change.
void KeepPlayerProperty(std::uint32_t id, std::vector<std::uint8_t> stored)
{
    std::lock_guard<std::mutex> lock(g_keptLock);
    // The size is printed before the bytes are moved into the map, since the vector's size can't
    // be relied on afterwards.
    std::printf("Test world: the property store keeps the player's property 0x%08X (%zu bytes)\n", id, stored.size());
    std::fflush(stdout);
    g_kept[id] = std::move(stored);
    ++g_keptChanges;
}

void ForgetPlayerProperty(std::uint32_t id)
{
    std::lock_guard<std::mutex> lock(g_keptLock);
    std::printf("Test world: the property store forgets the player's property 0x%08X\n", id);
    std::fflush(stdout);
    g_kept.erase(id);
    // Counted even when the id was not in the map, so a scenario waiting for the reset sees it
    // either way.
    ++g_keptChanges;
}

bool ForgetsPlayerProperty(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t id = 0;
    RefWString text;
    // The text is compared only after the message has been read; a message of another kind or for
    // another name returns false and leaves the store untouched.
    if (!ReadScriptTextMessage(typeId, packed, id, text) || text != RefWString(scripts::kPropertyStoreName)) return false;
    // This call takes the lock itself. The mutex is not recursive, so it must not be held here.
    ForgetPlayerProperty(id);
    return true;
}

void ForgetKeptPlayerProperties()
{
    std::lock_guard<std::mutex> lock(g_keptLock);
    g_kept.clear();
    // The count restarts along with the map, so a scenario can wait for its own changes counting
    // from zero.
    g_keptChanges = 0;
}

std::size_t KeptPlayerPropertyChanges()
{
    std::lock_guard<std::mutex> lock(g_keptLock);
    return g_keptChanges;
}

void SendKeptPlayerProperties(testsupport::TestWorldServer& server, std::uint64_t player)
{
    std::map<std::uint32_t, std::vector<std::uint8_t>> kept;
    {
        std::lock_guard<std::mutex> lock(g_keptLock);
        // Copying under the lock lets the decoding and sending below run without it. A change
        // arriving after the copy is not part of this session's entry.
        kept = g_kept;
    }
    // Leaves before the property table is needed, so a session with nothing kept does not require
    // one.
    if (kept.empty()) return;
    // The values are read and packed by the saved pins' definitions, as the data set holds them.
    MasterProperty* types = MasterProperty::Get();
    EXPECT_NE(types, nullptr) << "no property table while the session is queued";
    if (types == nullptr) return;
    const std::pair<PropertyID, PropertyType> definitions[] = {
        {EntitySlotElement::kSlotIndex, PropertyType::Int},  {PinnedFrameList::kKind, PropertyType::Enum},
        {PinnedFrameList::kSaved, PropertyType::Struct},     {PinnedFrameList::kSavedList, PropertyType::Array},
        {PinnedFrameList::kSavedPin, PropertyType::Array}};
    for (const auto& [id, type] : definitions)
        if (types->FindDefinition(id) == nullptr) types->AddDefinition(proptest::MakeDefinition(id, type));
    for (const auto& [id, stored] : kept) {
        MemoryArchive reader;
        PropertyValue value;
        // The checks run in order and stop at the first failure: the reader opens, the value
        // decodes without an archive error, and the decoded id equals the map's key. The comma
        // discards the result of Serialize, so the archive's error state decides.
        const bool read = reader.InitForRead(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())).Clone()) &&
                          (value.Serialize(reader), !reader.IsInError()) && value.GetPropertyID() == id;
        EXPECT_TRUE(read) << "the kept value of property " << id << " does not read back";
        // One unreadable value fails the test but does not hold back the others.
        if (!read) continue;
        auto* message = new Msg_0092();
        message->value = value;
        server.SendOnEntry(message, player, true);
    }
}

} // namespace testworld
