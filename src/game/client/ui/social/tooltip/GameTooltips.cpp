/*
 * Builds, shows, pins and closes the game's tooltips. Hover messages and object notices resolve a
 * target, have m_builder make the tooltip, make it current in the input router and, if no child is
 * still loading, place it and move it into the shared m_container. Pinning moves the tooltip's
 * sections into a window of their own, which m_pinned then tracks by instance and data. The
 * builder's finisher comes back through the GameTooltipManager instance to prune the sections and
 * place the tooltip again. Notices about the local player need AttachToLocalPlayer to have run
 * with a player present.
 */
#include "game/client/ui/social/tooltip/GameTooltips.h"

#include <algorithm>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/social/tooltip/TooltipSectionLayout.h"

namespace ids = tooltip_ids;

namespace {

constexpr std::uint32_t kCommandKind = 6, kTooltipListClass = 7;
constexpr std::uint32_t kMsgHover = 25, kMsgClick = 53, kMsgPress = 50, kMsgClosing = 68;
constexpr PropertyID kHideProperty = 0x10000041, kClosingProperty = 1827;
constexpr UIElementID kParentlessId = 19;

// A function-local static, so the query can be set before a GameTooltips exists and stays when one
// is destroyed.
std::function<bool()>& SuppressionQuery()
{
    static std::function<bool()> query;
    return query;
}

std::function<TooltipPoint()>& PointerQuery()
{
    static std::function<TooltipPoint()> query;
    return query;
}

bool Suppressed()
{
    const auto& query = SuppressionQuery();
    return query && query();
}

UIElement_ListBox* AsList(UIElement* element)
{
    UIElement* list = element != nullptr ? element->IsA(kTooltipListClass) : nullptr;
    return static_cast<UIElement_ListBox*>(list);
}

std::uint64_t InstanceOf(const UIElement* element, PropertyID id)
{
    std::uint64_t value = 0;
    return element != nullptr && element->GetInstanceIDProperty(id, value) ? value : 0;
}

DID DataOf(const UIElement* element, PropertyID id)
{
    DataID value;
    return element != nullptr && element->GetDataIDProperty(id, value) ? value.did : InvalidDID;
}

// Depth counts from 0, so the element and 64 levels below it are reached, and deeper ones keep
// their flag.
void EnableTooltipsTree(UIElement* element, bool on, int depth = 0)
{
    if (element == nullptr || depth > 64) return;
    element->SetFlags2(UIElement::kF2Tooltip, on);
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        EnableTooltipsTree(child, on, depth + 1);
}

// The section description the pruning pass reads, with nested lists below it.
TooltipSection DescribeSection(UIElement* item, int depth)
{
    TooltipSection section;
    // The handle ties the description to its element; ApplyPrunedSections matches by it after the
    // pass has removed entries.
    section.handle = item;
    section.width = item->GetWidth();
    section.height = item->GetHeight();
    section.dropWhenHidden = item->IsPropertyTrue(ids::kDropWhenHidden);
    section.hidden = !item->IsVisible();
    section.separator = item->IsPropertyTrue(ids::kSeparator);
    // A list at the depth limit is described as a plain section, without children, so the removal
    // pass does not go into it either.
    if (UIElement_ListBox* nested = AsList(item); nested != nullptr && depth < kMaxTooltipSectionDepth) {
        section.nestedList = true;
        for (std::int32_t i = 0; i < nested->GetItemCount(); ++i)
            if (UIElement* child = nested->GetItem(i)) section.children.push_back(DescribeSection(child, depth + 1));
    }
    return section;
}

// Removes from the list every item the pass dropped (recursively through nested lists).
void ApplyPrunedSections(UIElement_ListBox* list, const std::vector<TooltipSection>& kept, UIElementManager* manager)
{
    // Removal waits until the loop is over, since taking items out during it would shift the
    // indexes still to be visited.
    std::vector<UIElement*> drop;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        UIElement* item = list->GetItem(i);
        const auto found = std::find_if(kept.begin(), kept.end(), [item](const TooltipSection& s) { return s.handle == item; });
        if (found == kept.end()) {
            drop.push_back(item);
        } else if (found->nestedList) {
            if (UIElement_ListBox* nested = AsList(item)) ApplyPrunedSections(nested, found->children, manager);
        }
    }
    for (UIElement* item : drop) {
        list->RemoveItem(item);
        if (manager != nullptr) manager->DestroyLater(item);
    }
}

} // namespace

