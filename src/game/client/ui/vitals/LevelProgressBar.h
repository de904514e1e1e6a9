// LevelProgressBar (game UI class 0x100001DC): a bar (class 17) showing the local player's progress
// through the current level: the fill from the level's start to its end, a text beside it (element
// 0x10003128 under the bar's parent) and the parent's tooltip. The player properties of the level
// and of the 64-bit progress value are named by the layout (0x10004DD4, 0x10004DD5). It follows a
// player whose id carries flag 3 only; at the highest level the bar is empty in its own state. A
// value below the level's start fills nothing (never a full bar). UI thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class LevelProgressBar : public ECM_Session, public ECM_Physics, public PropertyObserver, public UIElement_Meter {
public:
    static constexpr std::uint32_t kClassId = 0x100001DC;
    static constexpr PropertyID kLevelPropertyId = 0x10004DD4, kValuePropertyId = 0x10004DD5, kFill = 0x2F3;
    static constexpr UIElementID kTextElement = 0x10003128;
    static constexpr std::uint32_t kMaxLevelState = 0x100002E6, kProgressState = 11;
    static constexpr std::uint32_t kTable = 0x1000009B, kMaxText = 0x06215BD0, kMaxTooltip = 0x02A0E4D0,
                                   kText = 0x0219D252, kTooltip = 0x04986D50;
    static constexpr std::uint32_t kLevelVariable = 0x5662B, kValueVariable = 0x5D0, kEndVariable = 0x59461FB,
                                   kRemainingVariable = 0x5246AD0, kNextLevelVariable = 0xAD9610B;

    LevelProgressBar(LayoutDesc* layout, const ElementDesc& desc);
    ~LevelProgressBar() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void SubscribeToPlayer(WorldEntity* player);
    void SetLevel(WorldEntity* entity, std::uint32_t level);
    void Update(WorldEntity* entity);
    void ApplyFill(std::uint64_t value);
    void UpdateTexts(std::uint64_t value);

    std::uint32_t GetLevel() const { return m_level; }
    std::uint64_t GetLevelStart() const { return m_levelStart; }
    std::uint64_t GetLevelEnd() const { return m_levelEnd; }
    std::uint32_t GetMaxLevel() const { return m_maxLevel; }

private:
    std::uint32_t m_level = 0;
    std::uint64_t m_levelStart = 0, m_levelEnd = 0;
    std::uint32_t m_maxLevel = 0;
    PropertyID m_levelProperty = 0, m_valueProperty = 0;
    bool m_waiting = false;
};
