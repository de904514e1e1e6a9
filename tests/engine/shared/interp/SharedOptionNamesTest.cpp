/*
 * Pins the option name tables to their exact texts and order, and the service engine ids to the
 * hashes of their names.
 */
#include "engine/shared/interp/SharedOptionNames.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "core/string/NameHash.h"

namespace {

// Copies views, not characters, so the table's strings must outlive the result.
std::vector<std::string_view> TextsOf(std::span<const RefString> table)
{
    std::vector<std::string_view> texts;
    for (const RefString& s : table) {
        texts.push_back(s.GetView());
    }
    return texts;
}

// Whole vectors are compared, so a missing, extra or swapped entry fails. Position matters because
// a name is found by its index: "FullScreen" must stay at 1.
TEST(SharedOptionNames, everyTableHoldsItsEntriesInIndexOrder)
{
    using V = std::vector<std::string_view>;
    EXPECT_EQ((V{"Windowed", "FullScreen", "FullScreenWindowed"}), TextsOf(DisplayModeNames()));
    EXPECT_EQ((V{"Software", "Hardware"}), TextsOf(SoundRenderModeNames()));
    EXPECT_EQ((V{"DirectMusic", "OpenAL"}), TextsOf(MusicEngineNames()));
    EXPECT_EQ((V{"Disable Sound", "Mute Sound", "Persist Sound"}), TextsOf(BackgroundSoundNames()));
    EXPECT_EQ((V{"??", "Tx", "Sr", "Ib", "Vb", "Rq", "Sc", "Sh"}), TextsOf(RenderResourceTagNames()));
}

// Changing a text without its id, or the reverse, breaks the equality.
TEST(SharedOptionNames, serviceEngineIdsAreTheNameHashOfTheirTexts)
{
    EXPECT_EQ(NameHash("ServiceEngine::GLS"), ServiceEngineGLS);
    EXPECT_EQ(NameHash("ServiceEngine::Patch"), ServiceEnginePatch);
    EXPECT_EQ(NameHash("ServiceEngine::Chat"), ServiceEngineChat);
    EXPECT_EQ(NameHash("ServiceEngine::Shared"), ServiceEngineShared);
    EXPECT_NE(ServiceEngineGLS, ServiceEngineChat);
    // A byte above 0x7F is added as a signed char, as NameHash does.
    EXPECT_EQ(NameHash("\xE9t\xE9"), ConstNameHash("\xE9t\xE9"));
}

} // namespace
