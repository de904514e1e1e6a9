/*
 * Maps screen ids to the functions that create the screens, through one constant table searched
 * from the top. RegisterFrontEndScreen looks an id up there and passes the creator it finds to the
 * screen manager's map.
 */
#include "game/client/ui/frontend/FrontEndScreens.h"

#include "game/client/ui/frontend/CharacterRequestScreen.h"
#include "game/client/ui/frontend/CreditsScreen.h"
#include "game/client/ui/frontend/ExitScreen.h"
#include "game/client/ui/frontend/IntroMovieScreen.h"
#include "game/client/ui/frontend/LogonScreen.h"
#include "game/client/ui/frontend/NoticeScreen.h"
#include "game/client/ui/frontend/TitleScreen.h"
#include "game/client/ui/frontend/WorldEntryScreen.h"
#include "game/client/ui/frontend/gmLoadScreenUI.h"

namespace {

struct FrontEndScreenRow {
    std::uint32_t screen;
    UIScreenFactory factory;
};

// The ids must differ, as the search stops at the first match and a later row with the same id
// would be out of reach.
constexpr FrontEndScreenRow kFrontEndScreens[] = {
    {TitleScreen::kScreen, &TitleScreen::Create},
    {LogonScreen::kScreen, &LogonScreen::Create},
    {gmLoadScreenUI::kScreen, &gmLoadScreenUI::Create},
    {ExitScreen::kScreen, &ExitScreen::Create},
    {NoticeScreen::kScreen, &NoticeScreen::Create},
    {WorldEntryScreen::kScreen, &WorldEntryScreen::Create},
    {IntroMovieScreen::kScreen, &IntroMovieScreen::Create},
    {CharacterRequestScreen::kScreen, &CharacterRequestScreen::Create},
    {CreditsScreen::kScreen, &CreditsScreen::Create},
};

} // namespace

UIScreenFactory FindFrontEndScreenFactory(std::uint32_t screen)
{
    for (const FrontEndScreenRow& row : kFrontEndScreens)
        if (row.screen == screen) return row.factory;
    return nullptr;
}

bool RegisterFrontEndScreen(std::uint32_t screen)
{
    const UIScreenFactory factory = FindFrontEndScreenFactory(screen);
    // The null test comes first, so an unknown id leaves the screen map untouched.
    return factory != nullptr && RegisterUIScreenFactory(screen, factory);
}
