// FrameRateText (0x100000F0): shows the client's frame rate ("%0.1f") in the text child its
// 0x100019BB names, through the text template 0x100019BC (variable 0x00004B53). It holds a
// frame update request only while it is visible and refreshes at most ten times per second of
// the frame clock, and never while it or an ancestor is hidden. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class UIElement_Text;

class FrameRateText : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x100000F0;
    static constexpr PropertyID kTextTemplate = 0x100019BC;
    static constexpr PropertyID kTextChild = 0x100019BB;
    static constexpr std::uint32_t kRateVariable = 0x00004B53;
    static constexpr std::uint32_t kFrameUpdate = 7;
    static constexpr double kMinimumInterval = 0.1;

    FrameRateText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~FrameRateText() override;

    void SetVisible(bool visible) override;
    void UpdateChildren() override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // Formats the rate and shows it; false without the template or the child.
    bool Update();
    // The text child the rate shows in; null when the layout names none.
    UIElement_Text* FindLabel();
    double GetLastUpdate() const { return m_lastUpdate; }
    std::uint32_t GetUpdateCount() const { return m_updates; }

private:
    void HoldUpdateRequest(bool hold);

    double m_lastUpdate = 0.0;
    bool m_requested = false;
    std::uint32_t m_updates = 0;
};
