// Game UI layouts (data type 40) in their stored form, plain or compact (the first byte
// chooses), read with the game UI classes registered: the first element is built, so layout
// values reach the query elements' bindings and inputs, and its animation data is read by the
// element animator, played and stepped. A query element then takes each of its layout values as
// the scripts' answer (of whatever type it is), and a light one is refreshed.
#include <cstdint>

#include "fuzz/gameuilayout/GameUiLayoutProperties.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/UILayoutInput.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/query/QueryDisplays.h"

namespace {

double g_fuzzNow = 0;
double FuzzNow()
{
    return g_fuzzNow;
}

uitest::UIWorld* MakeWorld()
{
    auto* world = new uitest::UIWorld();
    gameuilayoutfuzz::AddGameUILayoutProperties();
    RegisterGameUIFactories(&world->Manager());
    UIElementAnimator::SetClock(&FuzzNow);
    UIElementAnimator::Create();
    RegisterQueryDisplays();
    return world;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(gameuilayout)(const uint8_t* data, size_t size)
{
    static uitest::UIWorld* world = MakeWorld();
    const fuzzsupport::UILayoutInput input(data, size);
    if (!input.IsRead()) return 0;
    UIElement* element = input.BuildFirstElement(*world);
    if (element == nullptr) return 0;

    if (auto* query = dynamic_cast<GameUIQueryState*>(element)) {
        Buffer<PropertyValue> answers;
        element->GetDesc().properties.GetValues(answers);
        for (const PropertyValue& answer : answers) ShowRegisteredDisplay(*element, query->GetResultPropertyID(), answer);
    }
    PropertyValue refresh(kQueryRefreshProperty);
    if (refresh.SetBool(true)) element->ApplyProperty(refresh);

    UIElementAnimator* animator = UIElementAnimator::Get();
    ElementAnimationSet& set = animator->GetOrCreateSet(element);
    for (std::uint32_t id = 0; id < 4; ++id) {
        set.Play(id);
        for (int step = 0; step < 3; ++step) {
            g_fuzzNow += 0.25;
            animator->OnUpdateRequest(UIElementAnimator::kUpdateKind, 0);
        }
    }
    animator->RemoveElement(element);
    world->Manager().Update();
    delete element;
    return 0;
}
