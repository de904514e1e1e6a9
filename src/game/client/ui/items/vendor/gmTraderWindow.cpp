#include "game/client/ui/items/vendor/gmTraderWindow.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/items/vendor/VendorScripts.h"
#include "game/client/ui/items/vendor/gmTraderListPage.h"
#include "game/client/ui/items/vendor/gmTraderOfferPage.h"

gmTraderWindow::gmTraderWindow(UIMessageHandlerBase* host) : TargetedPanel(host, kWindowClass, kPanel, kCloseButton)
{
    UIElement* panel = GetElement();
    if (panel == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trader window: built, no window in the layout\n");
        return;
    }
    m_list = std::make_unique<gmTraderListPage>(this, panel);
    m_offer = std::make_unique<gmTraderOfferPage>(this, panel);
    if (UIElement* tabs = panel->FindDescendant(kTabs); tabs != nullptr && tabs->IsA(8) != nullptr)
        m_tabs = dynamic_cast<UIElement_TabControl*>(tabs);
    ECM_Game52::Subscribe(ECM_Game52::kId_10000292, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_1000028C, this);
    ECM_Game52::Subscribe(ECM_Game52::kId_100002ED, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trader window: built, window found with its two pages\n");
}

gmTraderWindow::~gmTraderWindow()
{
    m_offer.reset();
    m_list.reset();
}

void gmTraderWindow::SetTraderTarget(InstanceID id)
{
    SetTarget(id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Trader window: opened for 0x%016llX\n",
                     static_cast<unsigned long long>(id));
    if (id == kInvalidEntityInstanceID || GetElement() == nullptr) return;
    m_list->SetTarget(id);
    m_offer->SetTarget(id);
    VendorScripts& scripts = VendorScripts::Get();
    UIElement* panel = GetElement();
    if (scripts.IsLive(id))
        if (UIElement* offerTab = panel->FindDescendant(kOfferTab))
            offerTab->SetVisible(scripts.EntityHas(id, kOffersProperty));
    if (m_tabs == nullptr) return;
    UIElement* listTab = panel->FindDescendant(kListTab);
    UIElement* offerTab = panel->FindDescendant(kOfferTab);
    if (listTab != nullptr && listTab->IsVisibleOnScreen()) m_tabs->SelectTabByButton(kListTab);
    else if (offerTab != nullptr && offerTab->IsVisibleOnScreen()) m_tabs->SelectTabByButton(kOfferTab);
}

void gmTraderWindow::Retarget()
{
    if (GetTarget() == kInvalidEntityInstanceID || GetElement() == nullptr) return;
    m_list->SetTarget(GetTarget());
    m_offer->SetTarget(GetTarget());
}

void gmTraderWindow::ReleaseTarget()
{
    TargetedPanel::ReleaseTarget();
    if (m_list != nullptr) m_list->Reset();
    if (m_offer != nullptr) m_offer->Reset();
}
