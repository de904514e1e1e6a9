// StatBreakdownElement: the stat displays whose tooltip breaks the stat into its base part (a
// player property), its modifier part (the value the player's entity script reports for a
// property) and the difference to the total, with the fraction the game scripts give for the
// rating. The gated members show the breakdown only while the player's gate is set and show
// themselves unavailable otherwise, still listening, so setting the gate shows the values; the
// others add a fraction, modifier or scaled lines. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/character/sheet/StatDisplayElement.h"

class StatBreakdownElement : public StatDisplayElement {
public:
    static constexpr std::uint32_t kClassId = 0x10000122;
    static constexpr std::uint32_t kSameToken = 0x093C60CC, kAboveToken = 0x03B8F116, kBelowToken = 0x08C14876;
    static constexpr std::uint32_t kDifferenceVariable = 0x00005234, kBaseVariable = 0x00058864;
    static constexpr std::uint32_t kModifierVariable = 0x00480683, kTotalVariable = 0x0059485C;
    static constexpr std::uint32_t kLockedText = 0x0173BBE1;

    StatBreakdownElement(LayoutDesc* layout, const ElementDesc& desc);

    void Subscribe() override;
    void ReadLayout() override;
    void Refresh() override;
    float RatingToFraction(PropertyID id, float value, float& extra) override;

    // The breakdown of the stat into base, modifier and difference, with the fraction lines.
    StringInfo BreakdownText(PropertyID base, PropertyID modifier, PropertyID stat, const StringInfo& label);
    // The parts the breakdown shows: the base, the script's modifier and the non-negative total.
    struct Parts {
        float base = 0.0f, modifier = 0.0f, total = 0.0f;
    };
    Parts ReadParts(PropertyID base, PropertyID modifier, PropertyID stat) const;

    PropertyID GetBaseProperty() const { return m_baseProperty; }
    PropertyID GetModifierProperty() const { return m_modifierProperty; }

protected:
    bool ConcernsProperty(PropertyID id) const override;

private:
    void RefreshBreakdown();
    void RefreshGated();
    void RefreshFraction();
    void RefreshModifierLines();
    void RefreshScaledModifier();
    void RefreshFixedModifier();
    StringInfo ModifierLine(PropertyID base, PropertyID modifier, PropertyID stat, const StringInfo& label, bool own);
    StringInfo ScaledLine(std::uint32_t token, const StringInfo& label, PropertyID stat, std::uint32_t script,
                          PropertyID key);

    PropertyID m_baseProperty = 0;
    PropertyID m_modifierProperty = 0;
};
