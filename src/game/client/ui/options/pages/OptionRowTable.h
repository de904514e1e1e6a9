// The rows of an options page as one constant table, walked in order by `BuildOptionRows`:
// the section each row opens, what it is bound to, its kind, default, preview value, the core
// that gates it and its settings. Pages keep their dependency rules beside their table.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class gmOptionsPage;
class gmOptionWidget;
using PropertyID = std::uint32_t;

enum class OptionRowKind : std::uint8_t {
    CheckBox,
    D3D10CheckBox,
    D3D11CheckBox,
    DropDown,
    D3D10DropDown,
    D3D11DropDown,
    TextureDetailDropDown,
    ConnectionSpeedDropDown,
    Slider,
    FrameRateSlider,
    FlagCheckBox,          // one bit mask of the player's floating-text flags
    QualityPresetDropDown, // the render device's quality preset
    GraphicsCoreDropDown,  // the graphics cores this machine offers
    AutoDetectButton,      // the button that runs the graphics detection
    InfoRow,               // a player property's texts with a button that shows its value text
    NameListDropDown,      // the interface's named sets by name (the chosen name is the value)
    AntialiasingDropDown,  // the antialiasing levels the display offers now
};

enum class OptionCoreGate : std::uint8_t { None, Core11, Core10or11 };

// One value a drop-down offers, with its text's token (of the page's table unless one is named).
struct OptionChoiceDesc {
    std::uint32_t token = 0;
    std::int32_t value = 0;
    std::uint32_t table = 0;
};

struct OptionRowDesc {
    const char* section = nullptr;       // section token name (hashed when built), or none
    std::uint32_t sectionToken = 0;      // or the section's token itself
    const char* option = nullptr;        // console variable, or none
    PropertyID property = 0;             // player property (the mirror of a bound check box)
    OptionRowKind kind = OptionRowKind::CheckBox;
    float defaultValue = 0.0f;           // 0 and 1 for check boxes
    std::int8_t preview = -1;            // the preview value, -1 for none
    OptionCoreGate gate = OptionCoreGate::None;
    std::uint16_t steps = 0;             // slider steps (snapping), 0 to keep the slider's own
    std::int8_t precision = -1;          // slider value decimals, -1 to keep the slider's own
    bool integerRange = false;           // the slider's setting is an integer
    bool confirm = false;                // confirm after change
    bool notify = false;                 // fire the player notice after a commit
    bool (*callback)() = nullptr;        // fires a game notice after every commit
    std::uint32_t changeMessage = 0;     // token of the options string table
    const char* changeMessageName = nullptr; // or the token's name, hashed when built
    std::uint32_t rowLayout = 0;         // drop-down row layout, 0 for the plain row
    std::uint32_t sectionTable = 0;      // the section token's string table, 0 for the page's
    bool playerOnly = false;             // only when the page may show player options
    PropertyID onlyWhenProperty = 0;     // only when the player's enumeration property reads
    std::uint32_t onlyWhenValue = 0;     // this value
    std::uint32_t labelToken = 0;        // the row's own label token (else the setting's texts)
    std::uint32_t tooltipToken = 0;      // and its tooltip token
    const char* labelName = nullptr;     // or the label token's name; the tooltip is the name with "_TT"
    std::uint32_t mask = 0;              // the flag check box's bits
    bool customLabel = false;            // a value the drop-down does not offer shows the custom label
    bool hasRange = false;               // the slider's range before binding (a registered one replaces it)
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;
    const OptionChoiceDesc* choices = nullptr; // the drop-down's fixed values
    std::uint8_t choiceCount = 0;
    bool sharedChoices = false;          // the drop-down offers the page's shared choices (its page fills it)
    std::uint32_t worldFilter = 0;       // the header and row pass the list filter while this world property holds
    std::uint32_t valueToken = 0;        // the info row's value text (of the options table)
    void (*afterApply)(gmOptionWidget&) = nullptr; // run after each apply, after the rules the page adds
    std::int32_t notInMode = 0;          // not made while the game-UI mode word holds this value
};

// Builds the rows in order; the result holds each row's widget (null for a row not made), so
// a page can attach its dependents by row number. Core gates use `coreType`.
std::vector<gmOptionWidget*> BuildOptionRows(gmOptionsPage& page, std::span<const OptionRowDesc> rows,
                                             std::uint32_t sectionTable, int coreType);

// The rows of the built-in pages that name a console variable, and how many of those the
// console has (the rest wait for their owners).
struct OptionNameCount {
    std::uint32_t named = 0;
    std::uint32_t registered = 0;
    std::vector<const char*> missing;
};
OptionNameCount CountRegisteredOptionNames();
