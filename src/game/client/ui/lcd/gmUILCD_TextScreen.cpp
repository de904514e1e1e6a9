/*
 * Loading binds the screen to page 0, puts one text item on it and then runs the activation step,
 * so the first showing and every later activation go through the same foreground, show and update
 * sequence.
 */
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"

#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/stringtable/StringInfo.h"

std::u16string LcdTextOf(const StringInfo& text)
{
    // The local holds the string while its characters are copied out.
    const RefWString wide = text.GetText();
    if (wide.IsEmpty() || wide.CStr() == nullptr) return {};
    return std::u16string(wide.CStr(), wide.Length());
}

bool gmUILCD_TextScreen::InitializeFromProperties(const PropertyValue& description, LcdScreen& display)
{
    std::int32_t kind = 0;
    // A failed read returns before the screen attaches or the display changes page.
    if (!ReadKind(description, kind)) return false;
    // The plain screen draws on the page the display opens with and adds none of its own.
    Attach(kind, 0, &display);
    display.SetCurrentPage(0);
    StringInfo text;
    const bool hasText = PropertyValueNested::GetObjectStringInfo(description, kTextProperty, text);
    m_text = display.AddText(LcdScreen::kKindStatic, LcdScreen::kSizeMedium, 1, 160, 3);
    if (m_text != nullptr) {
        display.SetOrigin(m_text, 0, 2);
        display.SetText(m_text, hasText ? LcdTextOf(text) : std::u16string());
    }
    // The result is dropped: loading succeeds once the kind is read, even when no text item could
    // be made.
    InitializeFromInGameData();
    return true;
}

bool gmUILCD_TextScreen::InitializeFromInGameData()
{
    LcdScreen* display = GetDisplay();
    if (display == nullptr) return false;
    display->SetForeground(true);
    display->ShowPage(0);
    display->Update();
    return true;
}