void GameTooltips::SetSuppressionQuery(std::function<bool()> query) { SuppressionQuery() = std::move(query); }
void GameTooltips::SetPointerQuery(std::function<TooltipPoint()> query) { PointerQuery() = std::move(query); }

// With no source given the object makes and owns one. m_source and then m_builder are set from it,
// so the class must declare m_ownSource, m_source and m_builder in that order: members are
// initialised in declaration order, not in the order written here.
GameTooltips::GameTooltips(TooltipContentSource* source)
    : m_ownSource(source == nullptr ? std::make_unique<GameTooltipContentSource>() : nullptr),
      m_source(source != nullptr ? *source : *m_ownSource), m_builder(m_source)
{
    GameTooltipManager::SetInstance(this);
    // The finisher asks for the current instance when it runs instead of holding this, so it does
    // nothing if no GameTooltips is installed then.
    m_builder.SetLayoutFinisher([](UIElement* root) {
        if (auto* self = dynamic_cast<GameTooltips*>(GameTooltipManager::Instance())) self->FinishTooltipLayout(root);
    });
    if (UIElementManager* manager = GetUIElementManager()) {
        if (UIElement* root = manager->GetRootElement()) {
            root->AddObserver(this);
            m_anchor = root->FindDescendant(ids::kAnchorElement);
        }
        m_container = manager->CreateRootFromMappedLayout(ids::kTooltipLayoutKey, ids::kContainerElement);
        if (m_container != nullptr) {
            m_container->SetSurfaceMode(true);
            m_container->SetVisible(false);
            m_container->AddObserver(this);
        }
        if (UIElement* root = manager->GetRootElement()) {
            root->AddUpdateRequest(kCommandKind);
            m_updateRequested = true;
        }
    }
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Game tooltips: the game's tooltip manager (%s, %s)\n",
                     m_container != nullptr ? "with its container" : "no container in the data",
                     m_anchor != nullptr ? "anchor found" : "no anchor");
    if (GetLocalPlayerEntity() != nullptr) AttachToLocalPlayer();
    else ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

GameTooltips::~GameTooltips()
{
    UIElementManager* manager = GetUIElementManager();
    if (m_updateRequested && manager != nullptr)
        if (UIElement* root = manager->GetRootElement()) root->RemoveUpdateRequest(kCommandKind);
    // Observing ends first, because the windows below are only queued for destruction and can
    // outlive this object.
    DetachObserver();
    if (manager != nullptr) {
        for (const PinnedTooltipList::Entry& entry : m_pinned.Entries())
            manager->DestroyLater(entry.window);
        if (m_container != nullptr) manager->DestroyLater(m_container);
    }
    m_pinned.Clear();
    DetachAll();
    if (GameTooltipManager::Instance() == this) GameTooltipManager::SetInstance(nullptr);
}

// Makes its subscriptions once: m_attached blocks a second round, but a call without a player
// leaves it off, so a later call can still attach. The final step reads the hide property's
// starting value.
void GameTooltips::AttachToLocalPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_attached) return;
    m_attached = true;
    ECM_Game44::Subscribe(ECM_Game44::kId_10000201, this);
    ECM_Game44::Subscribe(ECM_Game44::kId_10000240, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B8, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000021, this);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000B8, this);
    OnPlayerPropertyChanged();
}

void GameTooltips::OnPlayerPropertyChanged()
{
    // The mask is bit 0 or nothing: with 1 a notice value of 3 drops the tooltip and 2 does not;
    // with 0 no value does.
    m_hideMask = ReadEntityBool(GetLocalPlayerEntity(), kHideProperty, false) ? 1u : 0u;
}

void GameTooltips::RecvNotice_100001B8(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t value,
                                       std::uint32_t, std::uint32_t)
{
    if ((value & m_hideMask) != 0) DropCurrentTooltip();
}

void GameTooltips::RecvNotice_10000021(std::uint64_t, std::uint32_t, std::uint32_t value, std::uint32_t,
                                       std::uint32_t, std::uint32_t)
{
    if ((value & m_hideMask) != 0) DropCurrentTooltip();
}

