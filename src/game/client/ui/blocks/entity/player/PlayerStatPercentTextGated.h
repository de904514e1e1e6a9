// The gated percentage texts: PlayerStatPercentText that also watches a bool of the local player
// and, while it is false, turns to visual state 11 with the gated text and a secondary text of
// its own. PlayerStatPercentTextGated (0x100000D9) gates on 0x1000173A; the variants A
// (0x100000A6, 0x10001738) and B (0x10000096, 0x10001739) differ only in the gate and the
// secondary text. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/entity/player/PlayerStatPercentText.h"

class PlayerStatPercentTextGated : public PlayerStatPercentText {
public:
    static constexpr std::uint32_t kClassId = 0x100000D9;
    static constexpr PropertyID kGate = 0x1000173A;
    static constexpr std::uint32_t kGatedTextToken = 0x0173BBE1;
    static constexpr std::uint32_t kSecondaryToken = 0x06A0A355;
    static constexpr StateID kGatedState = 11;

    PlayerStatPercentTextGated(LayoutDesc* layout, const ElementDesc& desc)
        : PlayerStatPercentTextGated(layout, desc, kGate, kSecondaryToken)
    {
    }
    ~PlayerStatPercentTextGated() override;

    void Attach() override;
    void OnEntityRemoved(WorldEntity* entity) override;
    void Refresh() override;

    PropertyID GetGate() const { return m_gate; }

protected:
    PlayerStatPercentTextGated(LayoutDesc* layout, const ElementDesc& desc, PropertyID gate,
                               std::uint32_t secondaryToken)
        : PlayerStatPercentText(layout, desc), m_gate(gate), m_secondaryToken(secondaryToken)
    {
    }

private:
    PropertyID m_gate;
    std::uint32_t m_secondaryToken;
};

class PlayerStatPercentTextGatedA : public PlayerStatPercentTextGated {
public:
    static constexpr std::uint32_t kClassId = 0x100000A6;
    PlayerStatPercentTextGatedA(LayoutDesc* layout, const ElementDesc& desc)
        : PlayerStatPercentTextGated(layout, desc, 0x10001738, 0x06BAED69)
    {
    }
};

class PlayerStatPercentTextGatedB : public PlayerStatPercentTextGated {
public:
    static constexpr std::uint32_t kClassId = 0x10000096;
    PlayerStatPercentTextGatedB(LayoutDesc* layout, const ElementDesc& desc)
        : PlayerStatPercentTextGated(layout, desc, 0x10001739, 0x06A5516B)
    {
    }
};
