// The appearance window: the recorded choices (one per property, one per key pair of the list
// property), their life of one opening, the confirmation and the turning model.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/character/previews/AppearancePreviewPanel.h"
#include "shell/client/TriggerScheduler.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace appearance_preview_test {

using A = ::AppearancePreviewPanel;

// Builds the window's elements in the test world when the panel asks for them.
class Host final : public UIMainFramework {
public:
    explicit Host(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Only the panel's own layout and root are known here; any other request gets null.
        if (layoutKey != A::kLayoutKey || id != A::kRoot) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
        for (UIElementID button : {A::kTurnPlus, A::kTurnMinus, A::kCloseA, A::kCloseB, A::kConfirm})
            root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
        root.AddChild(uitest::MakeDesc(A::kModelView, ModelPreviewElement::kClassId, 40, 40, 200, 200));
        return m_world.Build(root);
    }
    int DestroyElement(UIElement*& slot) override
    {
        // The slot is a reference, so the caller's own pointer becomes null.
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// The installed scripts from construction to destruction. Each commit adds one number, the count
// of choices it carried, so the size of committed is the number of commits.
struct FakeScripts final : AppearanceScripts {
    FakeScripts() { AppearanceScripts::Set(this); }
    ~FakeScripts() override { AppearanceScripts::Set(nullptr); }
    bool Entries(PropertyValue&) override { return false; }
    // 10 for each choice, so three choices cost 30.
    std::uint32_t Price(const Buffer<PropertyValue>& chosen) override { return 10 * chosen.Count(); }
    void Commit(const Buffer<PropertyValue>& chosen) override { committed.push_back(chosen.Count()); }
    StringInfo CostText(std::uint32_t) override { return {}; }
    bool IsLive(InstanceID npc) override { return npc != kInvalidEntityInstanceID; }
    std::vector<std::uint32_t> committed;
};

constexpr PropertyID kHair = 0x10009201, kListKeyA = A::kListKeyA, kListKeyB = A::kListKeyB;

// Sets up definitions, factories and the trigger scheduler before it makes the panel, so that they
// are there from the panel's construction on.
class AppearancePreview : public ::testing::Test {
protected:
    AppearancePreview()
    {
        gameuitest::AddGameUIProperties();
        const std::pair<PropertyID, PropertyType> defs[] = {
            {kHair, PropertyType::Int}, {A::kListProperty, PropertyType::Struct}, {kListKeyA, PropertyType::Int},
            {kListKeyB, PropertyType::Int}};
        // Definitions outlive a single test, so they are added only where missing.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        EXPECT_TRUE(TriggerScheduler::Create());
        panel = std::make_unique<A>(&host, true);
    }
    ~AppearancePreview() override
    {
        // Reset by hand, since as a member the panel would be destroyed only after this body, when
        // the scheduler is already gone.
        panel.reset();
        TriggerScheduler::Destroy();
    }
    static PropertyValue Hair(std::int32_t value)
    {
        // Going through a collection gives a value that carries the id kHair as well as the
        // number.
        PropertyCollection one;
        one.SetInt(kHair, value);
        PropertyValue out;
        one.Get(kHair, out);
        return out;
    }
    static PropertyValue ListEntry(std::int32_t a, std::int32_t b)
    {
        // Both keys lie inside the struct value, and it is the pair that tells two entries apart.
        PropertyValue out(A::kListProperty);
        out.GetWritableSubCollection()->SetInt(kListKeyA, a);
        out.GetWritableSubCollection()->SetInt(kListKeyB, b);
        return out;
    }
    void Click(UIElementID id)
    {
        UIMessage click;
        click.type = 53;
        // The button is looked up below the panel's root, so the window must have been opened.
        click.target = panel->GetRoot()->FindDescendant(id);
        panel->HandleMessage(click);
    }
    static constexpr InstanceID kNpc = 0x0300000000000061ull;
    class Source final : public GlobalNoticeSource {};
    Source source;
    gameuitest::GameUIElementWorld ui;
    FakeScripts scripts;
    // Holds a reference to the world inside ui, so it has to be declared after ui.
    Host host{ui.World()};
    std::unique_ptr<A> panel;
};

TEST_F(AppearancePreview, aPropertyKeepsOneChoiceAndTheListPropertyOnePerKeyPair)
{
    panel->Open(kNpc);
    panel->RecordChoice(Hair(1));
    panel->RecordChoice(Hair(2));
    panel->RecordChoice(ListEntry(1, 5));
    panel->RecordChoice(ListEntry(1, 6));
    // Five records leave three choices: hair 2 replaces hair 1, (1, 5) and (1, 6) stay side by
    // side because the second key differs, and this second (1, 5) takes the place of the first.
    panel->RecordChoice(ListEntry(1, 5));
    ASSERT_EQ(panel->GetChosen().Count(), 3u);
    std::int32_t hair = 0;
    EXPECT_TRUE(panel->GetChosen()[0].GetInt(hair));
    EXPECT_EQ(hair, 2);
}

TEST_F(AppearancePreview, anOpeningAndAClosingForgetTheChoicesOfTheLastOpening)
{
    // Sent as a notice instead of calling Open, so the test also covers the panel's listening for
    // it.
    ECM_Game21::SendNotice_1000027F(kNpc);
    ASSERT_TRUE(panel->IsShown());
    panel->RecordChoice(Hair(3));
    // The same NPC again, or another one: nothing of the earlier choices is priced or committed.
    ECM_Game21::SendNotice_1000027F(0x0300000000000062ull);
    EXPECT_EQ(panel->GetChosen().Count(), 0u);
    panel->RecordChoice(Hair(4));
    Click(A::kCloseA);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetChosen().Count(), 0u);
    // Closing forgets the NPC too, not just the choices.
    EXPECT_EQ(panel->GetNpc(), kInvalidEntityInstanceID);
}

TEST_F(AppearancePreview, aConfirmedDialogCommitsAndAnAnswerAfterLeavingReachDoesNothing)
{
    panel->Open(kNpc);
    panel->RecordChoice(Hair(3));
    panel->Commit();
    // One commit that carried one choice.
    EXPECT_EQ(scripts.committed, std::vector<std::uint32_t>{1});
    EXPECT_FALSE(panel->IsShown());
    // Walking out of reach closes the confirmation with the window.
    panel->Open(kNpc);
    // No confirmation was asked for in this opening, so the answer neither commits nor closes the
    // window.
    panel->RecvNotice_00000015(0, uitest::ClosedDialog(1).Properties());
    // Another NPC's notice is ignored; the window closes only for the NPC it was opened for.
    panel->RecvNotice_100001A0(0x0300000000000099ull);
    EXPECT_TRUE(panel->IsShown());
    panel->RecvNotice_100001A0(kNpc);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetDialog(), 0u);
    // Still the commit of the first opening.
    EXPECT_EQ(scripts.committed.size(), 1u);
}

