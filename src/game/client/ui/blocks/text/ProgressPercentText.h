// ProgressPercentText (0x10000029): a count text with a percentage tooltip. Once the local
// player exists (at once, or at its login notice) it listens for the progress notice of its
// mode, asks the game scripts for the current count and value (0x01280020 in the set mode,
// chosen by the layout's bool 0x10004EA4, else 0x01280002) and shows them; each notice asks
// again. In the set mode the tooltip also shows the stored rate (the float 0x1000505E of the
// object mapped under key 0x10000037 in map 10) and the script's percentage for the stored id
// (0x1000224B). A failed script call shows nothing new. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ProgressPercentText : public UIElement_Text, public ECM_Session, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x10000029;
    static constexpr PropertyID kSetMode = 0x10004EA4;
    static constexpr PropertyID kStoredId = 0x1000224B;
    static constexpr PropertyID kRateProperty = 0x1000505E;
    static constexpr PropertyID kMirrorElement = 0x100011B1;
    static constexpr std::uint32_t kRateKey = 0x10000037;
    static constexpr std::uint32_t kRateMap = 10;
    // The progress notices of the two modes.
    static constexpr std::uint32_t kSetModeNotice = 0x10000148;
    static constexpr std::uint32_t kPlainModeNotice = 0x1000009A;

    ProgressPercentText(LayoutDesc* layout, const ElementDesc& desc);
    ~ProgressPercentText() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000148(std::int32_t) override;
    void RecvNotice_1000009A(std::int32_t) override;

    // Subscribes the mode's notice, reads the set mode's stored values, then shows the counts.
    void SubscribeProgress();
    void ShowProgress(std::int32_t count, std::int32_t value);

    bool IsSetMode() const { return m_setMode; }
    float GetStoredRate() const { return m_storedRate; }
    std::uint32_t GetStoredId() const { return m_storedId; }

private:
    void QueryAndShow();

    bool m_setMode = false;
    float m_storedRate = 0.0f;
    std::uint32_t m_storedId = 0;
    bool m_subscribed = false;
};