void GameTooltips::RecvNotice_1000004D(std::int32_t window, std::int32_t)
{
    if ((window == 0 || static_cast<std::uint32_t>(window) == ids::kAnchorElement) && m_pinned.Count() > 0)
        CloseAllPinned();
}

// In the log, "toggled" covers three outcomes: a window pinned, an open one closed, or a tooltip
// still loading. The extra object has to be a PropertyCollection or null, as the cast does not
// check it.
void GameTooltips::RecvNotice_10000201(std::uint64_t instance, std::int32_t data, NoticeObject* extra)
{
    const bool done = OpenPinnedTooltip(instance, static_cast<DID>(data), static_cast<const PropertyCollection*>(extra));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Game tooltips: the pinned tooltip of instance 0x%016llX, data 0x%08X %s (%zu pinned)\n",
                     static_cast<unsigned long long>(instance), static_cast<std::uint32_t>(data),
                     done ? "toggled" : "could not be made", m_pinned.Count());
}

void GameTooltips::RecvNotice_10000240(std::uint64_t instance, std::int32_t data, NoticeObject* extra)
{
    ShowObjectTooltip(instance, static_cast<DID>(data), static_cast<const PropertyCollection*>(extra));
}

// --- The element manager's current tooltip ------------------------------------------------

UIElement* GameTooltips::CurrentTooltip() const
{
    UIInputRouter* router = GetUIInputRouter();
    return router != nullptr ? router->GetTooltip() : nullptr;
}

void GameTooltips::DropCurrentTooltip()
{
    if (UIInputRouter* router = GetUIInputRouter()) router->HideTooltip();
}

void GameTooltips::ShowAsCurrent(UIElement* tooltip, UIElement* owner)
{
    if (UIInputRouter* router = GetUIInputRouter()) router->PlaceTooltip(owner, tooltip);
}

void GameTooltips::ShowWhenLoaded(UIElement* tooltip)
{
    // A tooltip still loading is not placed yet; FinishTooltipLayout places it when its layout is
    // done. Placing comes before the container step, which takes over the position set here.
    if (AnyTooltipChildLoading(tooltip)) return;
    PlaceTooltip(tooltip);
    PlaceTooltipInContainer(tooltip);
}

void GameTooltips::DestroyLater(UIElement* element)
{
    if (element == nullptr) return;
    if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(element);
}

// --- The narrow interface ---------------------------------------------------------------------

UIElement* GameTooltips::FindLoadRoot(UIElement* element) { return FindTooltipLoadRoot(element); }

UIElement* GameTooltips::FindTooltip(UIElement* element)
{
    UIElement* root = FindTooltipLoadRoot(element);
    return root != nullptr ? root->FindTopLevelAncestor() : nullptr;
}

void GameTooltips::AddPendingLoad(UIElement* element)
{
    // The counter sits on the load root, so loads begun at different elements below it add up
    // there. Each one needs its RemovePendingLoad, or HasPendingLoads stays true.
    if (UIElement* root = FindTooltipLoadRoot(element)) root->SetIntProperty(ids::kLoadCount, GetTooltipLoadCount(root) + 1);
}

void GameTooltips::RemovePendingLoad(UIElement* element)
{
    if (UIElement* root = FindTooltipLoadRoot(element)) root->SetIntProperty(ids::kLoadCount, GetTooltipLoadCount(root) - 1);
}

bool GameTooltips::HasPendingLoads(UIElement* element) { return GetTooltipLoadCount(FindTooltipLoadRoot(element)) > 0; }

void GameTooltips::LayoutTooltip(UIElement* loadRoot) { FinishTooltipLayout(loadRoot); }

bool GameTooltips::IsCurrentTooltip(UIElement* tooltip) { return tooltip != nullptr && CurrentTooltip() == tooltip; }

bool GameTooltips::IsAnyChildLoading(UIElement* tooltip) { return AnyTooltipChildLoading(tooltip); }

void GameTooltips::WrapInFrame(UIElement* tooltip) { PlaceTooltipInContainer(tooltip); }

