/*
 * Runs the window that shows what an opened world object holds. A notice leads to Open, which
 * listens to the object, places the window, hands the object's id to the item list and only then
 * shows the window. From there the item list reports back as its listener, and those reports set
 * the button text and may close the window. The id of the open object lives in the item list, not
 * in the handler, so each closing path reads it from there before the list is reset. CloseByPlayer
 * tells the scripts and then calls Close; notices from the object itself go straight to Close.
 */
#include "game/client/ui/dialogs/objects/gmContainerWindowHandler.h"

#include <cmath>
#include <vector>

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/dialogs/objects/ContainerItemViewList.h"
#include "game/client/ui/dialogs/objects/ContainerWindowPorts.h"
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kContainerActivate = 53, kContainerKeyCommand = 63;
ContainerWindowPorts g_defaultPorts;
// Null means that the default ports are in use. The pointer is not owned, so whoever sets it must
// keep the object alive until it is replaced.
ContainerWindowPorts* g_ports = nullptr;

} // namespace

void ContainerWindowPorts::PlaySound(DID sound)
{
    PlayUISound(sound);
}

ContainerWindowPorts& ContainerWindowPorts::Get()
{
    return g_ports != nullptr ? *g_ports : g_defaultPorts;
}

// Passing null brings the default ports back.
void ContainerWindowPorts::Set(ContainerWindowPorts* ports)
{
    g_ports = ports;
}

gmContainerWindowHandler::gmContainerWindowHandler(UIMessageHandlerBase* host, std::unique_ptr<ContainerItemList> list)
    : UIMessageHandler(host), m_itemList(std::move(list))
{
    m_window = QueryHost(kLayoutKey, kWindow);
    // Open refuses to run when this is null, so a layout without the contents element never shows
    // the window.
    m_contents = m_window != nullptr ? m_window->FindDescendant(kContents) : nullptr;
    if (m_itemList == nullptr) m_itemList = std::make_unique<ContainerItemViewList>();
    ECM_Game61::Subscribe(ECM_Game61::kId_1000014D, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    m_takeAll = m_window != nullptr ? m_window->FindDescendant(kTakeAll) : nullptr;
    SetButtonText(false);
    SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmContainerWindowHandler: %s\n",
                     m_window != nullptr ? "window made" : "no window");
}

gmContainerWindowHandler::~gmContainerWindowHandler()
{
    // The listener goes first, so that the list cannot call back into a handler that is being
    // destroyed.
    if (m_itemList != nullptr) m_itemList->SetListener(nullptr);
    DetachAll();
    m_listened = nullptr;
    m_itemList.reset();
    if (m_window != nullptr) NotifyHost(m_window);
}

void gmContainerWindowHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Visibility follows what IsShown reports after the base call, not the argument.
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void gmContainerWindowHandler::SetButtonText(bool itemsPresent)
{
    StringInfo text;
    text.SetTokenAndTable(itemsPresent ? kItemsToken : kEmptyToken, kTextTable);
    SetElementText(m_takeAll, text);
}

// With on false the object argument is ignored and the remembered source is released. Switching on
// overwrites m_listened, so an earlier source has to be released first, as Open does.
void gmContainerWindowHandler::ListenTo(WorldEntity* object, bool on)
{
    if (on) {
        m_listened = AsNoticeEntity(object);
        ECM_Physics::SubscribeToSource(m_listened, ECM_Physics::kId_0000001F, this);
        ECM_Game61::SubscribeToSource(m_listened, ECM_Game61::kId_10000009, this);
    } else if (m_listened != nullptr) {
        StopListening(m_listened);
        m_listened = nullptr;
    }
}

