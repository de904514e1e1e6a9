/*
 * Fills the window from one notice, watches the item's entity for a property change and sends the
 * selected option to the scripts. A listener is held on at most one entity, m_watched, and
 * OnHidden releases it when the window hides, when a new notice arrives and in the destructor.
 */
#include "game/client/ui/items/vendor/notices/gmItemActionWindow.h"

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/items/vendor/VendorRows.h"
#include "game/client/ui/items/vendor/VendorScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

gmItemActionWindow::gmItemActionWindow(UIMessageHandlerBase* host) : ItemNoticeWindowBase(host, kWindow, {})
{
    if (GetWindow() != nullptr) ECM_Game52::Subscribe(ECM_Game52::kId_100002FE, this);
}

gmItemActionWindow::~gmItemActionWindow()
{
    // The base destructor does not call OnHidden, so the listener is released here.
    OnHidden();
}

void gmItemActionWindow::RecvNotice_100002FE(std::uint64_t item, std::uint64_t target, NoticeObjectList* options,
                                             bool flag)
{
    SetState(true);
    // Must come before ShowItem: OnHidden finds the old entity through GetItem(), which ShowItem
    // overwrites.
    OnHidden();
    ShowItem(kItemSlot, item);
    if (WorldEntity* entity = GetLiveEntityByInstanceID(item)) {
        EntityProperties::AddListener(entity, kUsable, this, false);
        m_watched = entity;
    }
    FillOptions(GetList(), item, OptionEntries(options), false);
    SetElementText(Child(kTitle), vendorrows::Text(flag ? kFlagTitle : kPlainTitle));
    HoldTarget(target);
}

void gmItemActionWindow::OnUsable(const PropertyValue& value)
{
    bool usable = true;
    if (value.GetPropertyID() == kUsable && value.GetBool(usable) && !usable) SetState(false);
}

void gmItemActionWindow::OnHidden()
{
    // The pointer is used only if the item's id still resolves to that same entity; otherwise it
    // is just dropped, since the entity is no longer live under that id.
    if (m_watched != nullptr && GetLiveEntityByInstanceID(GetItem()) == m_watched)
        EntityProperties::RemoveListener(m_watched, kUsable, this);
    m_watched = nullptr;
}

bool gmItemActionWindow::Act()
{
    const DID value = SelectedValue(GetList());
    if (value == InvalidDID) return false;
    VendorScripts::Get().ItemAction(GetItem(), value);
    SetState(false);
    return true;
}

int gmItemActionWindow::HandleMessage(UIMessage& message)
{
    if (message.type == vendorrows::kClickMessage && message.targetId == kActionButton) Act();
    return ItemNoticeWindowBase::HandleMessage(message);
}
