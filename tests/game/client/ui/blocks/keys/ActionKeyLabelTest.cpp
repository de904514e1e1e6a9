// The action key label: the first bound combination with a text, the device entry fallback of one
// action, the binding notice, the layout properties it takes and refuses, and its two ways of
// answering a selection message.
#include "../stats/StatViewsFixture.h"

#include <map>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"
#include "game/client/ui/blocks/keys/ActionKeySource.h"
#include "game/client/ui/blocks/keys/PanelSelectionGroup.h"

namespace statviews_test {

// Answers the label's lookups from two maps: bound gives the combinations of an action in order,
// texts the name of a control key. A control key missing from texts yields an empty string, which
// is how a test makes a binding without a text.
class FakeKeys final : public ActionKeySource {
public:
    bool available = true;
    std::map<std::uint32_t, std::vector<KeyBindingInfo>> bound;
    std::map<std::uint32_t, const char16_t*> texts; // by control key
    bool deviceEntry = false;
    std::uint8_t deviceKey = 0;
    // Also shows whether bindings were asked for at all, as it stays 0 until GetActionBindings
    // runs for the first time.
    std::size_t lastMaximum = 0;

    bool Available() override { return available; }
    bool GetActionBindings(std::uint32_t action, std::vector<KeyBindingInfo>& out, std::size_t maximum) override
    {
        lastMaximum = maximum;
        // Whatever the caller's vector held is dropped first, so an unbound action gives an empty
        // list and false. The maximum is noted for the tests and does not shorten the copy.
        out.clear();
        if (auto it = bound.find(action); it != bound.end()) out = it->second;
        return !out.empty();
    }
    RefWString GetBindingText(const KeyBindingInfo& binding) override
    {
        const auto it = texts.find(binding.controlKey);
        return it != texts.end() ? RefWString(it->second) : RefWString();
    }
    bool CurrentDeviceKey(std::uint8_t& out) override
    {
        // Written even when there is no entry, so the return value alone tells whether the byte
        // counts.
        out = deviceKey;
        return deviceEntry;
    }
    static KeyBindingInfo Key(std::uint32_t control)
    {
        KeyBindingInfo info;
        info.controlKey = control;
        return info;
    }
};

// Adds to the StatViews fixture what a label needs before it is built: its string table entry, its
// property definitions and a key source under the test's control.
class ActionKeyLabelTest : public StatViews {
protected:
    static constexpr DID kLabelTable = 0x25000088;
    static constexpr std::uint32_t kAction = 0x1000A001;

    void SetUp() override
    {
        StatViews::SetUp();
        services.mapped[ActionKeyLabel::kLabelTable] = kLabelTable;
        // The entry has two literal parts around one LABEL variable, so the text W comes out as
        // KEY W. The expected strings below rest on this prefix.
        AddEntry(services.Table(kLabelTable), ActionKeyLabel::kLabelToken, {u"KEY ", u""}, {NameHash("LABEL")});
        // 0x7E99 is defined as well, so that the layout test can apply a valid property that the
        // label has to pass over.
        Define({{ActionKeyLabel::kAction, PropertyType::Enum},
                {ActionKeyLabel::kCaptionProperty, PropertyType::StringInfo},
                {ActionKeyLabel::kImage, PropertyType::UInt32},
                {ActionKeyLabel::kDisabledImage, PropertyType::UInt32},
                {PanelSelectionGroup::kGroupProperty, PropertyType::Enum},
                {0x7E99, PropertyType::Int}});
        SetActionKeySource(&keys);
    }
    void TearDown() override
    {
        // The global source points at keys, a member of this fixture, so it must be cleared before
        // the fixture is destroyed.
        SetActionKeySource(nullptr);
        StatViews::TearDown();
    }