TooltipPoint GameTooltips::ComputePlacement(UIElement* tooltip) const
{
    TooltipScreenFacts screen;
    if (UIElementManager* manager = GetUIElementManager()) {
        screen.screenWidth = static_cast<std::int32_t>(manager->GetScreenWidth());
        screen.screenHeight = static_cast<std::int32_t>(manager->GetScreenHeight());
    }
    // The anchor is used only in anchor mode and when it was found; otherwise the pointer query
    // decides, or the real cursor if no query is set.
    if (m_anchorMode && m_anchor != nullptr)
        return PlaceTooltipAtAnchor({m_anchor->GetScreenX(), m_anchor->GetScreenY()}, tooltip->GetWidth(),
                                    tooltip->GetHeight(), screen);
    TooltipPoint pointer;
    if (PointerQuery()) pointer = PointerQuery()();
    else pointer = {CInputManager::Get().GetCursorX(), CInputManager::Get().GetCursorY()};
    return PlaceTooltipNearPointer(pointer, tooltip->GetWidth(), tooltip->GetHeight(), screen);
}

void GameTooltips::PlaceTooltip(UIElement* tooltip)
{
    if (tooltip == nullptr) return;
    const TooltipPoint at = ComputePlacement(tooltip);
    tooltip->SetPosition(at.x, at.y);
}

// Moves a tooltip without a real parent into m_container, which takes over its size and place
// while the tooltip goes to the container's corner. A tooltip placed at 300, 200 ends at 0, 0
// inside a container at 300, 200. One already in the container or under another parent is left
// alone, so a second call changes nothing.
void GameTooltips::PlaceTooltipInContainer(UIElement* tooltip)
{
    if (tooltip == nullptr || m_container == nullptr) return;
    UIElement* parent = tooltip->GetParent();
    if (parent != nullptr && parent->GetElementID() != kParentlessId && parent != m_container) return;
    if (parent == m_container) return;
    // A copy: the tooltip's own move to the container's corner below rewrites its rectangle.
    const IntRect placed = tooltip->GetLayoutRect();
    m_container->SetSize(tooltip->GetWidth(), tooltip->GetHeight());
    tooltip->SetParent(m_container);
    tooltip->SetPosition(0, 0);
    m_container->SetPosition(placed.left, placed.top);
    tooltip->SetBoolProperty(kClosingProperty, true);
    m_container->SetVisible(true);
    // Clears the tooltip flag throughout the container, so that a tooltip's parts do not bring up
    // tooltips of their own.
    EnableTooltipsTree(m_container, false);
}

// --- Hover and object tooltips ------------------------------------------------------------------

bool GameTooltips::ShowElementTooltip(UIElement* element)
{
    // Suppressed counts as handled: HandleMessage returns 1 although nothing is shown.
    if (Suppressed()) return true;
    if (element == nullptr) return false;
    TooltipTarget target;
    // The first id found wins: own instance, hover data, data, then the container pair, which
    // counts only when both halves are set. An element without an instance but with hover data 5
    // and data 7 gives 5.
    target.instance = InstanceOf(element, ids::kInstance);
    if (!target.HasInstance()) {
        target.data = DataOf(element, ids::kHoverData);
        if (!target.HasData()) target.data = DataOf(element, ids::kData);
        if (!target.HasData()) {
            const std::uint64_t container = InstanceOf(element, ids::kContainerInstance);
            const DID containerData = DataOf(element, ids::kContainerData);
            if (container != 0 && containerData != InvalidDID) target = {container, containerData};
        }
    }
    PropertyCollection options(element->GetOwnProperties());
    DataID layout;
    std::uint32_t layoutElement = 0;
    const bool hasLayout = element->GetDataIDProperty(ids::kExplicitLayout, layout);
    const bool hasElement = element->GetEnumProperty(ids::kExplicitElement, layoutElement);
    // Layout and element count only as a pair, and with a valid pair an empty target is allowed.
    // With just one of them both are removed from the options and a target is required.
    if (hasLayout && hasElement) {
        if (!layout.IsValid() || layoutElement == 0) return false;
        options.SetUInt(ids::kExplicitLayout, layout.did);
        options.SetEnum(ids::kExplicitElement, layoutElement);
    } else {
        options.Remove(ids::kExplicitLayout);
        options.Remove(ids::kExplicitElement);
        if (target.IsEmpty()) return false;
    }
    std::uint32_t kind = 0;
    if (element->GetEnumProperty(ids::kSectionKind, kind)) options.SetEnum(ids::kSectionKind, kind);
    UIElement* tooltip = m_builder.BuildTooltip(target, 3, &options);
    if (tooltip == nullptr) return false;
    // The old tooltip is dropped only after the new one is built, so a failed build leaves it on
    // screen.
    DropCurrentTooltip();
    ShowAsCurrent(tooltip, element);
    ShowWhenLoaded(tooltip);
    return true;
}