TEST_F(AppearancePreview, theTurnButtonsTurnByAStepAndReopeningFacesForward)
{
    panel->Open(kNpc);
    Click(A::kTurnPlus);
    Click(A::kTurnPlus);
    Click(A::kTurnMinus);
    // Two steps forward and one back leave one step of 22.5 degrees.
    EXPECT_FLOAT_EQ(panel->GetAngle(), 22.5f);
    panel->Open(kNpc);
    // Opening resets the angle even though the window wasn't closed in between.
    EXPECT_FLOAT_EQ(panel->GetAngle(), 0.0f);
}

TEST_F(AppearancePreview, draggingOverTheModelTurnsItHalfADegreeAPixelAgainstThePointer)
{
    panel->Open(kNpc);
    UIElement* view = panel->GetRoot()->FindDescendant(A::kModelView);
    ASSERT_NE(view, nullptr);
    const auto drag = [this, view](std::uint32_t type, std::int32_t x) {
        UIMessage message;
        message.type = type;
        message.target = view;
        message.localX = x;
        message.localY = 10;
        panel->HandleMessage(message);
    };
    // The first message only marks where the drag begins, at 20. At 30 the angle is (20 - 30) *
    // 0.5 = -5, and at 10 it is (20 - 10) * 0.5 = 5, not counted on from -5.
    drag(37, 20);
    drag(37, 30);
    EXPECT_FLOAT_EQ(panel->GetAngle(), -5.0f) << "ten pixels to the right";
    drag(37, 10);
    EXPECT_FLOAT_EQ(panel->GetAngle(), 5.0f) << "the turn is measured from where the drag began";
    // Ends the drag at an angle of 5. The next one begins at 50, so 40 gives 5 + (50 - 40) * 0.5 =
    // 10. Without this message the start would still be 20.
    drag(14, 10);
    drag(37, 50);
    drag(37, 40);
    EXPECT_FLOAT_EQ(panel->GetAngle(), 10.0f) << "a new drag starts from the angle the last one left";
}

} // namespace appearance_preview_test
