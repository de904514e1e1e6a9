// The panel manager's main bar: fifteen bar slots, each showing the command a property of the
// local player names (its images and name from the command icon records of the data files, its
// enabled look and reason tooltip from the command availability rules), the experience label
// and its tooltip, the indicator and the mode image driven by player properties, and the value
// map read from the bar's own layout. Every step tolerates a missing bar, slot, child, player or
// property by doing nothing for that step. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class UIElement;
class WorldEntity;

struct CommandIcon {
    std::uint32_t key = 0;
    StringInfo name;
    DID normalImage = InvalidDID; // visual state 11
    DID image2 = InvalidDID;      // visual state 3
    DID image3 = InvalidDID;      // visual state 8
    DID image4 = InvalidDID;      // visual state 18, invalid when the record has none
};

struct BarSlot {
    UIElementID element;
    PropertyID property;
};

inline constexpr BarSlot kBarSlots[] = {
    {0x10002186, 0x1000318F}, {0x10002187, 0x10003160}, {0x10002188, 0x1000318C}, {0x10002189, 0x10003190},
    {0x1000218A, 0x10003191}, {0x1000218B, 0x1000318D}, {0x1000218C, 0x1000318E}, {0x100021C1, 0x100032AE},
    {0x100021C2, 0x100032B0}, {0x100021C3, 0x100032AF}, {0x100021C4, 0x100032B2}, {0x100021C5, 0x100032B1},
    {0x100024A4, 0x10003A0A}, {0x100024A5, 0x10003A09}, {0x1000302C, 0x10004983},
};
inline constexpr std::uint32_t kBarSlotCount = sizeof(kBarSlots) / sizeof(kBarSlots[0]);

class PanelManagerBar {
public:
    // The slot's current command id, its visual states and the children its notices switch.
    static constexpr PropertyID kSlotCommand = 676;
    static constexpr std::uint32_t kStateNormal = 11, kStateDisabled = 18, kStatePressed = 3, kStateHover = 8;
    static constexpr UIElementID kSlotValueChild = 0x100021F1, kSlotHighlight = 0x10003004, kSlotMarker = 0x100035BF;
    static constexpr PropertyID kSlotValueProperty = 0x10003336;
    // The experience label, the tooltip element, the indicator and the mode image.
    static constexpr UIElementID kExperienceLabel = 0x10000B24, kExperienceTooltip = 0x10000B1C;
    static constexpr UIElementID kIndicatorChild = 0x10000B27, kModeImage = 0x10000B17, kSessionChild = 0x10002554;
    static constexpr std::uint32_t kExperienceTable = 0x10000065;
    static constexpr PropertyID kLevel = 0x10001011, kRestedFlag = 0x10004B67, kBonusA = 0x10000D32,
                                kBonusB = 0x10000F31, kIndicator = 0x10000C6E, kMode = 0x10004CAA;

    void SetBar(UIElement* bar) { m_bar = bar; }
    UIElement* GetBar() const { return m_bar; }

    // The bar's property 0x10003334: key -> value pairs.
    void LoadValueMap();
    std::uint32_t LookupMappedValue(std::uint32_t key) const;
    // The command icon records of the data object of key 0x1000002A (selector 15).
    void LoadCommandIcons();
    // The records of one data object (its array 0x10003124).
    void LoadCommandIcons(const PropertyCollection& object);
    bool FindCommandIcon(std::uint32_t value, CommandIcon& out) const;
    std::size_t GetCommandIconCount() const { return m_icons.size(); }

    void UpdateSlots(WorldEntity* player);
    void UpdateSlot(WorldEntity* player, const BarSlot& slot);
    void RefreshSlotStates();
    // Every slot showing the command shows or hides the child.
    void ShowSlotChild(std::uint32_t command, UIElementID child, bool show);

    void UpdateExperienceText();
    // The label's and the tooltip's texts for these values (64-bit experience counts).
    struct ExperienceValues {
        std::int32_t level = 0, max = 0;
        std::int64_t current = 0, next = 0, bonusA = 0, bonusB = 0;
        bool rested = false;
    };
    static void BuildExperienceTexts(const ExperienceValues& values, StringInfo& label, StringInfo& tooltip);
    void SetIndicatorState(bool on);
    void UpdateModeImage();

    void Clear();

private:
    UIElement* FindSlot(UIElementID id) const;

    UIElement* m_bar = nullptr;
    std::unordered_map<std::uint32_t, CommandIcon> m_icons;
    std::unordered_map<std::uint32_t, std::uint32_t> m_values;
};