void GameTooltips::RefreshElementTooltip(UIElement* element)
{
    // Rebuilds only if the element owns the tooltip now shown, so refreshing another element does
    // not bring one up.
    UIInputRouter* router = GetUIInputRouter();
    if (router != nullptr && element != nullptr && router->GetTooltipOwner() == element) ShowElementTooltip(element);
}

// Picks what the tooltip describes. A container pair in extra comes first, unless the entity's
// parent is the local player. A pinned tooltip also needs a layout from the source: a live entity
// without one falls back to data, and to an empty target if that has none either. An unpinned one
// takes the live entity, or else the data, without asking.
TooltipTarget GameTooltips::PinTarget(std::uint64_t instance, DID data, const PropertyCollection* extra, bool pinned)
{
    WorldEntity* entity = instance != 0 ? GetLiveEntityByInstanceID(instance) : nullptr;
    WorldEntity* player = GetLocalPlayerEntity();
    const bool ownedByPlayer = entity != nullptr && player != nullptr && GetParentEntity(entity) == player;
    std::uint64_t container = 0;
    std::uint32_t containerData = 0;
    if (!ownedByPlayer && extra != nullptr && extra->GetInstanceID(ids::kContainerInstance, container) &&
        extra->GetUInt(ids::kContainerData, containerData) && container != 0 && containerData != InvalidDID)
        return {container, containerData};
    DID layout = InvalidDID;
    std::uint32_t element = 0;
    if (entity != nullptr && (!pinned || m_source.GetLayoutFromEntity(instance, 3, layout, element)))
        return {instance, InvalidDID};
    if (data != InvalidDID && (!pinned || m_source.GetLayoutFromData(data, 3, layout, element))) return {0, data};
    return {};
}

// In a list the first item marked kListRoot counts; a tooltip that is not a list has to carry the
// mark itself. Null leaves no place for the instance and data ids, and the callers give up.
UIElement* GameTooltips::FindRootItem(UIElement* tooltip) const
{
    UIElement_ListBox* list = AsList(tooltip);
    if (list == nullptr) return tooltip != nullptr && tooltip->IsPropertyTrue(ids::kListRoot) ? tooltip : nullptr;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
        if (UIElement* item = list->GetItem(i); item != nullptr && item->IsPropertyTrue(ids::kListRoot)) return item;
    return nullptr;
}

bool GameTooltips::OpenPinnedTooltip(std::uint64_t instance, DID data, const PropertyCollection* extra)
{
    if (data == InvalidDID) return false;
    // Opening the same instance and data again closes the window, which makes the call a toggle;
    // both ways return true.
    if (UIElement* open = m_pinned.Find(instance, data)) {
        ClosePinnedWindow(open);
        return true;
    }
    const TooltipTarget target = PinTarget(instance, data, extra, true);
    if (target.IsEmpty()) return false;
    UIElement* tooltip = m_builder.BuildTooltip(target, 3, extra);
    if (tooltip == nullptr) return false;
    UIElement* root = FindRootItem(tooltip);
    if (root == nullptr) {
        DestroyLater(tooltip);
        return false;
    }
    // Tested before the tooltip is stamped, and again in PinTooltip, because clicks and commands
    // get there without passing here.
    if (m_pinned.IsFull()) {
        InvokeScript_010C_0001(kFullMessage);
        DestroyLater(tooltip);
        return false;
    }
    tooltip->SetBoolProperty(ids::kPinnable, true);
    // The root gets the ids asked for, not those of the resolved target; PinTooltip copies them to
    // the window and the list, so a repeat of the same request finds it.
    root->SetInstanceIDProperty(ids::kInstance, instance);
    root->SetDataIDProperty(ids::kData, DataID::Raw(data, 0));
    // While children load the tooltip stays hidden and is not in m_pinned yet, though the call
    // reports success.
    if (AnyTooltipChildLoading(tooltip)) {
        tooltip->SetVisible(false);
        tooltip->SetBoolProperty(ids::kWaiting, true);
        return true;
    }
    PlaceTooltipInContainer(tooltip);
    return PinTooltip(tooltip);
}

