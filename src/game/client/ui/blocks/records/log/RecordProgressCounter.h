// RecordProgressCounter (0x10000044): the entry a record details view makes for a required
// count: its text child shows the number and, while comparing is on, its visual state tells
// whether the current count has reached it (0x10000013 below, 11 reached). The current count is
// set by its owner; while comparing with a local player it follows one of the player's game
// notices. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;

class RecordProgressCounter : public UIElement_Type14, public ECM_Game01 {
public:
    static constexpr std::uint32_t kClassId = 0x10000044;
    static constexpr UIElementID kLabel = 0x10000087;
    static constexpr StateID kBelowState = 0x10000013, kReachedState = 11;
    static constexpr std::uint32_t kTextTable = 0x10000065, kTextToken = 0x07CE1E34, kCountVariable = 0x08A88E79;

    RecordProgressCounter(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordProgressCounter() override;

    void UpdateChildren() override;
    void Refresh();
    void SetCurrentCount(std::uint32_t count);
    void SetRequiredCount(std::uint32_t count) { m_requiredCount = count; }
    void SetCompareEnabled(bool compare);
    void RecvNotice_1000024E(std::int32_t count) override;

    std::uint32_t GetRequiredCount() const { return m_requiredCount; }
    std::uint32_t GetCurrentCount() const { return m_currentCount; }
    bool GetCompareEnabled() const { return m_compareEnabled; }
    UIElement_Text* GetLabel() const { return m_label; }

private:
    std::uint32_t m_requiredCount = 0;
    std::uint32_t m_currentCount = 0;
    bool m_compareEnabled = false;
    UIElement_Text* m_label = nullptr;
};
