// The base of the game's keyboard LCD screens: each draws one page on a display's connection and
// follows the property changes of the object it shows. It is unbound until its own set-up has
// added its page and bound it; it never owns the object or the display.
#pragma once

#include <cstdint>

#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "engine/client/cinputmap/peripherals/LcdScreenList.h"
#include "engine/shared/property/PropertyValue.h"

class GameLcdScreenBase : public LcdGameScreen, public PropertyObserver {
public:
    GameLcdScreenBase() = default;
    ~GameLcdScreenBase() override = default;
    GameLcdScreenBase(const GameLcdScreenBase&) = delete;
    GameLcdScreenBase& operator=(const GameLcdScreenBase&) = delete;

    // Stores the three as given; the screens pass their page's index on the display.
    void Bind(void* source, std::int32_t pageIndex, LcdScreen* display)
    {
        m_source = source;
        m_pageIndex = pageIndex;
        m_display = display;
    }
    // False while unbound or while no keyboard LCD device is open on the display; screens draw
    // and react to notices only while it is true.
    bool IsDisplayOpen() const { return m_display != nullptr && m_display->IsConnected(); }

    void* GetSource() const { return m_source; }
    std::int32_t GetPageIndex() const { return m_pageIndex; }
    LcdScreen* GetDisplay() const { return m_display; }

private:
    void* m_source = nullptr;
    std::int32_t m_pageIndex = 0;
    LcdScreen* m_display = nullptr;
};
