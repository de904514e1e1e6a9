// The keyboard display's plain screen: one text from the game data on the display's first page,
// shown as soon as it is loaded and again whenever it is activated (when the player leaves the
// world).
#pragma once

#include <cstdint>
#include <string>

#include "game/client/ui/lcd/gmUILCD_Screen.h"

class LcdObject;
class StringInfo;

class gmUILCD_TextScreen final : public gmUILCD_Screen {
public:
    static constexpr std::int32_t kKind = LcdScreenList::kBasicScreen;
    static constexpr PropertyID kTextProperty = 0x10001623;

    bool InitializeFromProperties(const PropertyValue& description, LcdScreen& display) override;
    bool InitializeFromInGameData() override;

    LcdObject* TextItem() const { return m_text; }

private:
    LcdObject* m_text = nullptr; // owned by the page
};

// A string-table text as the display takes it (empty for an empty text).
std::u16string LcdTextOf(const StringInfo& text);
