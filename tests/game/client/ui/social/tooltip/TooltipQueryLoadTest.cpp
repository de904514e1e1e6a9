// The outstanding answers of query elements counted on the load roots of the game tooltip
// manager: an element that asked before it stood under a load root counted nothing there, so its
// answer takes nothing from the root, and the root's count falls to zero only with the answer of
// the element that counted.
#include <gtest/gtest.h>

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

} // namespace tooltip_query_load_test
