// The outstanding answers of query elements counted on the load roots of the game tooltip
// manager: an element that asked before it stood under a load root counted nothing there, so its
// answer takes nothing from the root, and the root's count falls to zero only with the answer of
// the element that counted. An element taken away before its answer (destroyed, handed to be
// destroyed later, moved out) gives its load back, so the tooltip that waited for it shows; a
// tooltip destroyed with its waiting contents is not written to as it goes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/RegisteredGameUIClass.h"
#include "game/client/ui/social/tooltip/GameTooltips.h"
#include "game/client/ui/social/tooltip/TooltipContentBuilder.h"

namespace tooltip_query_load_test {

constexpr PropertyID kResult = 0x10000B05; // the result of class 0x10000008

// Every question is answered later, with the request id given next.
class LaterScripts final : public GameUIQueryScripts {
public:
    std::uint32_t Query(const QueryTarget&, PropertyID, const PropertyCollection&, PropertyValue&,
                        std::uint32_t& requestId) override
    {
        requestId = nextRequest;
        return kQueryStatusLater;
    }
    std::uint32_t nextRequest = 0;
};

class Answered
    : public RegisteredGameUIClass<0x10000008, GameUIQueryBody<GameUIElement_Text, kResult>, true, 16, 3> {
public:
    using RegisteredGameUIClass::RegisteredGameUIClass;
    void OnQueryResult(const PropertyValue& value) override
    {
        std::int32_t n = -1;
        value.GetInt(n);
        shown.push_back(n);
    }
    std::vector<std::int32_t> shown;
};

class TooltipQueryLoads : public ::testing::Test {
protected:
    TooltipQueryLoads()
    {
        MasterProperty* table = MasterProperty::Get();
        for (const auto& [id, type] : {std::pair{tooltip_ids::kTooltipRoot, PropertyType::Bool},
                                       std::pair{tooltip_ids::kLoadCount, PropertyType::Int},
                                       std::pair{PropertyID{kQueryBindDataID}, PropertyType::UInt32},
                                       std::pair{kResult, PropertyType::Int}})
            table->AddDefinition(proptest::MakeDefinition(id, type));
        SetGameUIQueryScripts(&scripts);
    }
    ~TooltipQueryLoads() override { SetGameUIQueryScripts(nullptr); }

    // The element asks about data id 5; the scripts give it `request`.
    void Ask(Answered& element, std::uint32_t request)
    {
        scripts.nextRequest = request;
        PropertyValue target(kQueryBindDataID);
        target.SetUInt(5);
        element.SetProperty(target);
    }
    static void Answer(Answered& element, std::int32_t n, std::uint32_t request)
    {
        const QueryTarget target = element.GetQueryTarget();
        PropertyValue value(kResult);
        value.SetInt(n);
        element.OnScriptQueryResult(&target, &value, request);
    }