    static std::u16string KeyText(const ActionKeyLabel* label) { return std::u16string(label->GetKeyText().GetView()); }
    // Builds a label from a layout description. An action of 0 leaves the property out altogether
    // instead of setting it to 0, and withKeyText false leaves out the child that shows the
    // binding.
    ActionKeyLabel* Make(std::uint32_t action, bool withKeyText = true)
    {
        ElementDesc desc = MakeDesc(0x7E00, ActionKeyLabel::kClassId, 0, 0, 100, 20);
        if (action != 0) desc.properties.Insert(ActionKeyLabel::kAction, Value(ActionKeyLabel::kAction, &PropertyValue::SetEnum, action));
        if (withKeyText) desc.AddChild(MakeDesc(ActionKeyLabel::kKeyText, 16, 0, 0, 60, 20));
        desc.AddChild(MakeDesc(ActionKeyLabel::kCaption, 16, 60, 0, 40, 20));
        ElementDesc holder = MakeDesc(ActionKeyLabel::kImageHolder, 14, 0, 0, 10, 10);
        for (StateID state : {ActionKeyLabel::kNormalState, ActionKeyLabel::kDisabledState}) {
            StateDesc s;
            s.stateId = state;
            holder.AddState(s);
        }
        desc.AddChild(holder);
        return dynamic_cast<ActionKeyLabel*>(world.Build(desc));
    }

