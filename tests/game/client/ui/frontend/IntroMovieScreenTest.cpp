/*
 * These tests check what the intro does when it has no movies to play, and how its movie list is
 * read from properties. The first builds two screens one after the other and follows the played
 * flag through the console, which keeps it between them. The second assembles an array property by
 * hand and passes it to the static reader, so it needs no screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/console/Console.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/frontend/IntroMovieScreen.h"

namespace intromovies_test {

// Registers itself as the global service that the screen sends its requests to, and must therefore
// be created before the screen.
class IntroRequests final : public FrontEndData {
public:
    IntroRequests() { SetFrontEndData(this); }
    ~IntroRequests() override { SetFrontEndData(nullptr); }
    void RequestScreen(std::uint32_t screen, const StringInfo*) override { requests.push_back(screen); }
    std::vector<std::uint32_t> requests;
};

} // namespace intromovies_test

using namespace intromovies_test;

TEST(IntroMovieScreen, withoutMoviesItShouldAskForTheLoadScreenAndMarkTheIntroPlayed)
{
    // The played flag lives in the console and not in the screen, so a value left by an earlier
    // test would make the first screen look like a second one.
    Console::ResetForTesting();
    // The console keeps a preference's value only while it lives, as it does in the program.
    bool other = false;
    Console::RegisterVariable(&other, RefString("Test.IntroNeighbour"), RefString("keeps the console"));
    IntroRequests data;
    {
        IntroMovieScreen first;
        EXPECT_EQ(data.requests, std::vector<std::uint32_t>{0x10000001});
        // The screen that marks the intro as played still reports false itself; its successor is
        // the one that sees the flag.
        EXPECT_FALSE(first.IsPlayedOnce());
    }
    // The played flag outlives the screen: the next one passes over the skippable movies.
    {
        IntroMovieScreen second;
        EXPECT_TRUE(second.IsPlayedOnce());
    }
    // The console was given the address of a local variable, so the registration has to go before
    // that variable does. The reset also drops the played flag.
    Console::ResetForTesting();
}

TEST(IntroMovieScreen, theMovieListShouldReadEachEntryWithItsDefaults)
{
    // The property world comes first because the master table fetched on the next line is filled
    // with the definitions that the values below are built from.
    proptest::PropertyTestWorld world;
    MasterProperty* table = MasterProperty::Get();
    table->AddDefinition(proptest::MakeDefinition(IntroMovieScreen::kListProperty, PropertyType::Array));
    table->AddDefinition(proptest::MakeDefinition(IntroMovieScreen::kEntryProperty, PropertyType::Struct));
    table->AddDefinition(proptest::MakeDefinition(IntroMovieScreen::kStateProperty, PropertyType::Enum));
    table->AddDefinition(proptest::MakeDefinition(IntroMovieScreen::kSkippableProperty, PropertyType::Bool));
    table->AddDefinition(proptest::MakeDefinition(0x10009991, PropertyType::Int));
    PropertyValue list(IntroMovieScreen::kListProperty);
    PropertyValue entry(IntroMovieScreen::kEntryProperty);
    PropertyValue state(IntroMovieScreen::kStateProperty);
    state.SetEnum(0x10000104);
    PropertyValue skippable(IntroMovieScreen::kSkippableProperty);
    skippable.SetBool(true);
    // The payload is made unique before it is written to, and the fields are set before the entry
    // is appended to the list.
    entry.MakePayloadUnique();
    ASSERT_NE(entry.GetSubCollection(), nullptr);
    entry.GetWritableSubCollection()->Set(state);
    entry.GetWritableSubCollection()->Set(skippable);
    list.Append(entry);
    // An Int element is not a movie entry, yet it still yields a row, with state 0 and not
    // skippable. The result therefore keeps the length and order of the list: two elements in, two
    // movies out.
    PropertyValue other(0x10009991);
    other.SetInt(4);
    list.Append(other);
    const std::vector<IntroMovieEntry> movies = IntroMovieScreen::ReadMovieList(list);
    ASSERT_EQ(movies.size(), 2u);
    EXPECT_EQ(movies[0].state, 0x10000104u);
    EXPECT_TRUE(movies[0].skippable);
    EXPECT_EQ(movies[1].state, 0u);
    EXPECT_FALSE(movies[1].skippable);
    // A default-constructed value is no array at all and reads as an empty list.
    EXPECT_TRUE(IntroMovieScreen::ReadMovieList(PropertyValue()).empty());
}
