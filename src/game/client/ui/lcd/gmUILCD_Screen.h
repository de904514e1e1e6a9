// The game's keyboard LCD screens: the base every game screen derives from, the table of live
// screens by kind (filled by the peripherals' screen loader from the game data), activation by
// kind and teardown at shutdown. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/cinputmap/peripherals/LcdScreenList.h"
#include "game/client/ui/lcd/GameLcdScreenBase.h"

class gmUILCD_Screen : public GameLcdScreenBase {
public:
    // The diagnostics channel of the defaults below.
    static constexpr std::uint32_t kDiagnosticChannel = 0x0C4CBC72;
    static constexpr PropertyID kKindProperty = LcdScreenList::kTypeProperty;

    gmUILCD_Screen() = default;
    ~gmUILCD_Screen() override = default;

    // A screen that follows property changes overrides these; the defaults only say so.
    void OnPropertyAdded(void* object, const PropertyValue& value) override;
    void OnPropertyChanged(void* object, const PropertyValue& previous, const PropertyValue& value) override;
    void OnPropertyRemoved(void* object, const PropertyValue& value) override;
    // Builds the screen's page from its description; false (and a diagnostic) by default.
    bool InitializeFromProperties(const PropertyValue& description, LcdScreen& display) override;
    // Shows or starts the screen from the game's state; false (and a diagnostic) by default.
    virtual bool InitializeFromInGameData();

    // The description's kind: an enumeration, or the integer the loader reads, when non-zero.
    static bool ReadKind(const PropertyValue& description, std::int32_t& kind);

    std::int32_t Kind() const { return m_kind; }

protected:
    void Attach(std::int32_t kind, std::int32_t pageIndex, LcdScreen* display)
    {
        m_kind = kind;
        Bind(nullptr, pageIndex, display);
    }

private:
    std::int32_t m_kind = 0;
};

// The live screens, keyed by kind (at most one a kind).
LcdScreenList::ScreenMap& LCDScreenTable();
// The game's screen of a kind the loader knows (text 1, status 0x10000001), else null.
std::unique_ptr<LcdGameScreen> MakeGameLCDScreen(std::int32_t kind);
// The screen of that kind runs its InitializeFromInGameData; false when there is none.
bool ActivateLCDScreen(std::uint32_t kind);
// Deletes every screen and empties the table; true.
bool DestroyLCDScreens();
