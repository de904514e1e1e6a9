// The UI command registry: one registration an element and command, the newest answers, and an
// element taken out is gone while the others stay.
#include <gtest/gtest.h>

#include "game/client/ui/blocks/services/element/UICommandRegistry.h"
#include "support/gameui/GameUITestKit.h"

namespace uicommandregistry_test {

// Registers two elements under one command and follows which one Find answers as they are added,
// repeated and removed. The registry is static, so the fixture empties it around each test. The
// constructor's reset runs after the elements are built, and the destructor's before they are
// destroyed.
class UICommandRegistryTest : public ::testing::Test {
protected:
    UICommandRegistryTest() { UICommandRegistry::ResetForTesting(); }
    ~UICommandRegistryTest() override { UICommandRegistry::ResetForTesting(); }
    // Must stay declared before the two elements, because their initialisers build them through
    // it.
    gameuitest::GameUIElementWorld ui;
    UIElement* first = ui.World().Build(uitest::MakeDesc(0x7F00, 14, 0, 0, 10, 10));
    UIElement* second = ui.World().Build(uitest::MakeDesc(0x7F01, 14, 0, 0, 10, 10));
};

constexpr std::uint32_t kCommand = 0x10000004, kOtherCommand = 0x10000005;

TEST_F(UICommandRegistryTest, theNewestRegistrationAnswersAndAnElementTakenOutIsGone)
{
    EXPECT_EQ(UICommandRegistry::Find(kCommand), nullptr);
    UICommandRegistry::Register(kCommand, first, true);
    UICommandRegistry::Register(kCommand, second, false);
    UICommandRegistry::Register(kCommand, first, false);
    EXPECT_EQ(UICommandRegistry::Count(kCommand), 2u) << "a second registration only updates the flag";
    EXPECT_FALSE(UICommandRegistry::GetFlag(kCommand, first));
    // Registering first again changed its flag from true to false but did not make it the newest,
    // so second, added after it, still answers.
    EXPECT_EQ(UICommandRegistry::Find(kCommand), second);
    EXPECT_EQ(UICommandRegistry::Find(kOtherCommand), nullptr);
    UICommandRegistry::Unregister(kOtherCommand, second, false);
    EXPECT_TRUE(UICommandRegistry::IsRegistered(kCommand, second)) << "another command's removal leaves it";
    UICommandRegistry::Unregister(kCommand, second, false);
    EXPECT_EQ(UICommandRegistry::Find(kCommand), first);
    // The stored flag of first is false and true is passed here, yet the element is removed: the
    // flag need not match.
    UICommandRegistry::Unregister(kCommand, first, true);
    EXPECT_EQ(UICommandRegistry::Count(kCommand), 0u);
    UICommandRegistry::Register(kCommand, nullptr, true);
    EXPECT_EQ(UICommandRegistry::Count(kCommand), 0u) << "no element, no registration";
}

} // namespace uicommandregistry_test
