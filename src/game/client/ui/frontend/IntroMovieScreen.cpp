/*
 * Runs the intro as a walk along an index into the movie list. The constructor reads the list and
 * starts at 0; a finished message or the skip command moves on to the index after m_current.
 * PlayFrom then sets the root's state for the next movie to show or, past the end, requests the
 * load screen. The console variable bound to m_playedOnce decides whether skippable movies are
 * shown.
 */
#include "game/client/ui/frontend/IntroMovieScreen.h"

#include <new>

#include "core/console/Console.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

IntroMovieScreen::IntroMovieScreen() : FrontEndScreen(kScreen)
{
    Console::RegisterPreference(&m_playedOnce, RefString(kPlayedVariable),
                                RefString("Has the client played the intro movies once yet?"));
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
    PropertyValue list;
    if (m_root != nullptr && m_root->GetProperty(kListProperty, list)) m_movies = ReadMovieList(list);
    PlayFrom(0);
    AddUpdateRequest(kInputKind);
}

IntroMovieScreen::~IntroMovieScreen()
{
    if (!m_playedOnce) Console::SetVariable(RefString(kPlayedVariable), true);
    // The console was given a pointer to m_playedOnce, so the variable has to go before the object
    // does, but after the call above that sets it by name.
    Console::UnregisterVariable(RefString(kPlayedVariable));
    RemoveUpdateRequest(kInputKind);
    RemoveUpdateRequest(kNextKind);
    ReleaseCreatedElement(m_root);
}

UIMainFramework* IntroMovieScreen::Create()
{
    return new (std::nothrow) IntroMovieScreen();
}

std::vector<IntroMovieEntry> IntroMovieScreen::ReadMovieList(const PropertyValue& list)
{
    std::vector<IntroMovieEntry> movies;
    std::uint32_t count = 0;
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return movies;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue item;
        // An element that can't be fetched is dropped and later movies move up one index; a
        // fetched one of the wrong shape still takes a place.
        if (!list.GetArrayElement(i, item)) continue;
        IntroMovieEntry entry;
        const PropertyCollection* fields =
            item.GetPropertyID() == kEntryProperty && item.GetType() == PropertyType::Struct ? item.GetSubCollection()
                                                                                             : nullptr;
        if (fields != nullptr) {
            if (const PropertyValue* state = fields->Find(kStateProperty)) {
                std::uint32_t value = 0;
                if ((state->GetType() == PropertyType::Enum || state->GetType() == PropertyType::PropertyName) &&
                    state->GetEnum(value))
                    entry.state = value;
            }
            bool skippable = false;
            if (fields->GetBool(kSkippableProperty, skippable)) entry.skippable = skippable;
        }
        movies.push_back(entry);
    }
    return movies;
}

// With skippable flags no, yes, no and the intro already played, PlayFrom(0) shows movie 0,
// PlayFrom(1) passes over 1 and shows 2, and PlayFrom(3) requests kNextScreen. An empty list
// requests it at once.
void IntroMovieScreen::PlayFrom(std::uint32_t index)
{
    for (std::uint32_t i = index; i < m_movies.size(); ++i) {
        if (m_playedOnce && m_movies[i].skippable) continue;
        if (m_root == nullptr) return;
        m_root->SetState(m_movies[i].state);
        m_current = i;
        return;
    }
    RequestScreen(kNextScreen);
}

int IntroMovieScreen::HandleMessage(UIMessage& message)
{
    if (message.type == kFinishedMessage) {
        m_next = m_current + 1;
        AddUpdateRequest(kNextKind);
    }
    return FrontEndScreen::HandleMessage(message);
}

void IntroMovieScreen::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kInputKind) {
        if (argument == kSkipCommand) PlayFrom(m_current + 1);
        return;
    }
    if (kind != kNextKind) return;
    // Withdrawn before PlayFrom, so a finished message raised while the new state is set can ask
    // again without losing its request.
    RemoveUpdateRequest(kNextKind);
    PlayFrom(m_next);
}
