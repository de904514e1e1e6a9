// gmDataLinkDialog (dialog kind 0x10000004): shows one data-linked element (game class
// 0x10000187) with a caption and closes when that element or the close button is clicked. The
// request names the link (0x10003893, an unsigned number, else 0x10003892, an enumeration) and
// the caption (0x100039BF). The element class takes the link through DataLinkTarget. Main thread
// only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uidialog/UIDialog.h"

// What the dialog needs of the shown element's class: its stat-tree link and its enumeration
// link.
class DataLinkTarget {
public:
    virtual ~DataLinkTarget() = default;
    virtual void ApplyStatTreeLink(std::uint32_t link) = 0;
    virtual void ApplyEnumerationLink(std::uint32_t value) = 0;
};

class gmDataLinkDialog final : public UIDialog {
public:
    static constexpr std::uint32_t kKind = 0x10000004;
    static constexpr UIElementID kLayoutId = 0x1000234E, kShownElement = 0x1000234F, kCaption = 0x10002350,
                                 kCloseButton = 0x10002351;
    static constexpr std::uint32_t kShownClass = 0x10000187;
    static constexpr PropertyID kLinkProperty = 0x10003893, kEnumLinkProperty = 0x10003892,
                                kCaptionProperty = 0x100039BF;

    using UIDialog::UIDialog;
    static UIDialog* Create(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);

    UIElementID WindowId() const override { return kLayoutId; }
    void Setup(UIElement& window) override;
    int HandleMessage(UIMessage& message) override;
};