    FakeKeys keys;
};

TEST_F(ActionKeyLabelTest, theLabelShowsTheFirstCombinationThatHasAText)
{
    struct Case {
        const char* what;
        std::uint32_t action;
        std::vector<std::uint32_t> bound;
        bool deviceEntry;
        const char16_t* expected;
    };
    // The first combination with a text wins: {0x99, 0x12} passes over 0x99, which texts does not
    // know, and shows E. The device entry counts just for kDeviceAction and after its own
    // bindings, so the fourth case stays empty although an entry exists.
    const Case cases[] = {
        {"one binding", kAction, {0x11}, false, u"KEY W"},
        {"the first binding has no text", kAction, {0x99, 0x12}, false, u"KEY E"},
        {"no binding text at all", kAction, {0x98, 0x99}, false, u""},
        {"no binding", kAction, {}, true, u""},
        {"the device action takes the current device entry", ActionKeyLabel::kDeviceAction, {}, true, u"KEY Y"},
        {"the device action without an entry shows nothing", ActionKeyLabel::kDeviceAction, {}, false, u""},
        {"the device action keeps its own binding first", ActionKeyLabel::kDeviceAction, {0x11}, true, u"KEY W"},
    };
    // The device entry gives the control key {its byte, sub-control 0, control 1}.
    keys.texts = {{0x11, u"W"}, {0x12, u"E"}, {MakeControlKey(0x15, 0, 1), u"Y"}, {0x15, u"wrong"}};
    // The bare byte 0x15 maps to the text "wrong", so a lookup with the device byte instead of the
    // composed control key would show up as KEY wrong.
    keys.deviceKey = 0x15;
    for (const Case& c : cases) {
        keys.bound.clear();
        for (std::uint32_t control : c.bound) keys.bound[c.action].push_back(FakeKeys::Key(control));
        keys.deviceEntry = c.deviceEntry;
        // The label looks its text up while it is being built, so the bindings and the device
        // entry have to be in place before this line.
        ActionKeyLabel* label = Make(c.action);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(KeyText(label), std::u16string(c.expected)) << c.what;
        EXPECT_EQ(keys.lastMaximum, 10u) << c.what;
    }
}

TEST_F(ActionKeyLabelTest, aLabelWithoutItsActionOrItsKeyTextLooksNothingUp)
{
    // The initial action is bound to a key with a text, so an empty label below cannot be put down
    // to a missing binding.
    keys.bound[ActionKeyLabel::kInitialAction].push_back(FakeKeys::Key(0x11));
    keys.texts = {{0x11, u"W"}};
    ActionKeyLabel* unnamed = Make(0);
    EXPECT_EQ(unnamed->GetActionId(), ActionKeyLabel::kInitialAction);
    EXPECT_EQ(KeyText(unnamed), std::u16string());
    // Still the starting value: the unnamed label reports kInitialAction as its action, yet asked
    // for no bindings.
    EXPECT_EQ(keys.lastMaximum, 0u);
    // This label has its action but no child to show the text, so the text stays empty although W
    // is bound.
    ActionKeyLabel* bare = Make(ActionKeyLabel::kInitialAction, false);
    EXPECT_EQ(KeyText(bare), std::u16string());
    // Without the input manager an existing text stays.
    ActionKeyLabel* shown = Make(ActionKeyLabel::kInitialAction);
    EXPECT_EQ(KeyText(shown), std::u16string(u"KEY W"));
    keys.available = false;
    // The binding goes too, so a Refresh that ignored the unavailable source would find nothing
    // and wipe the text.
    keys.bound.clear();
    shown->Refresh();
    EXPECT_EQ(KeyText(shown), std::u16string(u"KEY W"));
}

TEST_F(ActionKeyLabelTest, theTextFollowsTheBindingNoticeOfItsOwnAction)
{
    keys.bound[kAction].push_back(FakeKeys::Key(0x11));
    keys.texts = {{0x11, u"W"}, {0x12, u"E"}};
    ActionKeyLabel* label = Make(kAction);
    ASSERT_EQ(KeyText(label), std::u16string(u"KEY W"));
    // Changing the binding does not touch the label by itself. It keeps KEY W until a notice names
    // its action.
    keys.bound[kAction] = {FakeKeys::Key(0x12)};
    // A notice for a neighbouring action must be ignored; a label that refreshed here would
    // already show KEY E.
    ECM_Game15::SendNotice_10000093(kAction + 1);
    EXPECT_EQ(KeyText(label), std::u16string(u"KEY W"));
    ECM_Game15::SendNotice_10000093(kAction);
    EXPECT_EQ(KeyText(label), std::u16string(u"KEY E"));
    // With the source available and no binding left, the notice empties the text. That differs
    // from an unavailable source, which leaves the old text standing.
    keys.bound.clear();
    ECM_Game15::SendNotice_10000093(kAction);
    EXPECT_EQ(KeyText(label), std::u16string());
}

TEST_F(ActionKeyLabelTest, theLayoutPropertiesSetTheActionAndTheCaption)
{
    keys.bound[kAction].push_back(FakeKeys::Key(0x11));
    keys.texts = {{0x11, u"W"}};
    ActionKeyLabel* label = Make(kAction);
    // Another property changes neither the action nor the text.
    PropertyValue other(0x7E99);
    other.SetInt(5);
    label->ApplyProperty(other);
    EXPECT_EQ(label->GetActionId(), kAction);
    EXPECT_EQ(KeyText(label), std::u16string(u"KEY W"));
    PropertyValue caption(ActionKeyLabel::kCaptionProperty);
    StringInfo text;
    text.SetLiteral(RefWString(u"Jump"), false);
    caption.SetStringInfo(text);
    label->ApplyProperty(caption);
    auto* captionText = dynamic_cast<UIElement_Text*>(label->FindDescendant(ActionKeyLabel::kCaption));
    ASSERT_NE(captionText, nullptr);
    EXPECT_EQ(std::u16string(captionText->GetText().GetView()), std::u16string(u"Jump"));
    PropertyValue renamed(ActionKeyLabel::kAction);
    // Nothing is bound to kAction + 7, so the empty text shows that applying the property looks
    // the binding up again at once, without a notice.
    renamed.SetEnum(kAction + 7);
    label->ApplyProperty(renamed);
    EXPECT_EQ(label->GetActionId(), kAction + 7);
    EXPECT_EQ(KeyText(label), std::u16string());
}

TEST_F(ActionKeyLabelTest, aSelectionMessageFromTheSelectorGoesToTheCompanionAndAnyOtherServicesKindSix)
{
    struct Watcher : UIElementObserver {
        std::vector<std::uintptr_t> seen;
        void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override
        {
            if (kind == ActionKeyLabel::kServiceKind) seen.push_back(argument);
        }
    } watcher;
    // The watcher is a local object, so its registration is taken back at the end of the test
    // before it goes out of scope.
    world.Manager().AddUpdateRequest(&watcher, ActionKeyLabel::kServiceKind);
    ActionKeyLabel* first = Make(kAction);
    ActionKeyLabel* second = Make(kAction + 1);
    UIElement* shownA = world.Build(MakeDesc(0x7E50, 14, 0, 0, 5, 5));
    UIElement* shownB = world.Build(MakeDesc(0x7E51, 14, 0, 0, 5, 5));
    // Only second names a group, number 5. first has no group property and therefore falls under
    // kDefaultGroup, which decides whether shownA or shownB appears on selection.
    second->SetEnumProperty(PanelSelectionGroup::kGroupProperty, 5);
    PanelSelectionGroup group;
    group.SetGroupElement(PanelSelectionGroup::kDefaultGroup, shownA);
    group.SetGroupElement(5, shownB);
    // Both start hidden, so that being visible later can only come from the selection.
    shownA->SetVisible(false);
    shownB->SetVisible(false);
    first->SetCompanion(&group);
    second->SetCompanion(&group);
    // The source id decides the route: kSelector leads to the companion group, another id to a
    // service request.
    const auto select = [](ActionKeyLabel* label, UIElementID from) {
        UIMessage message;
        message.type = ActionKeyLabel::kSelectMessage;
        message.targetId = from;
        label->HandleMessage(message);
    };
    select(first, ActionKeyLabel::kSelector);
    EXPECT_EQ(group.GetSelection(), first);
    EXPECT_TRUE(shownA->IsVisible());
    // One selection spans all group numbers, so choosing second also hides shownA and takes the
    // selected property from first.
    select(second, ActionKeyLabel::kSelector);
    EXPECT_EQ(group.GetSelection(), second);
    EXPECT_FALSE(shownA->IsVisible());
    EXPECT_TRUE(shownB->IsVisible());
    EXPECT_FALSE(first->IsPropertyTrue(PanelSelectionGroup::kSelectedProperty));
    // Selecting the label that is already selected switches it off, which leaves no selection and
    // hides its element.
    select(second, ActionKeyLabel::kSelector);
    EXPECT_EQ(group.GetSelection(), nullptr);
    EXPECT_FALSE(shownB->IsVisible());
    EXPECT_TRUE(watcher.seen.empty());
    // The id is not the selector's, so the label raises a service request with its action id as
    // the argument and leaves the group alone.
    select(first, 0x7E77);
    EXPECT_EQ(watcher.seen, std::vector<std::uintptr_t>{kAction});
    EXPECT_EQ(group.GetSelection(), nullptr);
    world.Manager().RemoveUpdateRequest(&watcher, ActionKeyLabel::kServiceKind);
}

// The program's own source answers the device fallback from the input manager's current entry.
TEST_F(ActionKeyLabelTest, theProgramsSourceTakesTheInputManagersCurrentDeviceEntry)
{
    // A null source brings back the program's own one in place of the fake that SetUp installed.
    SetActionKeySource(nullptr);
    CInputManager::Get().EnumerateDevices();
    const InputDeviceRecord* current = CInputManager::Get().GetCurrentDevice();
    ASSERT_NE(current, nullptr);
    // Starts with a value of its own, so a call that reports success without writing the key does
    // not pass for a match by way of a zero.
    std::uint8_t key = 0xEE;
    ASSERT_TRUE(GetActionKeySource().CurrentDeviceKey(key));
    EXPECT_EQ(key, current->deviceId);
}

} // namespace statviews_test
