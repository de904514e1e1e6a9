// EntityRateRow (0x10000160): one entity of a running tally: its name, a running total and the
// total's average per second of game time since the entity's first sample. The owner pushes a
// sample whenever the tally changes; a sample for another entity restarts the baseline. The rate
// is taken at each sample from the game time then, so a total that stands still shows a falling
// average. Without the rate text neither number is shown; an entity the client no longer knows is
// named by the unknown-entity text. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/blocks/slots/SlotElementBase.h"

class LinkedElementPanel;
class UIElement_Text;

class EntityRateRow : public SlotElementBase {
public:
    static constexpr std::uint32_t kClassId = 0x10000160;
    static constexpr UIElementID kNameText = 0x10001EC0, kTotalText = 0x10001ECA, kRateText = 0x10001EE2;
    static constexpr PropertyID kLinkProperty = 0x10002D89;
    static constexpr std::uint32_t kNumberTable = 0x10000074, kNumberToken = 0x0DBF22E4;
    static constexpr std::uint32_t kUnknownTable = 0x10000065, kUnknownToken = 0x0988CFFE;

    struct Sample {
        InstanceID entity = kInvalidEntityInstanceID;
        float first = 0.0f;
        float second = 0.0f;
        double time = -1.0;
    };

    EntityRateRow(LayoutDesc* layout, const ElementDesc& desc);

    virtual void SetSample(const Sample& sample);
    void UpdateChildren() override;

    void SetUseFirstValue(bool first) { m_useFirstValue = first; }
    bool IsUpdated() const { return m_updated; }
    LinkedElementPanel* GetLinkedPanel() const { return m_linkedPanel; }
    const Sample& GetBaseline() const { return m_baseline; }

protected:
    // The game time now, in seconds.
    virtual double Now() const;

private:
    void UpdateName();
    void UpdateValues();
    void ResolveChildren();

    bool m_updated = true;
    bool m_useFirstValue = false;
    LinkedElementPanel* m_linkedPanel = nullptr;
    UIElement_Text* m_totalText = nullptr;
    UIElement_Text* m_rateText = nullptr;
    UIElement_Text* m_nameText = nullptr;
    Sample m_baseline;
    Sample m_current;
};
