// gmTraderWindow: the window through which the player hands items to a target trader, on two
// pages: the list of the player's items the trader accepts, and the offer page that steps
// through the scripts' candidates. A target notice opens it (the range watch is the target
// panel's); the second tab shows only for targets carrying property 0x10001F52. Main thread only.
#pragma once

#include <memory>

#include "game/client/ui/blocks/base/TargetedPanel.h"

class gmTraderListPage;
class gmTraderOfferPage;
class UIElement_TabControl;

class gmTraderWindow : public TargetedPanel, public ECM_Game52 {
public:
    static constexpr std::uint32_t kWindowClass = 0x1000009D;
    static constexpr UIElementID kPanel = 0x10001716, kCloseButton = 0x10001724, kTabs = 0x10001718,
                                 kListTab = 0x1000171A, kOfferTab = 0x1000171D;
    static constexpr PropertyID kOffersProperty = 0x10001F52;

    explicit gmTraderWindow(UIMessageHandlerBase* host);
    ~gmTraderWindow() override;

    void RecvNotice_10000292(std::uint64_t id) override { SetTraderTarget(id); }
    void RecvNotice_100002ED(std::uint64_t, bool, bool, bool, NoticeObject*, NoticeObject*) override { Retarget(); }
    void RecvNotice_1000028C(std::uint64_t) override { Retarget(); }
    void ReleaseTarget() override;

    void SetTraderTarget(InstanceID id);
    gmTraderListPage* GetListPage() const { return m_list.get(); }
    gmTraderOfferPage* GetOfferPage() const { return m_offer.get(); }
    UIElement_TabControl* GetTabs() const { return m_tabs; }

private:
    void Retarget();

    std::unique_ptr<gmTraderListPage> m_list;
    std::unique_ptr<gmTraderOfferPage> m_offer;
    UIElement_TabControl* m_tabs = nullptr;
};