bool GameTooltips::ShowObjectTooltip(std::uint64_t instance, DID data, const PropertyCollection* extra,
                                     UIElement* owner)
{
    if (Suppressed()) return true;
    const TooltipTarget target = PinTarget(instance, data, extra, false);
    if (target.IsEmpty()) return false;
    UIElement* tooltip = m_builder.BuildTooltip(target, 3, extra);
    if (tooltip == nullptr) return false;
    UIElement* root = FindRootItem(tooltip);
    if (root == nullptr) {
        DestroyLater(tooltip);
        return false;
    }
    root->SetInstanceIDProperty(ids::kInstance, instance);
    root->SetDataIDProperty(ids::kData, DataID::Raw(data, 0));
    DropCurrentTooltip();
    ShowAsCurrent(tooltip, owner);
    ShowWhenLoaded(tooltip);
    return true;
}

// --- Pinned windows ---------------------------------------------------------------------------

bool GameTooltips::PinTooltip(UIElement* tooltip)
{
    UIElement* root = FindRootItem(tooltip);
    if (root == nullptr) return false;
    if (m_pinned.IsFull()) {
        InvokeScript_010C_0001(kFullMessage);
        return false;
    }
    UIElementManager* manager = GetUIElementManager();
    UIElement* window = manager != nullptr ? manager->CreateRootFromMappedLayout(ids::kTooltipLayoutKey, ids::kPinnedWindow) : nullptr;
    if (window == nullptr) return false;
    window->AddObserver(this);
    UIElement_ListBox* to = AsList(window->FindDescendant(ids::kPinnedSections));
    UIElement_ListBox* from = AsList(root->FindDescendant(ids::kTooltipSections));
    if (to != nullptr && from != nullptr) {
        // The differences are taken before the list is resized, and the window grows or shrinks by
        // them: sections of 250 by 80 in place of 200 by 100 turn a 220 by 140 window into 270 by
        // 120.
        const std::int32_t dw = from->GetWidth() - to->GetWidth(), dh = from->GetHeight() - to->GetHeight();
        to->SetSize(from->GetWidth(), from->GetHeight());
        window->SetSize(window->GetWidth() + dw, window->GetHeight() + dh);
        // Taking index 0 until the list is empty keeps the sections in order.
        while (from->GetItemCount() > 0)
            if (UIElement* item = from->RemoveItemAt(0)) to->AppendItem(item);
    }
    std::int32_t stepX = 0, stepY = 0;
    window->GetIntProperty(ids::kStepX, stepX);
    window->GetIntProperty(ids::kStepY, stepY);
    // Each pin uses up one cascade step; at step 2 with a kStepX of 16 the window sits 32 to the
    // right of its layout position. Missing step properties leave 0 and so no offset.
    const auto step = static_cast<std::int32_t>(m_pinned.TakeCascadeStep());
    const IntRect& at = window->GetLayoutRect();
    window->SetPosition(at.left + step * stepX, at.top + step * stepY);
    const std::uint64_t instance = InstanceOf(root, ids::kInstance);
    const DID data = DataOf(root, ids::kData);
    window->SetInstanceIDProperty(ids::kInstance, instance);
    window->SetDataIDProperty(ids::kData, DataID::Raw(data, 0));
    // The world-object mark lets HandleMessage run its script for clicks on the window, and the
    // flag lets the window have a tooltip itself.
    if (instance != 0) {
        window->SetBoolProperty(ids::kWorldObject, true);
        window->SetFlags2(UIElement::kF2Tooltip, true);
    }
    m_pinned.Add({window, instance, data});
    if (m_container != nullptr && tooltip->GetParent() == m_container) m_container->SetVisible(false);
    UIInputRouter* router = GetUIInputRouter();
    // The router's current tooltip is taken down through the router; another one is detached and
    // queued for destruction here.
    if (router != nullptr && router->GetTooltip() == tooltip) {
        router->HideTooltip();
    } else {
        tooltip->SetParent(nullptr);
        DestroyLater(tooltip);
    }
    return true;
}

// Takes the window or a part of it, such as the close button, and works on the top-level ancestor.
// Leaving the list is the gate: a window not in m_pinned, perhaps closed already, is not touched
// again.
void GameTooltips::ClosePinnedWindow(UIElement* window)
{
    if (window == nullptr) return;
    UIElement* top = window->FindTopLevelAncestor();
    if (top == nullptr) top = window;
    if (!m_pinned.Remove(top)) return;
    top->RemoveObserver(this);
    top->SetVisible(false);
    DestroyLater(top);
}