    NoticeTestSources sources;
    uitest::UIWorld world;
    LaterScripts scripts;
};

TEST_F(TooltipQueryLoads, anElementThatAskedBeforeItStoodUnderTheLoadRootTakesNoLoadFromItWhenItsAnswerComes)
{
    GameTooltips tooltips;
    UIElement* root = world.Build(uitest::MakeDesc(0x7500, 14, 0, 0, 50, 50));
    ASSERT_NE(root, nullptr);
    // Built first, as a layout's elements are, and put under the root marked afterwards.
    Answered early(world.Layout(), uitest::MakeDesc(0x7501, 0x10000008, 0, 0, 10, 10));
    Ask(early, 51);
    ASSERT_TRUE(early.IsWaiting());
    root->SetBoolProperty(tooltip_ids::kTooltipRoot, true);
    early.SetParent(root);
    EXPECT_EQ(GetTooltipLoadCount(root), 0) << "no root held the early element when it asked";
    // One that asks under the root counts its load there.
    Answered late(world.Layout(), uitest::MakeDesc(0x7502, 0x10000008, 0, 12, 10, 10));
    late.SetParent(root);
    Ask(late, 52);
    EXPECT_EQ(GetTooltipLoadCount(root), 1);

    Answer(early, 4, 51);
    EXPECT_EQ(early.shown, std::vector<std::int32_t>{4});
    EXPECT_EQ(GetTooltipLoadCount(root), 1) << "the early answer took the load of the element still waiting";
    EXPECT_TRUE(tooltips.HasPendingLoads(&late));

    Answer(late, 6, 52);
    EXPECT_EQ(late.shown, std::vector<std::int32_t>{6});
    EXPECT_EQ(GetTooltipLoadCount(root), 0);
    EXPECT_FALSE(tooltips.HasPendingLoads(&late));
}

// The manager of the tests, counting the loads given back.
class CountingTooltips final : public GameTooltips {
public:
    void RemovePendingLoad(UIElement* element) override
    {
        ++removals;
        GameTooltips::RemovePendingLoad(element);
    }
    int removals = 0;
};

class TooltipQueryTakenAway : public TooltipQueryLoads {
protected:
    // A hidden tooltip whose top element is its load root.
    UIElement* BuildTooltip(UIElementID id)
    {
        UIElement* tip = world.Build(uitest::MakeDesc(id, 14, 0, 0, 80, 80));
        if (tip == nullptr) return nullptr;
        tip->SetFlags1(UIElement::kF1TopLevel, true);
        tip->SetBoolProperty(tooltip_ids::kTooltipRoot, true);
        tip->SetVisible(false);
        return tip;
    }
    // A query element under `parent` that asked and waits; the tree owns it.
    Answered* WaitingUnder(UIElement* parent, UIElementID id, std::uint32_t request)
    {
        auto* element = new Answered(world.Layout(), uitest::MakeDesc(id, 0x10000008, 0, 0, 10, 10));
        element->SetParent(parent);
        Ask(*element, request);
        return element;
    }
};

TEST_F(TooltipQueryTakenAway, anElementTakenAwayBeforeItsAnswerGivesBackItsLoadAndTheTooltipShows)
{
    struct Case {
        const char* how;
        std::function<void(uitest::UIWorld&, Answered*, UIElement* elsewhere)> takeAway;
    };
    const Case cases[] = {
        {"destroyed", [](uitest::UIWorld&, Answered* element, UIElement*) { delete element; }},
        {"handed to be destroyed later",
         [](uitest::UIWorld& w, Answered* element, UIElement*) {
             element->DestroyLater();
             w.Manager().Update();
         }},
        {"moved out of the tooltip", [](uitest::UIWorld&, Answered* element, UIElement* elsewhere) {
             element->SetParent(elsewhere);
         }}};
    UIElementID id = 0x7600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        CountingTooltips tooltips;
        UIElement* tip = BuildTooltip(id++);
        UIElement* elsewhere = world.Build(uitest::MakeDesc(id++, 14, 100, 0, 20, 20));
        ASSERT_NE(tip, nullptr);
        ASSERT_NE(elsewhere, nullptr);
        Answered* element = WaitingUnder(tip, id++, 61);
        ASSERT_TRUE(element->IsWaiting());
        ASSERT_EQ(GetTooltipLoadCount(tip), 1);
        ASSERT_FALSE(tip->IsVisible());

        c.takeAway(world, element, elsewhere);
        EXPECT_EQ(GetTooltipLoadCount(tip), 0) << "the tooltip still waits for an element that is gone";
        EXPECT_EQ(tooltips.removals, 1);
        EXPECT_TRUE(tip->IsVisible()) << "the tooltip did not show once nothing it waited for was left";
        delete tip;
        delete elsewhere;
    }
}

TEST_F(TooltipQueryTakenAway, oneOfTwoWaitingElementsDestroyedLeavesTheTooltipWaitingForTheOther)
{
    CountingTooltips tooltips;
    UIElement* tip = BuildTooltip(0x7610);
    ASSERT_NE(tip, nullptr);
    Answered* gone = WaitingUnder(tip, 0x7611, 71);
    Answered* stays = WaitingUnder(tip, 0x7612, 72);
    ASSERT_EQ(GetTooltipLoadCount(tip), 2);

    delete gone;
    EXPECT_EQ(GetTooltipLoadCount(tip), 1);
    EXPECT_FALSE(tip->IsVisible()) << "the tooltip showed while an answer was still out";

    Answer(*stays, 9, 72);
    EXPECT_EQ(stays->shown, std::vector<std::int32_t>{9});
    EXPECT_EQ(GetTooltipLoadCount(tip), 0);
    EXPECT_TRUE(tip->IsVisible());
    delete tip;
}

TEST_F(TooltipQueryTakenAway, aTooltipDestroyedWithItsWaitingContentsIsNotWrittenToAsItGoes)
{
    CountingTooltips tooltips;
    // Destroyed at once and handed to the manager: either way the root goes with its count, and
    // its section (a root of its own inside it) too.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "destroyed later" : "destroyed");
        UIElement* tip = BuildTooltip(later ? 0x7620 : 0x7630);
        ASSERT_NE(tip, nullptr);
        UIElement* section = world.Build(uitest::MakeDesc(later ? 0x7621 : 0x7631, 14, 0, 0, 40, 40), tip);
        ASSERT_NE(section, nullptr);
        section->SetBoolProperty(tooltip_ids::kTooltipRoot, true);
        WaitingUnder(tip, later ? 0x7622 : 0x7632, 81);
        WaitingUnder(section, later ? 0x7623 : 0x7633, 82);
        ASSERT_EQ(GetTooltipLoadCount(tip), 1);
        ASSERT_EQ(GetTooltipLoadCount(section), 1);
        if (later) {
            tip->DestroyLater();
            world.Manager().Update();
        } else {
            delete tip;
        }
        EXPECT_EQ(tooltips.removals, 0);
    }
}

} // namespace tooltip_query_load_test