// Buttons and the confirm command count only while the window is shown. Clicks still reach the
// base handler afterwards, while the confirm command stops here. On an empty container the confirm
// command closes the window, because TakeAll does so.
int gmContainerWindowHandler::HandleMessage(UIMessage& message)
{
    if (IsShown()) {
        if (message.type == kContainerActivate && message.targetId == kClose) {
            CloseByPlayer();
        } else if (message.type == kContainerActivate && message.targetId == kTakeAll) {
            TakeAll();
        } else if (message.type == kContainerKeyCommand && message.param1 == kConfirmCommand) {
            TakeAll();
            return kUIHandledStop;
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

void gmContainerWindowHandler::RecvNotice_1000014D(std::uint64_t object, std::int32_t kind)
{
    Open(object, kind);
}

// Shows the window for an object, replacing the one shown before. The checks come before any
// change, so an invalid or no longer live object leaves the current window as it was.
void gmContainerWindowHandler::Open(InstanceID objectId, std::int32_t kind)
{
    if (m_contents == nullptr || m_itemList == nullptr || objectId == kInvalidEntityInstanceID) return;
    WorldEntity* object = GetLiveEntityByInstanceID(objectId);
    if (object == nullptr) return;
    if (m_listened != nullptr) ListenTo(nullptr, false);
    ListenTo(object, true);
    // The property is inverted: true stores 0 and the window outlives its last item, false stores
    // 1. TakeAll may later set it to 1 for the rest of this opening.
    m_closeWhenEmpty = ReadEntityBool(object, kKeepOpen, false) ? 0 : 1;
    PlaceWindow(objectId);
    // The text must be reset before the list opens, because OnContainerContentsChanged only ever
    // switches it to the items text. A reset after the list's report would undo that report.
    SetButtonText(false);
    // Set before the list opens, so that reports made during its Open already arrive here.
    m_itemList->SetListener(this);
    m_itemList->Open(objectId, kOpenFlags, m_window, kList, 0, kind);
    StringInfo name;
    if (m_window != nullptr) m_window->SetText(GetEntityName(name, object));
    ContainerWindowPorts& ports = ContainerWindowPorts::Get();
    DID sound = InvalidDID;
    // Look 11 and a silent opening apply unless OpenLook changes them for this kind.
    std::uint32_t look = 11;
    ports.OpenLook(kind, sound, look);
    if (sound != InvalidDID) ports.PlaySound(sound);
    if (UIElement* state = m_window != nullptr ? m_window->FindDescendant(kLook) : nullptr) state->SetState(look);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "gmContainerWindowHandler: open for 0x%016llX (%s) at (%d, %d)\n",
                     static_cast<unsigned long long>(objectId), RefString::FromWide(name.GetText(), 65001).CStr(),
                     m_window != nullptr ? m_window->GetScreenX() : 0, m_window != nullptr ? m_window->GetScreenY() : 0);
}

// Centres the window on the object's projected point, or on the middle of the screen when there is
// no usable projection, then shifts it to fit the screen.
void gmContainerWindowHandler::PlaceWindow(InstanceID object)
{
    if (m_window == nullptr) return;
    ContainerWindowPorts& ports = ContainerWindowPorts::Get();
    std::int32_t screenWidth = 0, screenHeight = 0;
    ports.ScreenSize(screenWidth, screenHeight);
    float px = 0.0f, py = 0.0f;
    // The finite check matters even with the clamp below: fmax drops a NaN and returns -1, which
    // would put the window in the top left corner instead of the middle.
    if (!ports.ProjectBoxCentre(object, px, py) || !std::isfinite(px) || !std::isfinite(py)) {
        px = static_cast<float>(screenWidth) / 2.0f;
        py = static_cast<float>(screenHeight) / 2.0f;
    }
    const std::int32_t width = m_window->GetWidth(), height = m_window->GetHeight();
    // The projection is clamped to the screen first, so a far-off point cannot overflow.
    const auto clampTo = [](float v, std::int32_t limit) {
        // The result lies between -1 and limit + 1. On a screen 1920 wide, a projected 1e12
        // becomes 1921, which is small enough for the integer steps that follow.
        return static_cast<std::int32_t>(std::lround(std::fmin(std::fmax(v, -1.0f), static_cast<float>(limit) + 1.0f)));
    };
    std::int32_t x = clampTo(px, screenWidth) - width / 2;
    std::int32_t y = clampTo(py, screenHeight) - height / 2;
    if (x < 0) x = 0;
    // With a screen 1920 wide, a window 300 wide and a point at 1900, x starts at 1750; 1750 + 300
    // passes the edge, so x becomes 1620. A point at 50 gives -100, which the line before raises
    // to 0.
    if (x + width > screenWidth) x = screenWidth - width;
    if (y < 0) y = 0;
    if (y + height > screenHeight) y = screenHeight - height;
    m_window->SetPosition(x, y);
}

// With items present this only asks the scripts to take them. The window stays open until the item
// reports show that no slot is left.
void gmContainerWindowHandler::TakeAll()
{
    std::vector<InstanceID> ids;
    if (m_itemList != nullptr) m_itemList->CollectItemIds(ids);
    if (!ids.empty()) {
        ObjectDialogScripts::Get().TakeAll(m_itemList->GetObject());
        // Overrides the object's keep-open property, so the window closes once the items are gone.
        m_closeWhenEmpty = 1;
    } else {
        CloseByPlayer();
    }
}

void gmContainerWindowHandler::CloseByPlayer()
{
    if (m_itemList != nullptr) {
        // Read before Close, which resets the list.
        const InstanceID object = m_itemList->GetObject();
        if (WorldEntity* player = GetLocalPlayerEntity()) ObjectDialogScripts::Get().ClosedByPlayer(player, object);
        if (GetLiveEntityByInstanceID(object) != nullptr) Close(object);
    }
    // Hides the window also when the object is no longer live and Close was not called.
    SetState(false);
}

// Ends the opening without telling the scripts that the player closed it; CloseByPlayer does that
// part itself.
void gmContainerWindowHandler::Close(InstanceID object)
{
    if (object == kInvalidEntityInstanceID || m_itemList == nullptr) return;
    SetState(false);
    ContainerWindowPorts& ports = ContainerWindowPorts::Get();
    // The kind comes from the list, so the sound has to be chosen before the reset.
    if (const DID sound = ports.CloseSound(m_itemList->GetKind()); sound != InvalidDID) ports.PlaySound(sound);
    // Without this, a change reported during the reset could look like the last item leaving and
    // start CloseByPlayer again.
    m_itemList->SetListener(nullptr);
    m_itemList->Reset();
    if (m_window != nullptr) m_window->ClearText();
    ListenTo(nullptr, false);
}

void gmContainerWindowHandler::RecvNotice_10000009(Entity* source)
{
    WorldEntity* object = FromNoticeEntity(source);
    // The id is compared with the list's object, so a notice from any other object does nothing.
    if (object != nullptr && m_itemList != nullptr && object->instanceID == m_itemList->GetObject()) Close(object->instanceID);
}

void gmContainerWindowHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    RecvNotice_10000009(source);
}

void gmContainerWindowHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // A hidden window ignores the notice, so the scripts are not told twice about one closing.
    // Element id 0 addresses every window, any other value just the window with that id.
    if (m_window == nullptr || !IsShown()) return;
    if (elementId == 0 || static_cast<UIElementID>(elementId) == m_window->GetElementID()) CloseByPlayer();
}

