/*
 * Runs the functions that turn script query answers into menus, slot lists, item changes and
 * offers against elements built in a test UI world. The fixture's query object registers itself as
 * the current ScriptQueryServices, so the functions under test reach it without being handed it. A
 * test sets the answers, calls a function, then reads back element visibility, menu items, state
 * or the calls the query object recorded. The partner panel test records calls on a probe target
 * instead, and the last test uses a plain ScriptQueryServices without the fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"
#include "support/gameui/GameUITestKit.h"

namespace script_query_refresh_test {

constexpr std::uint32_t kWantedRowClass = 0x7E000021;
constexpr PropertyID kBundleEntry = 0x10006240;
constexpr UIElementID kPopup = 0x7D30, kPopupList = 0x7D31, kMenuItem = 0x7D32;

void DefineRefreshProperty(PropertyID id, PropertyType type)
{
    // The fixture constructor calls this for every test, so the lookup keeps a definition already
    // in the table from being added again. With no table the call does nothing.
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// A row that wants an amount of an item.
class WantedRow final : public UIElement, public WantedItemRow {
public:
    WantedRow(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    // Always reports a wanted item, even on a row whose fields were never set; that row names
    // InvalidDID and an amount of 0. Tests fill the public fields after building the row.
    bool GetWantedItem(DID& item, std::int32_t& amount, std::uint32_t& a, std::uint32_t& b) const override
    {
        item = object;
        amount = wanted;
        a = first;
        b = second;
        return true;
    }
    // Has the shape RegisterElementFactory takes, so a description whose class is kWantedRowClass
    // builds one of these.
    static UIElement* Make(LayoutDesc* layout, const ElementDesc& desc) { return new WantedRow(layout, desc); }
    DID object = InvalidDID;
    std::int32_t wanted = 0;
    std::uint32_t first = 0, second = 0;
};

// Answers queries from fields the test sets and records what is handed to it. It is the registered
// service for exactly its own lifetime. The destructor sets null and does not restore an earlier
// service, so two of these must not overlap.
class ProgrammedQueries final : public ScriptQueryServices {
public:
    ProgrammedQueries() { SetScriptQueryServices(this); }
    ~ProgrammedQueries() override { SetScriptQueryServices(nullptr); }
    bool QueryLocations(WorldEntity*, ScriptQueryResult& out) override
    {
        // On failure the output stays untouched, unlike QueryEntries below, which copies the
        // result even when it returns false.
        if (!answer) return false;
        out = result;
        return true;
    }
    std::uint32_t LocationValue(WorldEntity*) override { return 17; }
    void HandLocationKeys(std::uint32_t enumValue, DID dataId) override { handed.emplace_back(enumValue, dataId); }
    bool QueryEntries(WorldEntity*, ScriptQueryResult& out) override
    {
        out = result;
        return answer;
    }
    // Indexing the map gives 0 for an item the test never listed, so an unlisted item counts as
    // none held.
    std::int32_t HeldAmount(DID item) override { return held[item]; }
    void ReportProblem(std::uint32_t message) override { problems.push_back(message); }
    bool LoadObject(DID object, PropertyCollection& out) override
    {
        // Uses find, not indexing, so that an unknown object fails to load. An object stored with
        // an empty collection still loads; the bundle test needs both cases.
        const auto it = objects.find(object);
        if (it == objects.end()) return false;
        out = it->second;
        return true;
    }
    // A test sets answer, result, held and objects before the call; handed and problems collect
    // what the call passed back, in order.
    bool answer = true;
    ScriptQueryResult result;
    std::vector<std::pair<std::uint32_t, DID>> handed;
    std::map<DID, std::int32_t> held;
    std::vector<std::uint32_t> problems;
    std::map<DID, PropertyCollection> objects;
};

// The number goes into word1, which is the value the location menu test later finds in
// state.entries under the entry's id.
NamedLocation Place(const char16_t* name, std::uint32_t number)
{
    NamedLocation location;
    location.name.SetLiteral(RefWString(name), false);
    location.word1 = number;
    return location;
}

struct ScriptQueryRefreshFixture : ::testing::Test {
    // Puts the property definitions and class factories in place before a test body builds
    // elements or sets values that use them.
    ScriptQueryRefreshFixture()
    {
        DefineRefreshProperty(0x10000C27, PropertyType::InstanceID);
        DefineRefreshProperty(0x10001D9B, PropertyType::Int);
        DefineRefreshProperty(0x10000C26, PropertyType::StringInfo);
        DefineRefreshProperty(0x10001EAE, PropertyType::StringInfo);
        DefineRefreshProperty(0x10001EAF, PropertyType::Enum);
        DefineRefreshProperty(0x10001EB0, PropertyType::UInt32);
        DefineRefreshProperty(kObjectKind, PropertyType::Enum);
        DefineRefreshProperty(kBundleAllowed, PropertyType::Bool);
        DefineRefreshProperty(kBundleEntries, PropertyType::Array);
        DefineRefreshProperty(kBundleEntry, PropertyType::UInt32);
        DefineRefreshProperty(kWantedDifference, PropertyType::Int);
        DefineRefreshProperty(kWantedFirst, PropertyType::UInt32);
        DefineRefreshProperty(kWantedSecond, PropertyType::Enum);
        controltest::AddControlProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        ui.World().Manager().RegisterElementFactory(kWantedRowClass, &WantedRow::Make);
        // The popup and the menu item go into the layout as descriptions and are not built here. A
        // menu refers to them by id through the properties that Owner sets.
        ElementDesc popup = uitest::MakeDesc(kPopup, 14, 0, 0, 100, 50);
        popup.AddChild(uitest::MakeDesc(kPopupList, UIElement_ListBox::kClassNumber, 0, 0, 100, 50));
        ui.World().Layout()->AddElement(popup);
        ui.World().Layout()->AddElement(uitest::MakeDesc(kMenuItem, 16, 0, 0, 50, 10));
        player = entities.Make(0x0100000000000071ull);
        entities.SetLocalPlayer(player);
        queries.result.owner = 0x0100000000000072ull;
        queries.result.AddEntry(0x0100000000000081ull, Place(u"Harbour", 3));
        // The middle entry is the player's own. The location menu leaves it out and shows two
        // entries, while the slot list counts all three. The player must therefore be made before
        // this point.
        queries.result.AddEntry(player->instanceID, Place(u"Here", 1));
        queries.result.AddEntry(0x0100000000000082ull, Place(u"Mill", 5));
    }
    UIElement* Owner(bool withMenu = true)
    {
        // Ids step by 8 so that owners within one test differ: the first is 0x7D40, the second
        // 0x7D48.
        ElementDesc desc = uitest::MakeDesc(0x7D40 + m_built++ * 8, 14, 0, 0, 100, 100);
        if (withMenu) {
            ElementDesc menu = uitest::MakeDesc(kLocationMenuChild, UIElement_Menu::kClassNumber, 0, 0, 80, 12);
            // These three values tie the menu to its popup, the list inside that popup and the
            // item description, all held in the layout.
            for (const auto& [property, id] : {std::pair{menuprop::kPopupId, kPopup}, std::pair{menuprop::kListId, kPopupList},
                                               std::pair{menuprop::kItemId, kMenuItem}}) {
                PropertyValue value(property);
                value.SetEnum(id);
                menu.properties.Set(value);
            }
            desc.AddChild(menu);
        }
        desc.AddChild(uitest::MakeDesc(0x100003B0, 16, 0, 20, 80, 10));
        UIElement* owner = ui.World().Build(desc);
        // Hidden from the start, so a visible owner later shows that the update opened it.
        owner->SetVisible(false);
        return owner;
    }
    UIElement_Menu* Menu(UIElement* owner)
    {
        return dynamic_cast<UIElement_Menu*>(owner->FindDescendant(kLocationMenuChild));
    }

    // Members are destroyed in reverse order, so queries unregisters itself while the UI and
    // entity worlds still exist.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    ProgrammedQueries queries;
    WorldEntity* player = nullptr;
    int m_built = 0;
};

} // namespace script_query_refresh_test

using namespace script_query_refresh_test;

TEST_F(ScriptQueryRefreshFixture, theLocationMenuListsEveryEntryButTheEntitysOwnAndSelectsTheFirst)
{
    UIElement* owner = Owner();
    LocationMenuState state;
    ASSERT_TRUE(FillLocationMenuFromScript(owner, state, player));
    UIElement_Menu* menu = Menu(owner);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 2);
    EXPECT_EQ(state.entries.size(), 2u);
    EXPECT_EQ(state.entries.count(player->instanceID), 0u);
    EXPECT_EQ(state.scriptValue, 17u);
    std::uint64_t id = 0;
    ASSERT_TRUE(menu->GetItem(0)->GetInstanceIDProperty(0x10000C27, id));
    // Looks the value up by the id of whichever entry came first, so either order passes:
    // 0x0100000000000081 must give 3, otherwise the entry must be the one with 5.
    EXPECT_EQ(state.entries.at(id), id == 0x0100000000000081ull ? 3u : 5u);

    EXPECT_FALSE(FillLocationMenuFromScript(Owner(false), state, player)) << "no menu";
    EXPECT_FALSE(FillLocationMenuFromScript(owner, state, nullptr));
    // The failing query uses the owner that was already filled, so the two items from the first
    // call are there to be kept.
    queries.answer = false;
    EXPECT_FALSE(FillLocationMenuFromScript(owner, state, player));
    EXPECT_EQ(menu->GetItemCount(), 2) << "a failed query leaves the menu";
}

TEST_F(ScriptQueryRefreshFixture, aPropertyUpdateHandsTheKeysOnAndOpensTheMenuWhichClosesWhenItCannotRefill)
{
    UIElement* owner = Owner();
    LocationMenuState state;
    PropertyCollection values;
    PropertyValue title(0x10000C26), key(0x10001EAF);
    StringInfo text;
    text.SetLiteral(RefWString(u"Travel"), false);
    title.SetStringInfo(text);
    key.SetEnum(9);
    values.Set(title);
    values.Set(key);
    ASSERT_TRUE(UpdateFromPropertyCollection(*owner, state, player, values));
    auto* shownTitle = dynamic_cast<UIElement_Text*>(owner->FindDescendant(0x100003B0));
    ASSERT_NE(shownTitle, nullptr);
    EXPECT_EQ(shownTitle->GetText().GetView(), std::u16string_view(u"Travel")) << "the title is the child's text";
    EXPECT_TRUE(state.open);
    EXPECT_TRUE(owner->IsVisible());
    // Only the enum key was in the collection, so the data id handed along with 9 is InvalidDID.
    EXPECT_EQ(queries.handed, (std::vector<std::pair<std::uint32_t, DID>>{{9, InvalidDID}}));
    EXPECT_FALSE(RefillLocationMenuIfOpen(*owner, state, player));
    // An empty result makes the refill of an open menu return true, where the earlier refill with
    // entries returned false. Once state.open is cleared, the same empty result gives false,
    // because a closed menu is not refilled.
    queries.result = ScriptQueryResult();
    EXPECT_TRUE(RefillLocationMenuIfOpen(*owner, state, player)) << "nothing left to offer";
    state.open = false;
    EXPECT_FALSE(RefillLocationMenuIfOpen(*owner, state, player));
}

TEST_F(ScriptQueryRefreshFixture, moreEntriesThanSlotsShowEverySlotAndAnInvalidOwnerShowsNone)
{
    std::vector<UIElement*> slots;
    for (int i = 0; i < 2; ++i) slots.push_back(ui.World().Build(uitest::MakeDesc(0x7D80 + i, 14, 0, 0, 4, 4)));
    // Three entries meet two slots, so the count is capped at 2. With four slots the count is 3
    // and the last slot is hidden.
    EXPECT_EQ(FillListFromScriptQuery(slots), 2u);
    EXPECT_TRUE(slots[0]->IsVisible() && slots[1]->IsVisible());
    slots.push_back(ui.World().Build(uitest::MakeDesc(0x7D82, 14, 0, 0, 4, 4)));
    slots.push_back(ui.World().Build(uitest::MakeDesc(0x7D83, 14, 0, 0, 4, 4)));
    EXPECT_EQ(FillListFromScriptQuery(slots), 3u);
    EXPECT_FALSE(slots[3]->IsVisible());
    // The three entries remain in the result, so the invalid owner alone empties the list. The
    // first three slots were visible before this call, so it must hide them and not merely skip
    // them.
    queries.result.owner = kInvalidEntityInstanceID;
    EXPECT_EQ(FillListFromScriptQuery(slots), 0u);
    for (UIElement* slot : slots) EXPECT_FALSE(slot->IsVisible());
}

TEST_F(ScriptQueryRefreshFixture, anAbsentSlotIsPassedOverSoTheLaterSlotsStillShow)
{
    // The null slot uses up no entry and is not counted: three entries over two present slots give
    // 2, and the slot after the gap is still filled.
    std::vector<UIElement*> slots{ui.World().Build(uitest::MakeDesc(0x7D84, 14, 0, 0, 4, 4)), nullptr,
                                  ui.World().Build(uitest::MakeDesc(0x7D85, 14, 0, 0, 4, 4))};
    EXPECT_EQ(FillListFromScriptQuery(slots), 2u) << "both present slots take an entry";
    EXPECT_TRUE(slots[0]->IsVisible());
    EXPECT_TRUE(slots[2]->IsVisible());
}

TEST_F(ScriptQueryRefreshFixture, itemChangesListOnlyRowsInTheirStatesThatWantMoreThanIsHeld)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(
        ui.World().Build(uitest::MakeDesc(0x7D90, UIElement_ListBox::kClassNumber, 0, 0, 100, 100)));
    ASSERT_NE(list, nullptr);
    const std::tuple<DID, std::int32_t, StateID> rows[] = {
        {0x31000001, 5, 7}, {0x31000002, 2, 19}, {0x31000003, 9, 11}, {0x31000004, 4, 7}};
    for (const auto& [object, wanted, state] : rows) {
        ElementDesc desc = uitest::MakeDesc(0, kWantedRowClass, 0, 0, 10, 10);
        // The description declares every state the table uses, so that SetState below can put each
        // row into its own.
        uitest::AddStates(desc, {7, 11, 19});
        auto* row = dynamic_cast<WantedRow*>(ui.World().Build(desc));
        ASSERT_NE(row, nullptr);
        row->object = object;
        row->wanted = wanted;
        row->first = 8;
        row->second = 6;
        row->SetState(state);
        // A built row already has a parent, so it is detached before the list takes it as an item.
        row->GetParent()->RemoveChild(row);
        ASSERT_TRUE(list->AppendItem(row));
    }
    // Wanted less held gives 5-2=3, 2-2=0 and 4-4=0 for the first, second and fourth rows. The
    // third is unlisted, so it holds 0 and lacks 9; only its state keeps it out.
    queries.held = {{0x31000001, 2}, {0x31000002, 2}, {0x31000004, 4}};
    std::map<DID, PropertyCollection> changes;
    CollectItemChanges(*list, changes);
    ASSERT_EQ(changes.size(), 1u) << "the second and fourth have enough, the third is in another state";
    PropertyValue difference;
    std::int32_t amount = 0;
    // Indexing would insert an empty collection for a missing key, so the size is checked first;
    // the Get then fails if the entry was not there.
    ASSERT_TRUE(changes[0x31000001].Get(kWantedDifference, difference));
    ASSERT_TRUE(difference.GetInt(amount));
    EXPECT_EQ(amount, 3);
}

TEST_F(ScriptQueryRefreshFixture, aBundleOffersItsEntriesOnlyWhenItAllowsAndOtherObjectsOfferThemselves)
{
    std::vector<std::pair<InstanceID, DID>> offered;
    PropertyValue carried(kWantedDifference);
    // The value 7 marks the carried property, so the callback can tell that it arrived unchanged
    // with each offer.
    carried.SetInt(7);
    std::size_t carriedSeen = 0;
    const OfferEntry offer = [&](InstanceID id, DID object, const PropertyValue& value) {
        offered.emplace_back(id, object);
        std::int32_t held = 0;
        if (value.GetInt(held) && held == 7) ++carriedSeen;
    };
    PropertyCollection bundle;
    PropertyValue kindValue(kObjectKind), allowed(kBundleAllowed), entries(kBundleEntries);
    kindValue.SetEnum(kBundleKind);
    allowed.SetBool(false);
    // The zero in the middle must produce no offer, leaving two offers from three entries.
    for (std::uint32_t id : {0x32000001u, 0u, 0x32000002u}) {
        PropertyValue entry(kBundleEntry);
        entry.SetUInt(id);
        entries.Append(entry);
    }
    bundle.Set(kindValue);
    bundle.Set(allowed);
    bundle.Set(entries);
    queries.objects[0x32000000] = bundle;
    // An empty collection loads but has no kind, so this object is treated as no bundle and is
    // itself offered, with the instance id the caller gave.
    queries.objects[0x32000009] = PropertyCollection();

    RequestItemAction(false, kInvalidEntityInstanceID, 0x32000000, carried, offer);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(queries.problems, (std::vector<std::uint32_t>{kRequestProblem}));
    allowed.SetBool(true);
    // The stored collection is what LoadObject copies out, so the changed flag has to be set there
    // again.
    queries.objects[0x32000000].Set(allowed);
    RequestItemAction(false, kInvalidEntityInstanceID, 0x32000000, carried, offer);
    EXPECT_EQ(offered, (std::vector<std::pair<InstanceID, DID>>{{kInvalidEntityInstanceID, 0x32000001},
                                                                 {kInvalidEntityInstanceID, 0x32000002}}));
    offered.clear();
    RequestItemAction(false, 0x0100000000000099ull, 0x32000009, carried, offer);
    EXPECT_EQ(offered, (std::vector<std::pair<InstanceID, DID>>{{0x0100000000000099ull, 0x32000009}}));
    // With true as the first argument nothing is offered and no problem is reported. The two
    // problems counted below come from the bundle that did not allow and from the object that
    // fails to load.
    RequestItemAction(true, kInvalidEntityInstanceID, 0x32000009, carried, offer);
    RequestItemAction(false, kInvalidEntityInstanceID, 0x32000077, carried, offer);
    EXPECT_EQ(offered.size(), 1u);
    EXPECT_EQ(queries.problems.size(), 2u) << "an object that does not load is reported";
    EXPECT_EQ(carriedSeen, 3u) << "every offer carries the item's value";
}

namespace script_query_refresh_test {

// The partner panel as the message handler sees it.
class AttachProbe final : public AttachMessageTarget {
public:
    // Only logs the call and leaves the partner's visibility alone. Keeping calls as text lets one
    // comparison check their order and arguments.
    void ShowPartner() override { calls.push_back("show partner"); }
    UIElement* GetPartner() override { return partner; }
    bool FindEntryValue(const UIMessage& message, std::int32_t& value) override
    {
        // Parameter 4 is the only known entry; for others the output is left unset and false tells
        // the handler to apply nothing.
        if (message.param1 != 4) return false;
        value = 12;
        return true;
    }
    float EntryFloat(std::int32_t value) override { return static_cast<float>(value) / 2.0f; }
    void ApplyEntryValue(std::int32_t value, std::int32_t second, bool flag, float amount) override
    {
        // The flag prints as 0 or 1, and the amount is cut to an int so that 6.0 logs as "6".
        calls.push_back("apply " + std::to_string(value) + " " + std::to_string(second) + " " + std::to_string(flag) + " " +
                        std::to_string(static_cast<int>(amount)));
    }
    UIElement* partner = nullptr;
    std::vector<std::string> calls;
};

} // namespace script_query_refresh_test

TEST_F(ScriptQueryRefreshFixture, thePartnerPanelsMessagesShowOrHideThePartnerAndHandEntriesOn)
{
    UIElement* panel = ui.World().Build(uitest::MakeDesc(0x7DA0, 14, 0, 0, 40, 40));
    AttachProbe probe;
    probe.partner = ui.World().Build(uitest::MakeDesc(0x7DA1, 14, 0, 0, 40, 40));
    // Calls the handler directly, without going through the UI's own message dispatch; fields not
    // set here keep their defaults.
    const auto send = [&](std::uint32_t type, UIElementID target, std::uintptr_t param) {
        UIMessage message;
        message.type = type;
        message.targetId = target;
        message.param1 = param;
        HandleAttachMessage(*panel, message, probe);
    };
    send(kAttachSelect, kShowPartnerButton, 0);
    // Entry 4 maps to 12 and EntryFloat halves that to 6; the 0 and the 1 between them in the log
    // are supplied by the handler.
    send(kAttachEntry, 0, 4);
    send(kAttachEntry, 0, 5); // not in the panel's map
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"show partner", "apply 12 0 1 6"}));
    send(kAttachSelect, kHidePanelButton, 0);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_FALSE(probe.partner->IsVisible());
}

// The program's services name an entity's data object by the DataID it was created from; an
// entity made without one names none.
TEST(ScriptQueryServicesDefaults, anEntityIsDescribedByTheDataItWasCreatedFrom)
{
    ScriptQueryServices services;
    WorldEntity entity;
    entity.instanceID = 0x0300000000000009ull;
    // Asked before any creation info is attached, which covers an entity made without one.
    EXPECT_EQ(services.DescriptionOf(&entity), InvalidDID);
    auto* info = new EntityCreationInfo();
    info->dataID = 0x79000046;
    entity.SetCreationInfo(info);
    EXPECT_EQ(services.DescriptionOf(&entity), 0x79000046u);
    EXPECT_EQ(services.DescriptionOf(nullptr), InvalidDID);
    // The entity lets go of the info before the test releases its own hold, so it is never left
    // pointing at a released object.
    entity.SetCreationInfo(nullptr);
    info->Release();
}
