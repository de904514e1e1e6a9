/*
 * Drives an activatable entry through the record it shows, the player's active record property,
 * clicks and entity notices, and checks its button, context menu and script calls. The entry
 * changes nothing itself: a click runs a script, and the button's look follows once the player's
 * property changes, which the entry hears through a property listener. Scripts are replaced by a
 * recorder that logs each call id and answers from a map, so a test sets the answer first and then
 * triggers the question. Notices from the player make the entry ask again or drop its listener.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/InterpValue.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "game/client/ui/blocks/entity/player/ActivatableEntryElement.h"
#include "support/script/ScriptStubProbe.h"

namespace activatable_entry_test {

using namespace entityuitest;
using AEE = ActivatableEntryElement;

constexpr InstanceID kPlayer = 0x02000000000000D1ull;
constexpr DID kRecord = 0x79000D01, kOtherRecord = 0x79000D02;

// Most tests create the player before the entry, so that the entry finds it while being built. The
// element properties must be defined in SetUp before a description that uses them is put together.
class ActivatableEntry : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(AEE::kActiveRecord, PropertyType::UInt32);
        DefineProperty(AEE::kRecordId, PropertyType::UInt32);
        DefineProperty(AEE::kShownName, PropertyType::StringInfo);
        DefineProperty(AEE::kBindings, PropertyType::Struct);
        DefineProperty(buttonprop::kChecked, PropertyType::Bool);
        for (PropertyID id : {AEE::kNameChild, AEE::kDescriptionChild, AEE::kIconChild})
            DefineProperty(id, PropertyType::Enum);
        // Script 0x019D000E decides whether the button is shown: tests set its answer to 0 to hide
        // the button. Both scripts answer 1 by default, and a script with no entry in the map
        // answers 0.
        answers[0x019D000E] = 1;
        answers[0x019D000D] = 1;
        // Runs inside each recorded script call: it logs the id, then replaces the results with a
        // single integer. Looking the answer up at call time lets a test change the map between
        // two calls without setting the recorder up again.
        scripts.duringCall = [this] {
            called.push_back(scripts.calledId);
            const auto it = answers.find(scripts.calledId);
            scripts.results = {InterpValue::Make(it != answers.end() ? it->second : 0u, InterpTag::Int)};
        };
        // The player's game part is a script host, so the stubs bound to its script reach the recorder.
        InterpRuntime* runtime = scripts.Runtime();
        // The factory must be in place before a player is made, since an entity asks it for its
        // components. Type 24 gives the property storage that active record changes go through and
        // type 18 the script host; every other type gets null, so the entity does without it. The
        // runtime is captured as a pointer and handed to each host.
        entities->Factory().makeComponent = [runtime](std::uint32_t type, EntityConstructionRequest&) -> EntityComponent* {
            if (type == 24) return new EntityPropertySource();
            if (type != 18) return nullptr;
            auto* host = new FakeScriptHost();
            host->runtime = runtime;
            return host;
        };
    }
    // Builds an entry with a toggle button and one bound child, the icon 0x102. The name and
    // description children are left unbound. The button needs both the active and the inactive
    // state declared, or it would have no states to switch between.
    AEE* Make()
    {
        ElementDesc desc = Desc(0x100, AEE::kClassId);
        PropertyValue bindings(AEE::kBindings);
        bindings.GetWritableSubCollection()->SetEnum(AEE::kIconChild, 0x102);
        desc.properties.Set(bindings);
        ElementDesc button = Desc(AEE::kToggleButton, 9);
        uitest::AddStates(button, {AEE::kActiveState, AEE::kInactiveState});
        desc.AddChild(button);
        desc.AddChild(Desc(0x102, 14));
        return Build<AEE>(desc);
    }
    // Returns 0 when no menu is built and also when the menu has more or fewer than one item. A
    // test that expects a command therefore proves at the same time that it is the sole item.
    static std::uint32_t OnlyCommand(const AEE& element)
    {
        ContextMenu menu;
        if (!element.BuildContextMenu(menu) || menu.items.size() != 1) return 0;
        return menu.items[0].commandId;
    }
    ScriptCallRecorder scripts;
    std::map<std::uint32_t, std::uint32_t> answers;
    std::vector<std::uint32_t> called;
};

TEST_F(ActivatableEntry, withoutAPlayerThereIsNoMenuTheCommandsAreIgnoredAndTheButtonHides)
{
    auto* element = Make();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->GetToggleButton(), nullptr);
    EXPECT_FALSE(element->GetToggleButton()->IsVisible());
    EXPECT_EQ(OnlyCommand(*element), 0u);
    // Cleared so that calls made while building the entry or its menu do not count: what must stay
    // silent is the command itself.
    called.clear();
    element->OnMenuCommand(AEE::kActivateCommand);
    EXPECT_TRUE(called.empty());
}

TEST_F(ActivatableEntry, theMenuOffersOneItemAndActivatingAsksTheScriptsOnly)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    auto* element = Make();
    ASSERT_NE(element, nullptr);
    element->SetRecordId(kRecord);
    // The answer of 1 from SetUp is what makes the button visible here, while no active record is
    // set on the player yet, so the button is unchecked and the menu offers activation.
    EXPECT_TRUE(element->GetToggleButton()->IsVisible()) << "the scripts find the player eligible";
    EXPECT_FALSE(element->GetToggleButton()->IsPropertyTrue(buttonprop::kChecked));
    EXPECT_EQ(OnlyCommand(*element), AEE::kActivateCommand) << "no record active";
    called.clear();
    element->SetRecordId(kRecord);
    EXPECT_TRUE(called.empty()) << "the same record twice does nothing";

    // One message serves for both clicks. What it does depends on the player's active record at
    // that moment: the first click runs 0x019D003F, the second, with this record active,
    // 0x019D0040.
    UIMessage click;
    click.type = AEE::kActivate;
    click.target = element->GetToggleButton();
    EXPECT_EQ(element->HandleMessage(click), kUIHandledStop);
    EXPECT_EQ(called.back(), 0x019D003Fu);
    EXPECT_FALSE(element->GetToggleButton()->IsPropertyTrue(buttonprop::kChecked)) << "the look waits for the property";

    // The test plays the server's part by setting the property on the player. The entry hears of
    // it through its listener, so no call on the entry is needed between the change and the check.
    PropertyValue active(AEE::kActiveRecord);
    active.SetUInt(kOtherRecord);
    EntityProperties::Set(player, active);
    EXPECT_EQ(OnlyCommand(*element), AEE::kActivateCommand) << "another record active";
    active.SetUInt(kRecord);
    EntityProperties::Set(player, active);
    // A button shows state 7 as checked.
    EXPECT_TRUE(element->GetToggleButton()->IsPropertyTrue(buttonprop::kChecked));
    EXPECT_EQ(OnlyCommand(*element), AEE::kDeactivateCommand);
    element->HandleMessage(click);
    EXPECT_EQ(called.back(), 0x019D0040u);

    element->SetRecordId(InvalidDID);
    EXPECT_EQ(element->GetRecordId(), InvalidDID);
}

// A layout that names the record as well as the children applies the two in no set order: a
// record taken while the children were still unbound is described again once they are, so its
// icon takes the record's tooltip; without a record, binding asks the scripts nothing.
TEST_F(ActivatableEntry, aRecordTakenBeforeItsChildrenAreBoundIsShownInThemOnceTheyAre)
{
    PlayerEnters(kPlayer);
    // Leaves out the bindings property on purpose: the child 0x102 exists in the layout, but the
    // entry does not yet know that it is the icon.
    ElementDesc desc = Desc(0x100, AEE::kClassId);
    desc.AddChild(Desc(0x102, 14));
    auto* element = Build<AEE>(desc);
    ASSERT_NE(element, nullptr);
    UIElement* icon = element->FindDescendant(0x102);
    ASSERT_NE(icon, nullptr);
    called.clear();
    element->SetRecordId(kRecord);
    // Script 0x01030005 is run for describing a record. It runs once even with no child to fill,
    // so a missing child must not stop the description.
    EXPECT_EQ(std::count(called.begin(), called.end(), 0x01030005u), 1);
    EXPECT_EQ(icon->GetFlags2() & UIElement::kF2Tooltip, 0u) << "no icon is bound yet";

    PropertyValue bindings(AEE::kBindings);
    bindings.GetWritableSubCollection()->SetEnum(AEE::kIconChild, 0x102);
    called.clear();
    element->ApplyProperty(bindings);
    EXPECT_EQ(std::count(called.begin(), called.end(), 0x01030005u), 1) << "the record is described again";
    EXPECT_NE(icon->GetFlags2() & UIElement::kF2Tooltip, 0u) << "the bound icon shows the record";

    // Without a record, binding asks nothing.
    element->SetRecordId(InvalidDID);
    // Cleared after the record is removed, so that the count covers the binding alone.
    called.clear();
    element->ApplyProperty(bindings);
    EXPECT_EQ(std::count(called.begin(), called.end(), 0x01030005u), 0);
}

// Each of the player's record and player notices asks the scripts about eligibility again, so the
// button follows it; a notice that names the player as gone stops the property listener. Another
// entity's notices change nothing.
TEST_F(ActivatableEntry, thePlayersNoticesMakeTheButtonFollowItsEligibility)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    WorldEntity* other = entities->Make(0x02000000000000D2ull);
    // The entry starts ineligible, so the button is hidden before the first notice. That start
    // matters to the loop below, whose first round turns eligibility on.
    answers[0x019D000E] = 0;
    auto* element = Make();
    ASSERT_NE(element, nullptr);
    element->SetRecordId(kRecord);
    ASSERT_FALSE(element->GetToggleButton()->IsVisible());
    const std::vector<void (*)(Entity*)> notices = {
        [](Entity* e) { ECM_Game12::SendNoticeToSource_100001B3(e, nullptr); },
        [](Entity* e) { ECM_Game12::SendNoticeToSource_1000023C(e, 1, true); },
        [](Entity* e) { ECM_Game03::SendNoticeToSource_10000212(e, 1, nullptr); },
        [](Entity* e) { ECM_Game03::SendNoticeToSource_1000005A(e, 1); },
        [](Entity* e) { ECM_Game03::SendNoticeToSource_10000072(e, nullptr); },
        [](Entity* e) { ECM_Game03::SendNoticeToSource_100000E0(e); },
        [](Entity* e) { ECM_Game03::SendNoticeToSource_10000142(e, nullptr); },
    };
    for (std::size_t i = 0; i < notices.size(); ++i) {
        SCOPED_TRACE(i);
        // Eligibility flips each round, so every notice has to cause a visible change. In round 0
        // the answer becomes 1: the other entity's notice leaves the button hidden, the player's
        // shows it. In round 1 the answer becomes 0 and the button has to disappear in the same
        // two steps.
        const bool eligible = i % 2 == 0;
        answers[0x019D000E] = eligible ? 1 : 0;
        notices[i](AsNoticeEntity(other));
        EXPECT_EQ(element->GetToggleButton()->IsVisible(), !eligible) << "another entity's notice";
        notices[i](AsNoticeEntity(player));
        EXPECT_EQ(element->GetToggleButton()->IsVisible(), eligible);
    }
    answers[0x019D000E] = 1;
    // A notice that carries no id makes the entry listen again, which gives the following checks a
    // listener to lose.
    ECM_Game03::SendNoticeToSource_100000E0(AsNoticeEntity(player));
    ASSERT_TRUE(EntityProperties::IsListening(player, element, AEE::kActiveRecord));
    ECM_Game12::SendNoticeToSource_10000160(AsNoticeEntity(player), 0x02000000000000D2ull);
    EXPECT_TRUE(EntityProperties::IsListening(player, element, AEE::kActiveRecord)) << "another entity went";
    ECM_Game12::SendNoticeToSource_10000160(AsNoticeEntity(player), kPlayer);
    EXPECT_FALSE(EntityProperties::IsListening(player, element, AEE::kActiveRecord));
}

// Six of the nine notices watch the player's active record again; the three that carry an id drop
// the listeners when the id is the player's, and keep them for any other id.
TEST_F(ActivatableEntry, threeOfTheNineNoticesNameTheEntityThatDropsTheListeners)
{
    WorldEntity* player = PlayerEnters(kPlayer);
    answers[0x019D000E] = 1;
    auto* element = Make();
    ASSERT_NE(element, nullptr);
    element->SetRecordId(kRecord);
    Entity* source = AsNoticeEntity(player);
    // The player's id is passed to all six, although some ignore it. For those that do carry it,
    // 1000023C and 10000202, this shows that the id does not make the entry drop its listener.
    const std::pair<const char*, void (*)(Entity*, std::uint64_t)> rewatch[] = {
        {"100001B3", [](Entity* e, std::uint64_t) { ECM_Game12::SendNoticeToSource_100001B3(e, nullptr); }},
        {"1000023C", [](Entity* e, std::uint64_t id) { ECM_Game12::SendNoticeToSource_1000023C(e, id, true); }},
        {"10000202", [](Entity* e, std::uint64_t id) { ECM_Game12::SendNoticeToSource_10000202(e, id); }},
        {"10000072", [](Entity* e, std::uint64_t) { ECM_Game03::SendNoticeToSource_10000072(e, nullptr); }},
        {"100000E0", [](Entity* e, std::uint64_t) { ECM_Game03::SendNoticeToSource_100000E0(e); }},
        {"10000142", [](Entity* e, std::uint64_t) { ECM_Game03::SendNoticeToSource_10000142(e, nullptr); }},
    };
    for (const auto& [id, send] : rewatch) {
        SCOPED_TRACE(id);
        // Removed first, so that a listener found after the notice can have come from nothing
        // else.
        EntityProperties::RemoveAllListeners(player, element);
        send(source, kPlayer);
        EXPECT_TRUE(EntityProperties::IsListening(player, element, AEE::kActiveRecord));
    }
    const std::pair<const char*, void (*)(Entity*, std::uint64_t)> drop[] = {
        {"10000160", [](Entity* e, std::uint64_t id) { ECM_Game12::SendNoticeToSource_10000160(e, id); }},
        {"1000005A", [](Entity* e, std::uint64_t id) { ECM_Game03::SendNoticeToSource_1000005A(e, id); }},
        {"10000212", [](Entity* e, std::uint64_t id) { ECM_Game03::SendNoticeToSource_10000212(e, id, nullptr); }},
    };
    for (const auto& [id, send] : drop) {
        SCOPED_TRACE(id);
        // The previous round ended with the listener dropped, so each round starts it anew. The
        // foreign id goes first, because after the player's own id there would be nothing left to
        // keep.
        element->WatchActiveRecord();
        ASSERT_TRUE(EntityProperties::IsListening(player, element, AEE::kActiveRecord));
        send(source, 0x02000000000000D2ull);
        EXPECT_TRUE(EntityProperties::IsListening(player, element, AEE::kActiveRecord)) << "another entity's id";
        send(source, kPlayer);
        EXPECT_FALSE(EntityProperties::IsListening(player, element, AEE::kActiveRecord));
    }
}

} // namespace activatable_entry_test
