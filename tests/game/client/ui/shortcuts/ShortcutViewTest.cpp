/*
 * Runs shortcut views against a fake ShortcutViewServices and a test element world, and checks
 * what they leave on a host element. A typical test creates a view with CreateShortcutView, calls
 * Build to put its content under the host, calls Apply, then reads the host's properties, flags
 * and tooltip back. The fixture swaps the process-wide services pointer for its fake and puts the
 * old one back when it ends. Messages and notices are delivered by calling the view's handlers
 * directly, since the fake only records subscriptions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/shortcuts/ItemShortcutView.h"
#include "game/client/ui/shortcuts/ShortcutViewSlot.h"
#include "game/client/ui/shortcuts/ShortcutViews.h"
#include "support/gameui/GameUITestKit.h"

namespace shortcutview_test {

constexpr UIElementID kHost = 0x6400;

// Which fields matter depends on the type: the tests give text to types 4, 5 and 12, a data id to
// 6, 9 and 12, and the pet kind in word to type 7.
Shortcut ViewShortcut(std::uint32_t type, std::uint32_t dataId = 0, const char16_t* text = u"", std::uint32_t word = 0)
{
    Shortcut s;
    s.type = type;
    s.dataId = dataId;
    s.text = RefWString(text);
    s.word = word;
    return s;
}

StringInfo ViewLiteral(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

// Resolves a copy because info is a const reference, often straight from an element's
// GetTooltipText, and then narrows the text so that it compares with plain literals.
std::string ViewText(const StringInfo& info)
{
    StringInfo copy = info;
    copy.Resolve(true, false);
    return RefString::FromWide(copy.GetText(false), 0).CStr();
}

// Builds the content layouts from element descriptions and answers the scripts as told.
class FakeViewServices final : public ShortcutViewServices {
public:
    bool HasLocalPlayer() override { return player; }
    UIElement* CreateElement(std::uint32_t layoutKey, UIElementID id) override
    {
        // The request is recorded before the lookup, so created also holds requests that end in
        // null. An empty list therefore proves that the view never asked.
        created.emplace_back(layoutKey, id);
        const auto found = layouts.find(id);
        // Null is the answer both for an id without a layout and while build is unset. Clearing
        // layouts is how a test makes content creation fail.
        return found != layouts.end() && build ? build(found->second) : nullptr;
    }
    void SubscribeToElement(UIElementObserver*, UIElementID id, std::uint32_t type) override
    {
        // The pair is stored as id, then type. The observer is dropped, so no message reaches a
        // view unless a test calls HandleSubscribedMessage itself.
        elementSubscriptions.emplace_back(id, type);
    }
    void SubscribeEmoteNotice(ECM_Game02*) override { ++emoteSubscriptions; }
    void FireShortcutGone(std::uint32_t serial) override { gone.push_back(serial); }
    bool ShortcutName(const Shortcut& shortcut, StringInfo& name) override
    {
        // Type 0 gives "nothing" and every other type "named", so a tooltip reading "named" shows
        // that the text came from here and not from the shortcut's own text.
        name = ViewLiteral(shortcut.type == 0 ? u"nothing" : u"named");
        return true;
    }
    bool EmoteInfo(std::uint32_t, StringInfo& name, std::uint32_t& icon) override
    {
        // The name and icon are filled in even when emoteInfo makes the call report failure.
        name = ViewLiteral(u"wave");
        icon = 0;
        return emoteInfo;
    }
    bool PlayerHasEmote(const RefWString&) override { return hasEmote; }
    // Gives a data id and a text together. With petDataId at 0 the view falls back to the text
    // "sit"; with a nonzero id it shows the data tooltip.
    bool PetTooltip(std::uint32_t, std::uint32_t& dataId, StringInfo& text) override
    {
        dataId = petDataId;
        text = ViewLiteral(u"sit");
        return true;
    }

    std::function<UIElement*(const ElementDesc&)> build;
    std::map<UIElementID, ElementDesc> layouts;
    std::vector<std::pair<std::uint32_t, UIElementID>> created;
    std::vector<std::pair<UIElementID, std::uint32_t>> elementSubscriptions;
    std::vector<std::uint32_t> gone;
    int emoteSubscriptions = 0;
    bool player = true, emoteInfo = true, hasEmote = true;
    std::uint32_t petDataId = 0;
};

// Each test gets fresh services, layouts and a host. Views are locals of the test body, so they
// are destroyed before this fixture restores the previous services.
class ShortcutViews : public ::testing::Test {
protected:
    ShortcutViews()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {ShortcutView::kTypeProperty, PropertyType::Enum},       {ShortcutView::kDataIdProperty, PropertyType::UInt32},
            {ShortcutView::kAvailableProperty, PropertyType::Bool},  {ShortcutView::kTooltipDataId, PropertyType::UInt32},
            {PetShortcutView::kSerialProperty, PropertyType::Int},   {PetShortcutView::kKindProperty, PropertyType::Enum},
            {TextShortcutView::kImageProperty, PropertyType::UInt32}, {SkillShortcutView::kIconDataId, PropertyType::UInt32}};
        // Defines the properties that the views write and the tests read, each with the value type
        // its getter expects: Enum for GetEnumProperty, UInt32 for the data ids.
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // Elements have to come from this fixture's own world, so the fake gets a callback into
        // it. Capturing this is fine because services is a member and cannot outlive the fixture.
        services.build = [this](const ElementDesc& desc) { return ui.World().Build(desc); };
        Layout(EmptyShortcutView::kContentId);
        Layout(TextShortcutView::kContentId, {{TextShortcutView::kTextId, UIElement_Text::kClassNumber},
                                              {TextShortcutView::kImageId, 14}});
        Layout(EmoteShortcutView::kIconContentId, {{EmoteShortcutView::kIconId, 14}});
        // The four pet layouts share one child id, so a view finds its command element the same
        // way whichever layout its kind picks.
        for (UIElementID id : {0x1000079Eu, 0x10000798u, 0x10000797u, 0x10000791u})
            Layout(id, {{PetShortcutView::kCommandId, 14}});
        Layout(SkillShortcutView::kContentId, {{SkillShortcutView::kIconId, SkillShortcutView::kIconClass}});
        Layout(HobbyShortcutView::kContentId, {{HobbyShortcutView::kIconId, 14}});
        // The services pointer is global. The old value is kept so that the destructor can hand it
        // back to whatever runs next in the process.
        previous = SetShortcutViewServices(&services);
        host = ui.Plain(kHost, 0, 0, 32, 32);
    }
    ~ShortcutViews() override { SetShortcutViewServices(previous); }

    // Stores a 32 by 32 element with 16 by 16 children under id. A second call with the same id
    // replaces the first, which the skill test uses to swap the icon's class.
    void Layout(UIElementID id, std::initializer_list<std::pair<UIElementID, std::uint32_t>> children = {})
    {
        ElementDesc desc = uitest::MakeDesc(id, 14, 0, 0, 32, 32);
        for (const auto& [child, type] : children) desc.AddChild(uitest::MakeDesc(child, type, 0, 0, 16, 16));
        services.layouts[id] = desc;
    }
    std::uint32_t HostEnum(PropertyID id) const
    {
        // The getter's result is ignored and 0 is the starting value, so 0 cannot be told from a
        // property that was not found. The tests compare against nonzero values only.
        std::uint32_t value = 0;
        host->GetEnumProperty(id, value);
        return value;
    }
    std::uint32_t HostData(PropertyID id) const
    {
        DataID value;
        // A missing property reads as 0, the same as a stored data id of 0.
        return host->GetDataIDProperty(id, value) ? value.did : 0;
    }

    // Members are destroyed in reverse order: services with its callback first, then ui, then
    // entities. Keep this order, because the callback reaches into ui.
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeViewServices services;
    ShortcutViewServices* previous = nullptr;
    UIElement* host = nullptr;
};

} // namespace shortcutview_test

using namespace shortcutview_test;

TEST_F(ShortcutViews, theFactoryPicksTheClassByTypeAndCountsEveryCall)
{
    struct Case {
        std::uint32_t type;
        const std::type_info* made; // null: no view
    };
    const Case cases[] = {{0, &typeid(EmptyShortcutView)},  {1, &typeid(EmptyShortcutView)},
                          {2, &typeid(ItemShortcutView)},   {3, &typeid(FriendShortcutView)},
                          {4, &typeid(AliasShortcutView)},  {5, &typeid(EmoteShortcutView)},
                          {6, &typeid(SkillShortcutView)},  {7, &typeid(PetShortcutView)},
                          {8, nullptr},                     {9, &typeid(HobbyShortcutView)},
                          {10, nullptr},                    {11, nullptr},
                          {12, &typeid(EmoteShortcutView)}, {13, nullptr},
                          {0x7FFFFFFF, nullptr}};
    for (const Case& c : cases) {
        // The counter is shared by the whole process and carries over from other tests, so it is
        // compared with a fresh reading, not a fixed number. If it stands at 20 before type 8, it
        // goes to 21 with no view made, and the type 9 view then gets serial 22.
        const std::uint32_t before = GetShortcutViewCount();
        std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(c.type), 4);
        // The counter moves also when nothing is made, so the next serial skips a value.
        EXPECT_EQ(GetShortcutViewCount(), before + 1) << c.type;
        if (c.made == nullptr) {
            EXPECT_EQ(view, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(view, nullptr) << c.type;
        const ShortcutView& made = *view;
        // typeid on a reference to a polymorphic object gives its dynamic type. The match is
        // exact, so a class derived from the expected one would fail, where a dynamic_cast would
        // accept it.
        EXPECT_EQ(typeid(made), *c.made) << c.type;
        EXPECT_EQ(view->GetSerial(), before + 1);
        EXPECT_EQ(view->GetTag(), 4);
        EXPECT_EQ(view->GetShortcut().type, c.type);
    }
}

TEST_F(ShortcutViews, anEmptyViewAttachesItsContentWithoutPointerInputAndIsNeverAvailable)
{
    std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(1), -1);
    ASSERT_TRUE(view->Build(host));
    UIElement* content = view->GetContent();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetElementID(), EmptyShortcutView::kContentId);
    EXPECT_EQ(content->GetParent(), host);
    // The content is as large as the host, so with this flag set it could take pointer input in
    // the host's place.
    EXPECT_EQ(content->GetFlags2() & UIElement::kF2MouseEnabled, 0u);
    ASSERT_EQ(services.created.size(), 1u);
    EXPECT_EQ(services.created[0].first, ShortcutView::kContentLayout);

    // Starting from true proves that Apply writes false itself. The local below starts at true for
    // the same reason.
    host->SetBoolProperty(ShortcutView::kAvailableProperty, true);
    EXPECT_TRUE(view->Apply(host));
    EXPECT_EQ(HostEnum(ShortcutView::kTypeProperty), 1u);
    bool available = true;
    ASSERT_TRUE(host->GetBoolProperty(ShortcutView::kAvailableProperty, available));
    EXPECT_FALSE(available);
    EXPECT_EQ(ViewText(host->GetTooltipText()), "named");
    EXPECT_NE(host->GetFlags2() & UIElement::kF2Tooltip, 0u);
    EXPECT_FALSE(view->IsAvailable());
}

TEST_F(ShortcutViews, aViewWithoutItsLayoutOrHostBuildsNothing)
{
    services.layouts.clear();
    for (std::uint32_t type : {0u, 4u, 5u, 6u, 7u, 9u}) {
        // Word is 1 so that the pet view has a kind with a layout id. Its Build then fails because
        // the layout is missing, not because the kind is unknown.
        std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(type, 0, u"", 1), -1);
        EXPECT_FALSE(view->Build(host)) << type;
        EXPECT_EQ(view->GetContent(), nullptr) << type;
    }
    // Apply has to report false on a null host, even for a view that was never built.
    EXPECT_FALSE(CreateShortcutView(ViewShortcut(0), -1)->Apply(nullptr));
}

TEST_F(ShortcutViews, anAliasShowsItsTextAndTheScriptNameAsTooltip)
{
    std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(4, 0, u"/wave"), -1);
    ASSERT_TRUE(view->Build(host));
    ASSERT_NE(view->GetContent(), nullptr);
    // The static_cast relies on the fixture's layout declaring this child with UIElement_Text's
    // class number.
    auto* text = static_cast<UIElement_Text*>(view->GetContent()->FindDescendant(TextShortcutView::kTextId));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(RefString::FromWide(text->GetText(), 0), RefString("/wave"));
    EXPECT_TRUE(view->Apply(host));
    EXPECT_EQ(HostEnum(ShortcutView::kTypeProperty), 4u);
    EXPECT_EQ(ViewText(host->GetTooltipText()), "named");
    EXPECT_TRUE(view->IsAvailable());
}

TEST_F(ShortcutViews, anEmoteWithoutDataIdIsAnAliasAndGoesWhenThePlayerLosesIt)
{
    std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(5, 0, u"dance"), -1);
    ASSERT_TRUE(view->Build(host));
    // With data id 0 the emote uses the text content that aliases use; with a data id it gets the
    // icon content instead.
    EXPECT_EQ(view->GetContent()->GetElementID(), TextShortcutView::kContentId);
    auto* emote = static_cast<EmoteShortcutView*>(view.get());
    emote->RecvNotice_10000175(nullptr);
    EXPECT_TRUE(services.gone.empty());
    services.hasEmote = false;
    emote->RecvNotice_10000175(nullptr);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(services.gone.size(), 1u);
    EXPECT_EQ(services.gone[0], view->GetSerial());
    // Without a player nothing is asked.
    services.player = false;
    // hasEmote is still false, so only the missing player can hold back a second entry. The count
    // staying at 1 shows that the player check comes first.
    emote->RecvNotice_10000175(nullptr);
    EXPECT_EQ(services.gone.size(), 1u);
}

TEST_F(ShortcutViews, anEmoteWithDataIdTakesItsNameFromTheScriptAndNeverGoes)
{
    std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(12, 0x7A000001, u"dance"), -1);
    ASSERT_TRUE(view->Build(host));
    EXPECT_EQ(view->GetContent()->GetElementID(), EmoteShortcutView::kIconContentId);
    EXPECT_EQ(services.emoteSubscriptions, 1);
    StringInfo name;
    view->GetName(name);
    // The name is "wave" from EmoteInfo, although the shortcut's own text is "dance".
    EXPECT_EQ(ViewText(name), "wave");
    EXPECT_TRUE(view->Apply(host));
    EXPECT_EQ(HostData(ShortcutView::kDataIdProperty), 0x7A000001u);
    EXPECT_EQ(ViewText(host->GetTooltipText()), "wave");
    services.hasEmote = false;
    // The same notice and the same lost emote made the view without a data id report itself gone;
    // here the list stays empty.
    static_cast<EmoteShortcutView*>(view.get())->RecvNotice_10000175(nullptr);
    EXPECT_TRUE(services.gone.empty());
}

TEST_F(ShortcutViews, aPetKindPicksItsLayoutAndAnUnknownKindBuildsNothing)
{
    // Pairs a pet kind with the layout id it must pick. An id of 0 marks a kind without a layout,
    // for which Build fails before it asks for any element.
    const std::pair<std::uint32_t, UIElementID> kinds[] = {
        {1, 0x1000079E},  {3, 0x10000798},  {5, 0x10000798},  {6, 0x10000798}, {17, 0x10000798},
        {8, 0x10000797},  {9, 0x10000797},  {10, 0x10000797}, {12, 0x10000791}, {14, 0x10000791},
        {16, 0x10000791}, {0, 0},           {2, 0},           {11, 0},          {18, 0}};
    for (const auto& [kind, id] : kinds) {
        // Cleared for every kind, so that entry 0 is the request made by this one.
        services.created.clear();
        std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(7, 0, u"", kind), -1);
        EXPECT_EQ(PetShortcutView::ElementForKind(kind), id) << kind;
        EXPECT_EQ(view->Build(host), id != 0) << kind;
        if (id == 0) {
            EXPECT_TRUE(services.created.empty()) << kind;
            continue;
        }
        ASSERT_EQ(services.created.size(), 1u);
        EXPECT_EQ(services.created[0].second, id);
    }
    // Only the command kinds listen for the command's tooltip message.
    EXPECT_EQ(services.elementSubscriptions.size(), 4u);
}

TEST_F(ShortcutViews, aPetViewAppliesItsKindAndTakesTheCommandTooltip)
{
    std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(7, 0, u"", 3), -1);
    ASSERT_TRUE(view->Build(host));
    UIElement* command = host->FindDescendant(PetShortcutView::kCommandId);
    ASSERT_NE(command, nullptr);
    std::int32_t serial = 0;
    ASSERT_TRUE(command->GetIntProperty(PetShortcutView::kSerialProperty, serial));
    // The unsigned serial is stored in a signed Int property, so it is cast back before comparing.
    EXPECT_EQ(static_cast<std::uint32_t>(serial), view->GetSerial());

    EXPECT_TRUE(view->Apply(host));
    EXPECT_EQ(HostEnum(PetShortcutView::kKindProperty), 3u);
    // Text tooltip without a data id on the host.
    EXPECT_EQ(ViewText(host->GetTooltipText()), "sit");
    EXPECT_NE(host->GetFlags2() & UIElement::kF2Tooltip, 0u);
    EXPECT_EQ(host->GetFlags1() & ShortcutView::kDataTooltipFlag, 0u);

    auto* pet = static_cast<PetShortcutView*>(view.get());
    command->SetDataIDProperty(ShortcutView::kTooltipDataId, DataID{0x7B000002});
    // The handler takes the tooltip only when both the message and the sending element match. Here
    // the message is wrong, next the element is wrong, and both give 0; the third call matches
    // both and gives 2.
    EXPECT_EQ(pet->HandleSubscribedMessage(PetShortcutView::kCommandId, command, 0x1000000F, 0), 0);
    EXPECT_EQ(pet->HandleSubscribedMessage(PetShortcutView::kCommandId, host, PetShortcutView::kTooltipMessage, 0), 0);
    EXPECT_EQ(pet->HandleSubscribedMessage(PetShortcutView::kCommandId, command, PetShortcutView::kTooltipMessage, 0), 2);
    // The id was set on the command element, so finding it on the host shows that the handler
    // copied it across.
    EXPECT_EQ(HostData(ShortcutView::kTooltipDataId), 0x7B000002u);
    // With a data id on the host the text tooltip yields to the data tooltip.
    EXPECT_EQ(host->GetFlags2() & UIElement::kF2Tooltip, 0u);
    EXPECT_NE(host->GetFlags1() & ShortcutView::kDataTooltipFlag, 0u);

    // A script data id gives the data tooltip.
    services.petDataId = 0x7B000009;
    // Only the tooltip step is run again. It replaces the 0x7B000002 taken from the command with
    // the id from PetTooltip.
    view->ApplyTooltip(host);
    EXPECT_EQ(HostData(ShortcutView::kTooltipDataId), 0x7B000009u);
}

TEST_F(ShortcutViews, aViewOutlivingItsContentReadsItAsGone)
{
    std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(7, 0, u"", 3), -1);
    ASSERT_TRUE(view->Build(host));
    ASSERT_TRUE(view->Apply(host));
    UIElement* command = host->FindDescendant(PetShortcutView::kCommandId);
    ASSERT_NE(view->GetContent(), nullptr);
    // The content sits below the host and goes with it, while the view lives on and has to notice
    // the loss.
    delete host;
    // Cleared so that the fixture's pointer does not dangle after the delete.
    host = nullptr;
    EXPECT_EQ(view->GetContent(), nullptr);
    // command was a descendant of the deleted host, so it is only an old address here. The handler
    // must return 0 because its content is gone, without reading through this pointer.
    EXPECT_EQ(static_cast<PetShortcutView*>(view.get())
                  ->HandleSubscribedMessage(PetShortcutView::kCommandId, command, PetShortcutView::kTooltipMessage, 0),
              0);
    StringInfo name;
    // No result is checked; the point is that asking for the name does not need the content.
    view->GetName(name);
}

TEST_F(ShortcutViews, aSkillViewNeedsTheActionSlotAndShowsItsDataTooltip)
{
    std::unique_ptr<ShortcutView> view = CreateShortcutView(ViewShortcut(6, 0x7C000001), -1);
    ASSERT_TRUE(view->Build(host));
    UIElement* icon = view->GetContent();
    ASSERT_NE(icon, nullptr);
    // The content a skill view reports is the icon child, the part of the layout declared with
    // kIconClass, and not the outer element.
    EXPECT_NE(icon->IsA(ShortcutSlotElement::kClassId), nullptr);
    EXPECT_TRUE(view->Apply(host));
    EXPECT_EQ(HostData(ShortcutView::kDataIdProperty), 0x7C000001u);
    EXPECT_EQ(HostData(ShortcutView::kTooltipDataId), 0x7C000001u);
    EXPECT_NE(host->GetFlags1() & ShortcutView::kDataTooltipFlag, 0u);

    // A layout whose icon is of another class builds nothing.
    Layout(SkillShortcutView::kContentId, {{SkillShortcutView::kIconId, 14}});
    // The icon is still found by its id, but its class no longer matches, and that alone makes
    // Build fail.
    EXPECT_FALSE(CreateShortcutView(ViewShortcut(6, 0x7C000001), -1)->Build(host));
}

// The fixture does register the hobby layout, so a missing layout, the cause of failure in the
// earlier test, is not what stops Build here.
TEST_F(ShortcutViews, aHobbyViewNeedsItsRecordText)
{
    // The hobby's record text (class 0x10000114) is not among the registered bodies here.
    EXPECT_FALSE(CreateShortcutView(ViewShortcut(9, 0x7D000001), -1)->Build(host));
}

TEST_F(ShortcutViews, theBarSlotBuildsItsViewAndIsKeyedByItsSerial)
{
    std::unique_ptr<ShortcutSlot> slot = MakeShortcutViewSlot(ViewShortcut(4, 0, u"/bow"), 7);
    auto* viewSlot = dynamic_cast<ShortcutViewSlot*>(slot.get());
    ASSERT_NE(viewSlot, nullptr);
    // A slot with a view is keyed by the view's serial; the 7 passed in becomes the view's tag
    // instead.
    EXPECT_EQ(slot->GetKey(), viewSlot->GetView().GetSerial());
    EXPECT_EQ(viewSlot->GetView().GetTag(), 7);
    // Bind does both steps, building the view under the host and applying it. The checks below see
    // the content as a descendant and type 4 in the host's property.
    slot->Bind(*host);
    EXPECT_TRUE(viewSlot->IsBuilt());
    EXPECT_EQ(slot->GetElement(), host);
    EXPECT_NE(host->FindDescendant(TextShortcutView::kContentId), nullptr);
    EXPECT_EQ(HostEnum(ShortcutView::kTypeProperty), 4u);
    slot->Detach();
    EXPECT_EQ(slot->GetElement(), nullptr);

    // A type without a view keeps the plain slot, keyed by its set index.
    std::unique_ptr<ShortcutSlot> plain = MakeShortcutViewSlot(ViewShortcut(8), 9);
    EXPECT_EQ(dynamic_cast<ShortcutViewSlot*>(plain.get()), nullptr);
    EXPECT_EQ(plain->GetKey(), 9u);

    // Replaces the global slot factory and returns the earlier one, which has to be put back at
    // the end or later tests would get view slots too.
    const ShortcutSlotFactory before = InstallShortcutViewSlots();
    // Goes through the global factory, unlike the direct calls above. EXPECT does not leave the
    // test on failure, so the restore below still runs.
    EXPECT_NE(dynamic_cast<ShortcutViewSlot*>(MakeShortcutSlot(ViewShortcut(0), 1).get()), nullptr);
    SetShortcutSlotFactory(before);
}
