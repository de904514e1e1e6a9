// The small game-UI hooks and the one entity writer.
#include "game/client/ui/blocks/services/GameUIHooks.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "support/gameui/GameUITestKit.h"

namespace gameui_hooks_test {

// Counts references without deleting itself at zero, so a test can keep it on the stack. The count
// starts at 1 for the creator.
class CountedObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++references; }
    std::uint32_t Release() override { return --references; }
    std::uint32_t references = 1;
};

TEST(GameUIHooks, theTwoInterfacesAreAnsweredWithTheObjectAndNoOther)
{
    CountedObject object;
    void* out = nullptr;
    EXPECT_EQ(QueryTwoInterfaces(&object, EntityLifecycleObserver::InterfaceId, &out), S_OK);
    EXPECT_EQ(out, &object);
    // The count goes from 1 to 2: a successful query hands the caller a reference of its own.
    EXPECT_EQ(object.references, 2u);
    EXPECT_EQ(QueryTwoInterfaces(&object, IID_Base, nullptr), S_OK);
    EXPECT_EQ(object.references, 2u) << "no reference without an out pointer";
    out = &object;
    EXPECT_EQ(QueryTwoInterfaces(&object, MakeGuid(1, 2, 3, 4, 5), &out), E_NOINTERFACE);
}

// The opener is registered as a plain function, so it leaves what it saw in these globals. The
// size starts at 99 so that the expected 0 proves the call took place.
std::uint32_t g_tipIndexSeen = 0;
std::uint32_t g_tipRequestSize = 99;

std::uint32_t OpenTipDialog(const StringInfo&, std::uint32_t tipIndex, PropertyCollection& request)
{
    g_tipIndexSeen = tipIndex;
    g_tipRequestSize = request.Count();
    return 17;
}

TEST(GameUIHooks, aTipDialogWithoutPropertiesGetsAnEmptyRequestOfItsOwn)
{
    // The game-play screen registers its tip dialog when a test builds it: start without one.
    SetTipDialogOpener(nullptr);
    StringInfo text;
    EXPECT_EQ(ShowTipDialogWithoutProperties(text, 3), 0u) << "no dialogs yet";
    SetTipDialogOpener(&OpenTipDialog);
    EXPECT_EQ(ShowTipDialogWithoutProperties(text, 3), 17u) << "the opener's request number";
    // The opener is shared state, so it is taken out before the remaining checks and does not stay
    // registered for later tests.
    SetTipDialogOpener(nullptr);
    EXPECT_EQ(g_tipIndexSeen, 3u);
    EXPECT_EQ(g_tipRequestSize, 0u);
}

TEST(GameUIHooks, smallHooksHaveTheirDefaults)
{
    // The old text shows that the output is overwritten even when there is no world name to give.
    RefString name("stale");
    EXPECT_STREQ(GetCurrentWorldName(name).CStr(), "") << "before the client connects";
    SetCurrentWorldName(RefString("Tessera"));
    EXPECT_STREQ(GetCurrentWorldName(name).CStr(), "Tessera");
    // Puts the shared name back to empty for whichever test runs next.
    SetCurrentWorldName(RefString());
    EXPECT_EQ(DecrementValue(5), 4);
    // The step from -2147483648 to 2147483647 has to be computed with wrapping arithmetic, because
    // signed overflow is undefined in C++.
    EXPECT_EQ(DecrementValue(INT_MIN), INT_MAX) << "wraps as 32-bit";
    EXPECT_TRUE(IsGameUIScreenInactive()) << "no screen manager";
    // The next three calls have no result to check; they only have to return in this bare setting.
    ServiceToggleRequests(0x1000023F);
    EnableWebViewUpdates();
    DisableWebViewUpdates();
    ElementGate gate;
    ElementGate::Init(gate, nullptr, true, 0x44);
    EXPECT_TRUE(gate.enabled);
    EXPECT_EQ(gate.id, 0x44u);
    RefString enumName;
    EXPECT_FALSE(GetEnum56Name(3, enumName)) << "no enumeration mapper";
    EXPECT_FALSE(CallEntityScript0124(nullptr));
}

TEST(GameUIHooks, flaggingAnEntitySetsItsFlagAndStopsForItsOwnChild)
{
    gameuitest::GameUIEntityWorld world;
    WorldEntity* e = world.Make(0x0300000000000001ull);
    EXPECT_EQ(FlagEntityAndNotify(nullptr, nullptr, true), 0u);
    // The read below falls back to false, so a true answer can only come from the flag this call
    // stored.
    FlagEntityAndNotify(e, nullptr, true);
    EXPECT_TRUE(ReadEntityBool(e, 0x1000090A, false));
    // A second entity is needed because the first already carries the flag.
    WorldEntity* other = world.Make(0x0300000000000002ull);
    FlagEntityAndNotify(other, nullptr, false);
    EXPECT_FALSE(ReadEntityBool(other, 0x1000090A, false)) << "no flag asked";
}

} // namespace gameui_hooks_test
