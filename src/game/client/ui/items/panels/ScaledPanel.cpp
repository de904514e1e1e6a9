#include "game/client/ui/items/panels/ScaledPanel.h"

#include "core/log/LogSystem.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

ScaledPanel::ScaledPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Game15::Subscribe(ECM_Game15::kId_10000248, this);
}

ScaledPanel::~ScaledPanel()
{
    DetachAll();
}

void ScaledPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // The layout's size is what every later scale starts from.
    SetElementDesignSize(this, GetWidth(), GetHeight());
}

void ScaledPanel::RecvNotice_10000248(std::uint32_t element, float scale)
{
    std::uint32_t named = 0;
    if (!GetEnumProperty(kScaledElement, named) || named == 0 || named != element) {
        // Every panel hears every slider: the line tells a panel that missed its own scale from
        // one that was never sent it.
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ScaledPanel 0x%08X: a scale for element 0x%08X, not the element it scales\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(element));
        return;
    }
    m_applying = true;
    ApplyElementScale(this, scale);
    m_applying = false;
    m_reference = scale;
    m_hasScale = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ScaledPanel 0x%08X: takes scale %.2f for element 0x%08X, now %dx%d\n",
                     static_cast<unsigned>(GetElementID()), static_cast<double>(scale), static_cast<unsigned>(element),
                     static_cast<int>(GetWidth()), static_cast<int>(GetHeight()));
}

bool ScaledPanel::UpdateLayout()
{
    const bool laidOut = UIElement_Type14::UpdateLayout();
    // Sizing the panel relays it out again: the scale in hand is applied once.
    if (!m_hasScale || m_applying) return laidOut;
    m_applying = true;
    SetFloatProperty(gameuiprop::kScale, 1.0f);
    ApplyElementScale(this, m_reference);
    m_applying = false;
    return laidOut;
}
