// The intro movie screen (0x1000000B): plays the movies its layout lists one after the other
// (each a visual state of its root), passing over the skippable ones once the intro has been
// played ("Misc.PlayedIntroMovie"), skips the current one on input command 145 and then asks for
// the load screen. A finished movie's successor starts at the next update, outside the message.
#pragma once

#include <cstdint>
#include <vector>

#include "game/client/ui/frontend/FrontEndScreen.h"

class PropertyValue;

struct IntroMovieEntry {
    std::uint32_t state = 0;
    bool skippable = false;
};

class IntroMovieScreen final : public FrontEndScreen {
public:
    static constexpr std::uint32_t kScreen = 0x1000000B, kLayoutKey = 0x10000065, kNextScreen = 0x10000001;
    static constexpr UIElementID kRoot = 0x10000DCB;
    static constexpr PropertyID kListProperty = 0x100015EA, kEntryProperty = 0x100015E8, kStateProperty = 0x100015E9,
                                kSkippableProperty = 0x10001C57;
    static constexpr std::uint32_t kFinishedMessage = 0x10000003, kInputKind = 6, kNextKind = 7, kSkipCommand = 145;
    static constexpr const char* kPlayedVariable = "Misc.PlayedIntroMovie";

    IntroMovieScreen();
    ~IntroMovieScreen() override;

    static UIMainFramework* Create();
    // The entries of a movie list value: items that are not property sets under the entry id
    // give state 0 and not skippable.
    static std::vector<IntroMovieEntry> ReadMovieList(const PropertyValue& list);

    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void PlayFrom(std::uint32_t index);

    std::uint32_t GetCurrentIndex() const { return m_current; }
    bool IsPlayedOnce() const { return m_playedOnce; }
    const std::vector<IntroMovieEntry>& GetMovies() const { return m_movies; }

private:
    UIElement* m_root = nullptr;
    std::vector<IntroMovieEntry> m_movies;
    std::uint32_t m_current = 0;
    std::uint32_t m_next = 0;
    bool m_playedOnce = false;
};