// A slot counts as filled when it has the slot class and is visible. A missing window or list box
// gives false, the same as an empty container.
bool gmContainerWindowHandler::AnySlotVisible() const
{
    UIElement* found = m_window != nullptr ? m_window->FindDescendant(kList) : nullptr;
    auto* list = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
        UIElement* slot = list->GetItem(i);
        if (slot != nullptr && slot->IsA(kSlotClass) != nullptr && slot->IsVisible()) return true;
    }
    return false;
}

void gmContainerWindowHandler::OnContainerContentsChanged()
{
    std::vector<InstanceID> items;
    if (m_itemList != nullptr) m_itemList->CollectNonEmptyItemIds(items);
    // Only turns the items text on. Going back to the empty text is left to
    // OnContainerItemChanged.
    if (!items.empty()) SetButtonText(true);
}

void gmContainerWindowHandler::OnContainerItemChanged(InstanceID object)
{
    if (m_itemList == nullptr || object != m_itemList->GetObject()) return;
    const bool visible = AnySlotVisible();
    SetButtonText(visible);
    // Comes last because CloseByPlayer can reset the very list that is making this call. With two
    // filled slots, the first removal keeps the window open and the second closes it, unless
    // m_closeWhenEmpty is 0.
    if (!visible && m_closeWhenEmpty != 0) CloseByPlayer();
}
