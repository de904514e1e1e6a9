// gmTipDialog (dialog kind 0x10000007): a tip with a check box. Closing it with the box checked
// records the tip's index (request property 0x10005EC6, 1-based) as a bit of the local player's
// property 0x10005EC7, and a tip whose bit is set is never shown again: it closes at its first
// frame as accepted (1445 = true) without building a window. Without a local player nothing is
// recorded, and the dialog still closes so the queue moves on. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uidialog/UIDialog.h"

class WorldEntity;

class gmTipDialog final : public UIDialogQuestion {
public:
    static constexpr std::uint32_t kKind = 0x10000007;
    static constexpr UIElementID kLayoutId = 0x10003B3A, kCheckBox = 0x10003B3C;
    static constexpr PropertyID kTipIndexProperty = 0x10005EC6, kShownTipsProperty = 0x10005EC7;
    static constexpr std::uint32_t kCheckedState = 7;

    gmTipDialog(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);
    ~gmTipDialog() override;
    static UIDialog* Create(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);

    // The layout the request names (property 283).
    UIElementID WindowId() const override;
    bool Open() override;
    void Setup(UIElement& window) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // The close with a result: the tip's bit first when the box is checked.
    void Answer(UIElementID button) override;

    bool IsTipSuppressed() const;
    std::uint32_t GetTipIndex() const;
    UIElement* GetTipCheckBox() const { return m_tipCheckBox; }
    // Whether the player's property 0x10005EC7 has the bit of tip index (1-based).
    static bool HasShownTipBit(WorldEntity* player, std::uint32_t tipIndex);

private:
    UIElement* m_tipCheckBox = nullptr;
    bool m_frameUpdates = false;
};