void GameTooltips::CloseAllPinned()
{
    // A copy, since ClosePinnedWindow removes entries from m_pinned while the loop runs.
    const std::vector<PinnedTooltipList::Entry> copy = m_pinned.Entries();
    for (const PinnedTooltipList::Entry& entry : copy)
        ClosePinnedWindow(entry.window);
}

// --- Layout -------------------------------------------------------------------------------------

void GameTooltips::FinishTooltipLayout(UIElement* tooltipRoot)
{
    if (tooltipRoot == nullptr) return;
    UIElement_ListBox* list = AsList(tooltipRoot->FindDescendant(ids::kTooltipSections));
    if (list == nullptr) return;
    std::vector<TooltipSection> sections;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
        if (UIElement* item = list->GetItem(i)) sections.push_back(DescribeSection(item, 1));
    // The pass works on the descriptions and returns a width; the elements themselves change only
    // afterwards, in ApplyPrunedSections.
    const std::int32_t widest = PruneTooltipSections(sections);
    ApplyPrunedSections(list, sections, GetUIElementManager());
    if (widest > 0 && widest < list->GetWidth()) list->SetSize(widest, list->GetHeight());
    // Measured after the narrowing, so the parent follows just the change made by Layout: a list
    // going from 100 to 130 high makes a parent of 120 into 150.
    const std::int32_t oldWidth = list->GetWidth(), oldHeight = list->GetHeight();
    list->Layout(-1, -1);
    if (UIElement* parent = list->GetParent())
        parent->SetSize(parent->GetWidth() + list->GetWidth() - oldWidth, parent->GetHeight() + list->GetHeight() - oldHeight);
    if (UIElement* top = tooltipRoot->FindTopLevelAncestor()) PlaceTooltip(top);
    // Stretching comes last, when the list's width is final.
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
        if (UIElement* item = list->GetItem(i); item != nullptr && item->IsPropertyTrue(ids::kStretch))
            item->SetSize(list->GetWidth(), item->GetHeight());
}

// --- Messages and commands -------------------------------------------------------------------------

int GameTooltips::HandleMessage(UIMessage& message)
{
    UIElement* element = message.target;
    switch (message.type) {
    case kMsgHover: return ShowElementTooltip(element) ? 1 : 0;
    case kMsgClosing:
        // Detached so that the container, which is used again for the next tooltip, no longer
        // holds the closing one.
        if (element != nullptr && m_container != nullptr && element->GetParent() == m_container) {
            m_container->SetVisible(false);
            element->SetParent(nullptr);
        }
        return 0;
    default: break;
    }
    if (message.type != kMsgClick && message.type != kMsgPress && message.type != kPinMessage) return 0;
    if (message.type == kMsgClick && message.targetId == ids::kPinnedClose) {
        ClosePinnedWindow(element);
        return 0;
    }
    // A click or press on a pinned window runs the script only for an instance that is still live;
    // the window may outlast its entity.
    if ((message.type == kMsgClick || message.type == kMsgPress) && message.targetId == ids::kPinnedWindow) {
        const std::uint64_t instance = InstanceOf(element, ids::kInstance);
        if (element != nullptr && element->IsPropertyTrue(ids::kWorldObject) && instance != 0 &&
            GetLiveEntityByInstanceID(instance) != nullptr)
            InvokeScript_0A7D_0001(instance);
        return 0;
    }
    if (element != nullptr && element->IsPropertyTrue(ids::kPinnable)) PinTooltip(element);
    return 0;
}

void GameTooltips::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    OnCommand(kind, static_cast<std::uint32_t>(argument));
}

void GameTooltips::OnCommand(std::uint32_t kind, std::uint32_t command)
{
    if (kind != kCommandKind) return;
    if (command == kPinCommand) {
        if (UIElement* current = CurrentTooltip()) PinTooltip(current);
    } else if (command == kTogglePinnedCommand) {
        // Each window is flipped by itself, so a mix of shown and hidden ones stays a mix. Hidden
        // windows remain in m_pinned, and a repeated request still closes them.
        for (const PinnedTooltipList::Entry& entry : m_pinned.Entries())
            entry.window->SetVisible(!entry.window->IsVisible());
    }
}
