/*
 * Checks two kinds of shortcut list: one fills itself from an array property of the player, the
 * other from records the player announces. A fake service turns entries into shortcuts and answers
 * questions about records and groups, while real elements, list boxes and player notices do the
 * rest. Tests prepare the fake and the player, build a list element from a description, change
 * something, and then compare the items shown. The record tests also compare which records are
 * shown and which wait for their check to pass. The services are installed during setup and put
 * back before the world is taken down.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "../blocks/entity/EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/records/plain/ScriptEffectRecord.h"
#include "game/client/ui/shortcuts/PropertyShortcutList.h"
#include "game/client/ui/shortcuts/RecordShortcutList.h"

namespace shortcutviewlist_test {

using namespace entityuitest;

constexpr InstanceID kPlayer = 0x02000000000000F1ull;
constexpr PropertyID kHeld = 0x10009301, kHeldWord = 0x10009302, kHeldText = 0x10009303, kTemplateEntry = 0x7A61;
constexpr PropertyID kGroupWatched = 0x10009304;
constexpr DID kItemLayout = 0x21009301;
constexpr UIElementID kItem = 0x9301;
// Entries the fake scripts refuse to make a shortcut of.
constexpr std::uint32_t kNoShortcut = 0xBAD;

// Records, groups and script answers as a test sets them; every call is recorded.
class FakeListServices final : public ShortcutViewListServices {
public:
    // The entry becomes the shortcut's data id unchanged, so the tests can compare the items on
    // screen directly with the entries they put in.
    bool MakeShortcut(std::uint32_t entry, Shortcut& out) override
    {
        if (entry == kNoShortcut) return false;
        out.type = 1;
        out.dataId = entry;
        return true;
    }
    void UseShortcut(const Shortcut& shortcut) override { used.push_back(shortcut.dataId); }
    bool RecordProperties(std::uint32_t dataId, PropertyCollection& out) override
    {
        const auto found = records.find(dataId);
        if (found == records.end()) return false;
        out = found->second;
        return true;
    }
    // A known group reports its members and one watched player property, kGroupWatched. Changing
    // that property must make a list check its records again.
    bool GroupMembers(std::uint32_t group, std::vector<std::uint32_t>& members, std::vector<std::uint32_t>& properties) override
    {
        const auto found = groups.find(group);
        if (found == groups.end()) return false;
        members = found->second;
        properties = {kGroupWatched};
        return true;
    }
    // Zero means that the group has no current member.
    std::uint32_t GroupCurrentMember(std::uint32_t group) override
    {
        const auto found = current.find(group);
        return found != current.end() ? found->second : 0;
    }
    bool RecordUsable(std::uint32_t dataId) override { return usable.count(dataId) != 0; }
    // The test notices point at two 32-bit words, first the data id and then the enum. A null
    // object answers false and leaves both outputs as they were, which a list takes as a reason to
    // check everything.
    bool ReadChangeNotice(const void* object, std::uint32_t& dataId, std::uint32_t& enumValue) override
    {
        if (object == nullptr) return false;
        dataId = static_cast<const std::uint32_t*>(object)[0];
        enumValue = static_cast<const std::uint32_t*>(object)[1];
        return true;
    }

    // A record: qualifying or not, a group record, what it depends on.
    void Record(std::uint32_t id, bool qualifies, bool group = false, std::uint32_t dependsOnId = 0, std::uint32_t dependsOnEnum = 0)
    {
        PropertyCollection values;
        PropertyValue flag(RecordShortcutList::kQualifies);
        flag.SetBool(qualifies);
        values.Set(flag);
        if (group) {
            PropertyValue marker(RecordShortcutList::kGroupMarker);
            marker.SetBool(true);
            values.Set(marker);
        }
        if (dependsOnId != 0) {
            // An id dependency is an array property and goes in the second of the id properties;
            // an enum dependency is a single value in the first of the enum properties. Putting
            // the id in a place other than the first also shows that the list looks beyond the
            // first property.
            PropertyValue ids(RecordShortcutList::kDependsOnIds[1]);
            PropertyValue element(kHeldWord);
            element.SetUInt(dependsOnId);
            ids.Append(element);
            values.Set(ids);
        }
        if (dependsOnEnum != 0) {
            PropertyValue value(RecordShortcutList::kDependsOnEnums[0]);
            value.SetEnum(dependsOnEnum);
            values.Set(value);
        }
        // Recording the same id again replaces the earlier record.
        records[id] = values;
    }

    std::map<std::uint32_t, PropertyCollection> records;
    std::map<std::uint32_t, std::vector<std::uint32_t>> groups;
    std::map<std::uint32_t, std::uint32_t> current;
    std::set<std::uint32_t> usable;
    std::vector<std::uint32_t> used;
};

class ShortcutViewLists : public EntityUIWorld {
protected:
    void SetUp() override
    {
        // The base world is set up first because the definitions and the layout below are used
        // inside it. Everything here has to exist before a test builds its list.
        EntityUIWorld::SetUp();
        DefineProperty(PropertyShortcutList::kWatchedProperty, PropertyType::Enum);
        DefineProperty(kHeld, PropertyType::Array);
        DefineProperty(kHeldWord, PropertyType::UInt32);
        DefineProperty(kHeldText, PropertyType::String);
        DefineProperty(kGroupWatched, PropertyType::Int);
        DefineProperty(ShortcutViewListElement::kItemEnabled, PropertyType::Bool);
        DefineProperty(RecordShortcutList::kQualifies, PropertyType::Bool);
        DefineProperty(RecordShortcutList::kGroupMarker, PropertyType::Bool);
        for (PropertyID id : RecordShortcutList::kDependsOnIds) DefineProperty(id, PropertyType::Array);
        for (PropertyID id : RecordShortcutList::kDependsOnEnums) DefineProperty(id, PropertyType::Enum);
        DefineProperty(listprop::kTemplates, PropertyType::Array);
        DefineProperty(listprop::kTemplateLayout, PropertyType::UInt32);
        DefineProperty(listprop::kTemplateId, PropertyType::Enum);
        DefineProperty(kTemplateEntry, PropertyType::Struct);
        // This is the layout from which list items are made: one element with id kItem. The
        // template written by Make refers to it by the same two constants.
        layouts.Add(kItemLayout)->AddElement(uitest::MakeDesc(kItem, 14, 0, 0, 40, 20));
        previous = SetShortcutViewListServices(&services);
    }
    void TearDown() override
    {
        // The fake is a member of the fixture, so the previous services go back before the rest of
        // the world is taken down.
        SetShortcutViewListServices(previous);
        EntityUIWorld::TearDown();
    }

    // The list element of the class; with `list` its list box child, of class `listClass`.
    template <class T> T* Make(std::uint32_t classId, bool list = true, std::uint32_t listClass = 7, PropertyID named = kHeld)
    {
        ElementDesc desc = Desc(0x300, classId, 200, 200);
        // A name of zero leaves the property out, which gives a list that watches no property.
        if (named != 0) DescEnum(desc, PropertyShortcutList::kWatchedProperty, named);
        if (list) {
            ElementDesc box = Desc(ShortcutViewListElement::kListId, listClass, 200, 200);
            PropertyValue templates(listprop::kTemplates);
            // The list box makes its items from a template, a struct holding the layout's data id
            // and the id of the element inside it. Without this entry the box has no description
            // of an item to build from.
            PropertyValue entry(kTemplateEntry);
            PropertyPayload* fields = entry.MakePayloadUnique();
            PropertyValue layoutValue(listprop::kTemplateLayout);
            layoutValue.SetUInt(kItemLayout);
            PropertyValue keyValue(listprop::kTemplateId);
            keyValue.SetEnum(kItem);
            fields->SetMember(listprop::kTemplateLayout, layoutValue);
            fields->SetMember(listprop::kTemplateId, keyValue);
            templates.Append(entry);
            box.properties.Set(templates);
            desc.AddChild(box);
        }
        return Build<T>(desc);
    }
    static void Hold(WorldEntity* player, std::initializer_list<std::uint32_t> ids, bool asText = false)
    {
        // The array replaces what the player held before, and an empty list of ids stores an empty
        // array. With asText the elements are strings, which serves the case of an array that
        // holds no data ids.
        PropertyValue held(kHeld);
        for (std::uint32_t id : ids) {
            PropertyValue element(asText ? kHeldText : kHeldWord);
            if (asText) element.SetText(RefWString(u"x"));
            else element.SetUInt(id);
            held.Append(element);
        }
        EntityProperties::Set(player, held);
    }
    static std::vector<std::uint32_t> Shown(const ShortcutViewListElement& element)
    {
        std::vector<std::uint32_t> out;
        if (element.GetList() == nullptr) return out;
        // Items are visited in the order of the list box and mapped to their views, so the result
        // shows both content and order. An item without a view is skipped, and an element without
        // a list gives an empty result.
        for (std::int32_t i = 0; i < element.GetList()->GetItemCount(); ++i)
            if (ShortcutView* view = element.GetViewAt(i)) out.push_back(view->GetShortcut().dataId);
        return out;
    }
    static void Select(ShortcutViewListElement& element, UIElement* target)
    {
        // The message is handed directly to the list element, and target tells which element was
        // selected. This lets a test also name something that is not an item.
        UIMessage message;
        message.type = 53;
        message.target = target;
        element.HandleMessage(message);
    }

    uitest::LayoutTable layouts;
    FakeListServices services;
    ShortcutViewListServices* previous = nullptr;
};

TEST_F(ShortcutViewLists, aPropertyListShowsTheHeldDataIdsAndFollowsTheirChanges)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    // The player holds the ids before the list is built, and the refused one sits in the middle,
    // so skipping it must not end the filling early.
    Hold(player, {0x11, kNoShortcut, 0x12});
    auto* list = Make<PropertyShortcutList>(PropertyShortcutList::kClassId);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->GetList(), nullptr);
    // The value there when the list starts listening fills it; the refused entry has no item.
    EXPECT_EQ(Shown(*list), (std::vector<std::uint32_t>{0x11, 0x12}));
    EXPECT_EQ(list->GetList()->GetItemCount(), 2);
    EXPECT_TRUE(list->IsVisible());
    bool enabled = false;
    EXPECT_TRUE(list->GetList()->GetItem(0)->GetBoolProperty(ShortcutViewListElement::kItemEnabled, enabled) && enabled);

    Hold(player, {0x13});
    EXPECT_EQ(Shown(*list), (std::vector<std::uint32_t>{0x13}));
    // The first message names an item, the second the list element itself. Only the first may add
    // 0x13 to the used shortcuts.
    Select(*list, list->GetList()->GetItem(0));
    Select(*list, list);
    EXPECT_EQ(services.used, (std::vector<std::uint32_t>{0x13})) << "only an item of the list uses its shortcut";

    // An empty array takes away the items and hides the element, the same state as before it had
    // anything to show.
    Hold(player, {});
    EXPECT_EQ(list->GetViewCount(), 0u);
    EXPECT_FALSE(list->IsVisible());
    delete list;
}

TEST_F(ShortcutViewLists, aPropertyListWithoutAnythingToShowStaysHidden)
{
    // Each row breaks one condition only: the list box, its class, the named property, the type of
    // its elements, or the type of the property itself. The last row names kHeldWord, which holds
    // 0x21 as a single number and not as an array.
    struct Case {
        const char* name;
        bool list;
        std::uint32_t listClass;
        PropertyID named;
        bool asText;
    } cases[] = {{"no list box", false, 7, kHeld, false},
                 {"the list child is no list box", true, 14, kHeld, false},
                 {"no property named", true, 7, 0, false},
                 {"no DataID elements", true, 7, kHeld, true},
                 {"the property is no array", true, 7, kHeldWord, false}};
    WorldEntity* player = PlayerEnters(kPlayer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both properties are held in every case, so a hidden list is never just the result of a
        // player without data.
        Hold(player, {0x21}, c.asText);
        PropertyValue word(kHeldWord);
        word.SetUInt(0x21);
        EntityProperties::Set(player, word);
        auto* list = Make<PropertyShortcutList>(PropertyShortcutList::kClassId, c.list, c.listClass, c.named);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->IsVisible());
        EXPECT_EQ(list->GetViewCount(), 0u);
        // A later layout update must not bring the empty list into view.
        list->UpdateChildren();
        EXPECT_FALSE(list->IsVisible());
        delete list;
    }
}

class RecordShortcutLists : public ShortcutViewLists {
protected:
    // The player enters before the list is built, so that the list finds a player to listen to. No
    // property is named, because the records come through TakeRecords or a notice.
    RecordShortcutList* MakeRecords()
    {
        player = PlayerEnters(kPlayer);
        return Make<RecordShortcutList>(RecordShortcutList::kClassId, true, 7, 0);
    }
    WorldEntity* player = nullptr;
};

TEST_F(RecordShortcutLists, announcedRecordsShowWhenTheyQualifyAndPassTheirCheck)
{
    services.Record(0x31, true);
    services.Record(0x32, true);
    services.Record(0x33, false);
    services.usable = {0x31};
    auto* list = MakeRecords();
    ASSERT_NE(list, nullptr);
    // The mode is tested first with ids that would otherwise show, so the empty result can only
    // come from the 2.
    list->TakeRecords(2, {0x31, 0x32, 0x33});
    EXPECT_TRUE(list->GetShown().empty()) << "only mode 1 carries the records";
    // Four outcomes: 0x31 qualifies and is usable, so it shows; 0x32 qualifies but is not usable,
    // so it waits; 0x33 does not qualify; 0x34 has no record. The last two are dropped and do not
    // wait.
    list->TakeRecords(1, {0x31, 0x32, 0x33, 0x34});
    EXPECT_EQ(list->GetShown(), (std::vector<std::uint32_t>{0x31}));
    EXPECT_EQ(list->GetWaiting(), (std::vector<std::uint32_t>{0x32}));
    EXPECT_EQ(Shown(*list), (std::vector<std::uint32_t>{0x31}));
    EXPECT_TRUE(list->IsVisible());

    // The records announced again without 0x31: it goes from the list.
    list->TakeRecords(1, {0x32});
    EXPECT_TRUE(list->GetShown().empty());
    EXPECT_EQ(list->GetWaiting(), (std::vector<std::uint32_t>{0x32}));
    EXPECT_FALSE(list->IsVisible());
    delete list;
}

TEST_F(RecordShortcutLists, aGroupReachedThroughTwoMembersIsListedOnceAndStandsForItsCurrentMember)
{
    services.Record(0x40, true, true);
    services.Record(0x41, true);
    services.Record(0x42, true);
    services.Record(0x43, false);
    services.groups[0x40] = {0x41, 0x42, 0x43};
    services.usable = {0x41, 0x42};
    // Members 0x41 and 0x42 are both usable, but only the current one passes. So 0x41 shows and
    // 0x42 waits, while 0x43 does not qualify and is in neither list. The item carries the group's
    // id 0x40 and not the member's.
    services.current[0x40] = 0x41;
    auto* list = MakeRecords();
    ASSERT_NE(list, nullptr);
    // The watched property gets a value before the records arrive, so that the later step from 1
    // to 5 is a real change.
    gameuitest::GameUIEntityWorld::SetInt(player, kGroupWatched, 1);
    list->TakeRecords(1, {0x40});
    EXPECT_EQ(list->GetShown(), (std::vector<std::uint32_t>{0x41}));
    EXPECT_EQ(list->GetWaiting(), (std::vector<std::uint32_t>{0x42}));
    EXPECT_EQ(Shown(*list), (std::vector<std::uint32_t>{0x40}));

    // Both members pass once the group stands for either: the group shows once.
    services.current[0x40] = 0x42;
    list->Recheck();
    EXPECT_EQ(list->GetShown(), (std::vector<std::uint32_t>{0x42}));
    services.current[0x40] = 0x41;
    list->Recheck();
    std::vector<std::uint32_t> entries;
    // The entries are what shortcuts are made from. The member shown is 0x41, yet the entry is
    // 0x40, once.
    ASSERT_TRUE(list->GetShortcutEntries(entries));
    EXPECT_EQ(entries, (std::vector<std::uint32_t>{0x40}));

    // A change of a player property the group names checks the records again.
    services.current[0x40] = 0x42;
    // There is no call to Recheck here: the property change alone has to move the list from 0x41
    // to 0x42.
    gameuitest::GameUIEntityWorld::SetInt(player, kGroupWatched, 5);
    EXPECT_EQ(list->GetShown(), (std::vector<std::uint32_t>{0x42}));
    delete list;
}

TEST_F(RecordShortcutLists, changeNoticesCheckAgainOnlyForWhatTheRecordsDependOn)
{
    // The record depends on data id 0x700 and enum 0x9 and is not usable yet, so it starts out
    // waiting.
    services.Record(0x51, true, false, 0x700, 0x9);
    auto* list = MakeRecords();
    ASSERT_NE(list, nullptr);
    list->TakeRecords(1, {0x51});
    EXPECT_EQ(list->GetWaiting(), (std::vector<std::uint32_t>{0x51}));
    EXPECT_TRUE(list->IsWatchedId(0x700));
    EXPECT_TRUE(list->IsWatchedEnum(0x9));

    // The record becomes usable before the unrelated notice. If the list checked again on every
    // notice, 0x51 would show too early.
    services.usable = {0x51};
    const std::uint32_t unrelated[] = {0x701, 0x8};
    ECM_Game02::SendNoticeToSource_10000180(AsNoticeEntity(player), const_cast<std::uint32_t*>(unrelated));
    EXPECT_TRUE(list->GetShown().empty());
    // Only the enum matches here, as 0x701 is not watched. One match of the two is enough for a
    // new check.
    const std::uint32_t related[] = {0x701, 0x9};
    ECM_Game02::SendNoticeToSource_10000206(AsNoticeEntity(player), const_cast<std::uint32_t*>(related));
    EXPECT_EQ(list->GetShown(), (std::vector<std::uint32_t>{0x51}));
    EXPECT_EQ(Shown(*list), (std::vector<std::uint32_t>{0x51}));

    // A notice whose object this layer cannot read checks everything again.
    services.usable.clear();
    ECM_Game02::SendNoticeToSource_10000180(AsNoticeEntity(player), nullptr);
    EXPECT_EQ(list->GetWaiting(), (std::vector<std::uint32_t>{0x51}));
    delete list;
}

TEST_F(RecordShortcutLists, theRecordNoticeOfThePlayerCarriesTheRecords)
{
    services.Record(0x61, true);
    services.usable = {0x61};
    auto* list = MakeRecords();
    ASSERT_NE(list, nullptr);
    // The notice carries its records behind an opaque list type. Sender and receiver have to agree
    // that it is a Buffer of ScriptRecord455, because the cast checks nothing, and the buffer must
    // live until the notice has been delivered.
    Buffer<ScriptRecord455> records;
    ScriptRecord455 record;
    record.dataId1 = 0x61;
    records.Add(record);
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 1, reinterpret_cast<NoticeObjectList*>(&records));
    EXPECT_EQ(Shown(*list), (std::vector<std::uint32_t>{0x61}));
    // The entity still exists and can send, but it is no longer the player. The list has to stop
    // listening on that event, or the second notice could change what is shown.
    PlayerGoes(player);
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 1, nullptr);
    EXPECT_EQ(list->GetShown(), (std::vector<std::uint32_t>{0x61})) << "a gone player's notices change nothing";
    delete list;
    // The list is deleted first, so nothing still refers to the entity when it is destroyed.
    entities->Destroy(player);
}

// The services the running client keeps read a change notice's effect record: the effect's
// DataID and its category; a notice without a record reads as nothing, so the lists check all.
TEST(ShortcutViewListServicesDefault, aChangeNoticeNamesItsEffectDataIdAndCategory)
{
    // This is the real service class and not the fake, so the notice object is a
    // ScriptEffectRecord here and not two bare words.
    ShortcutViewListServices services;
    struct Case {
        std::uint32_t second;
        std::int32_t category;
    };
    // The category is signed but is handed out unsigned, so -1 arrives as 0xFFFFFFFF. A data id or
    // category of zero is still a successful read.
    for (const Case& c : {Case{0x700, 9}, Case{0x12345678, 0}, Case{0, -1}}) {
        ScriptEffectRecord record;
        // The id and the icon have values of their own, so reading the wrong field would not go
        // unnoticed.
        record.id = 77;
        record.second = c.second;
        record.valid = true;
        record.icon = 0x06001234;
        record.category = c.category;
        std::uint32_t dataId = 1, value = 1;
        ASSERT_TRUE(services.ReadChangeNotice(&record, dataId, value));
        EXPECT_EQ(dataId, c.second);
        EXPECT_EQ(value, static_cast<std::uint32_t>(c.category));
    }
    // After a null object both numbers must still be 5 and 6, so a caller may not take them as an
    // answer.
    std::uint32_t dataId = 5, value = 6;
    EXPECT_FALSE(services.ReadChangeNotice(nullptr, dataId, value));
    EXPECT_EQ(dataId, 5u);
    EXPECT_EQ(value, 6u);
}

} // namespace shortcutviewlist_test
