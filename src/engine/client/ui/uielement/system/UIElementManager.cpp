/*
 * Builds UI element trees from layout descriptions, keeps a registry of the live elements by id,
 * and runs the frame step that updates and redraws them. A layout description is resolved,
 * skinned, turned into an element by the factory registered for its class, and then filled with
 * children by recursion. Messages pass through one dispatcher that lets a delivery finish before
 * the next begins, while observers are held in counted lists whose dead entries are removed at the
 * start of a frame. Elements are normally destroyed through a queue that Update empties first, and
 * an element's end clears the manager's other references to it. Factories must be registered
 * before a tree is built, so Initialize does that before it creates the root.
 */
#include "engine/client/ui/uielement/system/UIElementManager.h"

#include <algorithm>
#include <cstring>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DBAccess.h"

namespace {

// Told by the render engine after every device reset: the screen may have a new size.
bool OnUIDeviceReset()
{
    UIElementManager* manager = GetUIElementManager();
    // A device reset can arrive while no manager exists; the false return says that nothing was
    // done.
    if (manager == nullptr) return false;
    manager->CheckScreenSize();
    return true;
}

UIElementManager* g_manager = nullptr;

constexpr std::uint32_t kLayoutMapSelector = 4;
constexpr std::uint32_t kInputListenerKinds = 0x08 | 0x10 | 0x40;
// The same three bits as kInputListenerKinds, already added up: 0x08 + 0x10 + 0x40 = 0x58. A kind
// added to one constant has to be added to the other, or Shutdown would not remove what Initialize
// registered.
constexpr std::uint32_t kInputUnregisterKinds = 0x58;

const char* const kTooltipDelay = "Misc.TooltipDelay";
const char* const kTooltipEnable = "Misc.TooltipEnable";
const char* const kFloatyScale = "UI.FloatyTextScale";
const char* const kFloatyOpacity = "UI.FloatyTextOpacity";
const char* const kFloatyOnTop = "UI.FloatyTextOnTop";
const char* const kSurfaceUsageCommand = "UIElementManager.PrintUISurfaceUsage";

// Folds only the letters A to Z, so the result does not depend on the locale. Both pointers must
// be non-null.
bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b) {
        const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
        const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    // The loop stops at the end of the shorter string, so equality needs both to stand on their
    // terminator: "abc" against "abcd" compares 0 with 'd' and gives false.
    return *a == *b;
}

// SubscribedToInput walks the same four types. The two lists must agree, because one switches the
// mouse on for elements that already exist and the other for elements created after the
// subscription.
bool IsInputMessage(std::uint32_t type)
{
    return type == uimsg::kInputDown || type == uimsg::kInputUp || type == uimsg::kClick ||
           type == uimsg::kToggleAction;
}

} // namespace

UIElementManager* GetUIElementManager() { return g_manager; }

void CreateUIElementManager()
{
    // The constructor also sets g_manager when it is null, so the pointer is already valid while
    // the constructor body ends. A second call changes nothing.
    if (g_manager == nullptr) g_manager = new UIElementManager();
}

void DestroyUIElementManager()
{
    UIElementManager* manager = g_manager;
    if (manager == nullptr) return;
    // g_manager keeps its value during the delete, because the destructor deletes elements whose
    // own destructors look the manager up.
    delete manager;
    g_manager = nullptr;
}

// True means only that a manager was there to take the call. A class number of 0, a null factory
// or a class already registered is ignored without changing the answer.
bool RegisterElementFactory(std::uint32_t classNumber, UIElementFactory factory)
{
    if (g_manager == nullptr) return false;
    g_manager->RegisterElementFactory(classNumber, factory);
    return true;
}

bool SubscribeToElement(UIElementObserver* observer, UIElementID id, std::uint32_t type)
{
    if (g_manager == nullptr) return false;
    g_manager->SubscribeToElement(observer, id, type);
    return true;
}

bool UnsubscribeFromElement(UIElementObserver* observer, UIElementID id, std::uint32_t type)
{
    if (g_manager == nullptr) return false;
    g_manager->UnsubscribeFromElement(observer, id, type);
    return true;
}

UIElement* FindElementById(UIElementID id) { return g_manager != nullptr ? g_manager->FindElementById(id) : nullptr; }

// ---------------------------------------------------------------- life

UIElementManager::UIElementManager()
{
    for (std::uint32_t action : {86u, 76u, 164u, 51u, 46u, 147u, 50u, 115u, 110u}) m_pointerActions.insert(action);
    // Elements built before Initialize (tests, the root) already find the manager.
    if (g_manager == nullptr) g_manager = this;
}

UIElementManager::~UIElementManager()
{
    // Every element goes through the destroy-later path so that its destructor finds the
    // manager and leaves the registry.
    while (!m_registry.empty()) {
        // The first entry is fetched anew on each pass, since deleting one element can take others
        // out of the registry and make a kept iterator invalid.
        auto it = m_registry.begin();
        if (it->second.empty()) {
            m_registry.erase(it);
            continue;
        }
        // The element's destructor may erase this entry: keep its key, not the iterator.
        const auto id = it->first;
        UIElement* element = it->second.front();
        DestroyLater(element);
        DestroyPending();
        // A destructor that somehow left the element registered must not loop for ever.
        auto again = m_registry.find(id);
        if (again != m_registry.end() && !again->second.empty() && again->second.front() == element)
            again->second.erase(again->second.begin());
    }
    m_root = nullptr;
    if (m_rootLayout != nullptr) m_rootLayout->Release();
    m_rootLayout = nullptr;
    if (g_manager == this) g_manager = nullptr;
}

void UIElementManager::ReadScreenSize(std::uint32_t& width, std::uint32_t& height) const
{
    width = 1024;
    height = 768;
    if (RenderDevice* device = GetCurrentRenderDevice()) {
        const std::uint32_t w = device->GetScreenWidth(), h = device->GetScreenHeight();
        // One zero dimension discards both: a device reporting 0 x 600 yields 1024 x 768, never a
        // mix of the two sources.
        if (w != 0 && h != 0) {
            width = w;
            height = h;
        }
    }
}

void UIElementManager::OnOptionChanged(const RefString& name)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    if (EqualsNoCase(name.CStr(), kTooltipDelay)) manager->GetWindowing().TooltipStep();
    // A saved preference is applied while it registers, before the root exists.
    if (EqualsNoCase(name.CStr(), kTooltipEnable) && manager->m_root != nullptr)
        manager->GetWindowing().ForgetElement(*manager->m_root);
}

bool UIElementManager::Initialize()
{
    Console::RegisterPreference(&m_tooltipDelay, RefString(kTooltipDelay),
                                RefString("Delay (in seconds) before a tooltip is displayed when hovering over something"),
                                &UIElementManager::OnOptionChanged);
    Console::RegisterPreference(&m_tooltipEnable, RefString(kTooltipEnable),
                                RefString("Whether tooltips should be displayed at all"),
                                &UIElementManager::OnOptionChanged);
    Console::RegisterPreference(&m_floatyTextScale, RefString(kFloatyScale), RefString("Size of floaty text graphics"));
    Console::RegisterPreference(&m_floatyTextOpacity, RefString(kFloatyOpacity),
                                RefString("Opacity of floaty text graphics"));
    Console::RegisterPreference(&m_floatyTextOnTop, RefString(kFloatyOnTop),
                                RefString("When enabled, floaty text will always be drawn on top of 3D objects"));
    // Shutdown unregisters the options only while this is set, so a second Shutdown skips that
    // step.
    m_optionsRegistered = true;
    ReadScreenSize(m_screenWidth, m_screenHeight);
    AddDeviceListener(&OnUIDeviceReset);

    // The root is itself made by a factory, so registration has to come before CreateDesktopRoot.
    // RegisterElementFactory keeps the first factory given for a class, which means a registrar
    // cannot replace one that is already there.
    RegisterBasicElementClasses(*this);
    for (auto registrar : m_registrars) registrar(*this);

    m_root = CreateDesktopRoot(nullptr);
    if (m_root == nullptr) return false;
    m_root->SetFlags1(UIElement::kF1ActivatedOnce, true);
    m_windowStack.clear();
    m_windowStack.push_back(m_root);

    // The listener is added only if an input object was set before this point.
    if (m_input != nullptr) m_input->AddListener(this, kInputListenerKinds);
    Console::RegisterSimpleCommand(&PrintUISurfaceUsage, RefString(kSurfaceUsageCommand),
                                   RefString("The UIElementManager will tell you which root UIElements are using what "
                                             "UISurface Memory"));
    // Skin hooks supplied from outside are used without being owned. m_ownSkins is filled only
    // when there are none, and m_skins then points into it.
    if (m_skins == nullptr) {
        m_ownSkins = std::make_unique<UISkinHooks>();
        m_skins = m_ownSkins.get();
    }
    // User skins are not loaded when the base mappings fail. The manager still counts as
    // initialized and keeps its root in that case, so false here does not mean that there is no
    // UI.
    const bool skins = m_skins->LoadBaseSkinMappings() && m_skins->LoadUserSkins();
    m_initialized = true;
    return skins;
}

void UIElementManager::Shutdown()
{
    RemoveDeviceListener(&OnUIDeviceReset);
    m_windowing->OnManagerShutdown();
    // Only elements already queued are deleted here. Those still registered, the root included,
    // live until the manager's destructor.
    DestroyPending();
    if (m_optionsRegistered) {
        for (const char* name : {kTooltipDelay, kTooltipEnable, kFloatyScale, kFloatyOpacity, kFloatyOnTop})
            Console::UnregisterVariable(RefString(name));
        m_optionsRegistered = false;
    }
    m_subscriptions.clear();
    m_requests.clear();
    // m_purge holds pointers to the lists inside m_subscriptions and m_requests, so it must be
    // emptied together with them; otherwise the next purge would follow pointers to freed lists.
    m_purge.clear();
    m_factories.clear();
    m_windowStack.clear();
    // The surfaces have to leave the renderer before the list that leads to them is cleared.
    for (UIElement* element : m_surfaceList)
        if (UISurface* surface = element->GetUISurface()) surface->Unregister();
    m_surfaceList.clear();
    m_savedPlacements.clear();
    if (m_input != nullptr) m_input->RemoveListener(this, kInputUnregisterKinds);
    // m_skins may point at the object owned by m_ownSkins, so it is reset before that object goes.
    m_skins = nullptr;
    m_ownSkins.reset();
    Console::UnregisterCommand(RefString(kSurfaceUsageCommand));
    Console::UnregisterVariable(RefString("UIElement_Text.CreateStringInfoProperties"));
    m_initialized = false;
}

void UIElementManager::DestroyPending()
{
    // The queue is read again on each pass, so elements that a destructor queues are deleted in
    // the same call.
    while (!m_destroyOrder.empty()) {
        UIElement* element = m_destroyOrder.front();
        element->SetParent(nullptr);
        // The element leaves both containers before the delete, so its destructor does not find it
        // pending and a nested call cannot delete it a second time.
        m_destroyOrder.erase(m_destroyOrder.begin());
        m_destroyLater.erase(element);
        delete element;
    }
}

void UIElementManager::Update()
{
    // A suspended manager does no part of the frame, so destruction and purges also wait until it
    // resumes.
    if (m_suspended) return;
    DestroyPending();
    // Dead entries are removed before ServiceUpdateRequests walks the frame list by index, since
    // removal moves the last entry into the gap and would upset a walk in progress.
    PurgeUpdateRequests();
    if (m_hoverDirty) {
        // Cleared before the hover code runs, so that a change made by that code marks the hover
        // dirty again for the next frame.
        m_hoverDirty = false;
        if (m_input != nullptr && !m_input->IsMouseLook())
            m_windowing->ReevaluateHover();
        else
            m_windowing->ClearHover();
    }
    m_windowing->TooltipStep();
    ServiceUpdateRequests(kRequestFrame, 0);
    if (m_input != nullptr) m_input->Update();
    // The per-frame step of the UI render objects: the objects of the UI's 3D scenes.
    UpdateUIScenes();
    CheckScreenSize();
    NoteWindowsStandingOverShown();
    RedrawSurfaces();
}

void UIElementManager::CheckScreenSize()
{
    std::uint32_t width = 0, height = 0;
    ReadScreenSize(width, height);
    // Reached from both the device reset and the frame step. Comparing with the stored size makes
    // the second call after a change do nothing.
    if (width == m_screenWidth && height == m_screenHeight) return;
    m_screenWidth = width;
    m_screenHeight = height;
    OnScreenResize();
}

void UIElementManager::OnScreenResize()
{
    ReadScreenSize(m_screenWidth, m_screenHeight);
    if (m_root == nullptr) return;
    // The root takes its new size first, so observers of the resize request already see it, and
    // the refresh comes after whatever those observers have moved.
    m_root->SetSize(static_cast<std::int32_t>(m_screenWidth), static_cast<std::int32_t>(m_screenHeight));
    ServiceUpdateRequests(kRequestScreenResized, 0);
    m_root->Refresh(7);
    RebuildSurfaceList();
    RefreshCursor();
}

// ---------------------------------------------------------------- building

UIElement* UIElementManager::CreateDesktopRoot(UIElement* parent)
{
    ReadScreenSize(m_screenWidth, m_screenHeight);
    // The layout and description of the root are made once and kept by the manager; its destructor
    // releases the layout. Later calls build from the same pair.
    if (m_rootLayout == nullptr) {
        m_rootLayout = new LayoutDesc();
        m_rootLayout->width = static_cast<std::int32_t>(m_screenWidth);
        m_rootLayout->height = static_cast<std::int32_t>(m_screenHeight);
        m_rootDesc = std::make_unique<ElementDesc>();
        m_rootDesc->elementId = kRootElementID;
        m_rootDesc->type = kRootClass;
        m_rootDesc->width = static_cast<std::int32_t>(m_screenWidth);
        m_rootDesc->height = static_cast<std::int32_t>(m_screenHeight);
        m_rootDesc->leftAnchor = m_rootDesc->topAnchor = m_rootDesc->rightAnchor = m_rootDesc->bottomAnchor = 5;
    }
    return InstantiateElement(parent, m_rootLayout, *m_rootDesc);
}

UIElement* UIElementManager::CreateRootElement(LayoutDesc* layout, const ElementDesc& desc)
{
    std::vector<UIElementID> path;
    path.reserve(30);
    UIElement* element = CreateElementTree(layout, desc, path);
    if (element == nullptr) return nullptr;
    // The element is initialized while detached and joins the desktop root only after its surface
    // mode and top-level flag are set.
    element->SetParent(nullptr);
    element->Initialize();
    element->SetSurfaceMode(true);
    element->SetFlags1(UIElement::kF1TopLevel, true);
    // Skipped if the parent is already right, which includes the case where no root exists and
    // both are null.
    if (element->GetParent() != m_root) element->SetParent(m_root);
    element->UpdateChildren();
    if (element->IsVisibleOnScreen()) element->SetShownOnScreen(true);
    return element;
}

UIElement* UIElementManager::InstantiateElement(UIElement* parent, LayoutDesc* layout, const ElementDesc& desc)
{
    std::vector<UIElementID> path;
    path.reserve(30);
    // The path starts with the direct parent's id alone, not with its further ancestors. That is
    // what the skin hooks get to see of the place where the element is being inserted.
    if (parent != nullptr) path.push_back(parent->GetElementID());
    UIElement* element = CreateElementTree(layout, desc, path);
    if (element == nullptr) return nullptr;
    element->SetParent(parent);
    element->Initialize();
    element->UpdateChildren();
    if (parent != nullptr && parent->IsVisibleOnScreen()) element->SetShownOnScreen(true);
    return element;
}

UIElement* UIElementManager::CreateRootFromDesc(LayoutDesc* layout, UIElementID id)
{
    const ElementDesc* desc = layout != nullptr ? layout->FindElement(id) : nullptr;
    return desc != nullptr ? CreateRootElement(layout, *desc) : nullptr;
}

UIElement* UIElementManager::InstantiateFromDesc(UIElement* parent, LayoutDesc* layout, UIElementID id)
{
    const ElementDesc* desc = layout != nullptr ? layout->FindElement(id) : nullptr;
    return desc != nullptr ? InstantiateElement(parent, layout, *desc) : nullptr;
}

// Takes over the reference that LoadLayout returned and releases it whether or not an element was
// built. A caller must therefore not use the layout afterwards unless it holds a reference of its
// own. A null layout gives a null element.
UIElement* UIElementManager::BuildFromLoadedLayout(LayoutDesc* layout, UIElement* parent, UIElementID id, bool root)
{
    if (layout == nullptr) return nullptr;
    UIElement* element = root ? CreateRootFromDesc(layout, id) : InstantiateFromDesc(parent, layout, id);
    layout->Release();
    return element;
}

UIElement* UIElementManager::CreateRootFromLayout(DID layout, UIElementID id)
{
    return BuildFromLoadedLayout(LoadLayout(layout), nullptr, id, true);
}

UIElement* UIElementManager::CreateElementFromLayout(UIElement* parent, DID layout, UIElementID id)
{
    return BuildFromLoadedLayout(LoadLayout(layout), parent, id, false);
}

UIElement* UIElementManager::CreateRootFromMappedLayout(std::uint32_t layoutKey, UIElementID id)
{
    // Starts as InvalidDID, so a lookup that sets nothing passes a defined value on to LoadLayout.
    DID did = InvalidDID;
    LookupMappedDID(did, layoutKey, kLayoutMapSelector);
    return BuildFromLoadedLayout(LoadLayout(did), nullptr, id, true);
}

UIElement* UIElementManager::CreateElementFromMappedLayout(UIElement* parent, std::uint32_t layoutKey, UIElementID id)
{
    DID did = InvalidDID;
    LookupMappedDID(did, layoutKey, kLayoutMapSelector);
    return BuildFromLoadedLayout(LoadLayout(did), parent, id, false);
}

UIElement* UIElementManager::CreateElementTree(LayoutDesc* layout, const ElementDesc& desc,
                                               std::vector<UIElementID>& path)
{
    // Element trees come from data: a tree deeper than this is refused like a cycle.
    if (path.size() > 256) return nullptr;
    ElementDesc resolved;
    ResolveVisitedList visited;
    if (!ResolveElementDesc(desc, resolved, visited)) return nullptr;
    // Skins change the resolved copy, not the layout's own description, so the same layout can be
    // built again later under other skins.
    if (m_skins != nullptr) m_skins->ApplySkins(resolved, path.data(), static_cast<std::uint32_t>(path.size()));
    return CreateFromDesc(layout, resolved, path);
}

UIElement* UIElementManager::CreateFromDesc(LayoutDesc* layout, const ElementDesc& desc, std::vector<UIElementID>& path)
{
    UIElementFactory factory = FindFactory(desc.type);
    // Class 0 can never be registered, so a description without a class of its own goes straight
    // to the fallback type.
    if (factory == nullptr) factory = FindFactory(desc.fallbackType);
    // A layout naming a class this client cannot make loses that element (and its children): the
    // log says which, once per class, so a data set or a missing registration shows.
    const auto leftOut = [&](const char* why) {
        // The insert fails for a class that has been reported before, which keeps a layout with
        // hundreds of such elements from filling the log.
        if (!m_classesLeftOut.insert(desc.type).second) return;
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "UIElementManager: element 0x%08X of layout 0x%08X is of class 0x%X, %s; it is left out\n",
                         desc.elementId, layout != nullptr ? layout->GetDID() : 0u, desc.type, why);
    };
    if (factory == nullptr) {
        leftOut("which no factory makes");
        return nullptr;
    }
    UIElement* element = factory(layout, desc);
    if (element == nullptr) {
        leftOut("whose factory made nothing");
        return nullptr;
    }
    // Ids need not be unique: each instance of a layout adds its elements under the same ids, and
    // the list keeps them in order of creation.
    m_registry[element->GetElementID()].push_back(element);
    // Covers subscriptions made before the element existed; SubscribeToElement handles the
    // opposite order.
    if (SubscribedToInput(element->GetElementID())) element->SetMouseEnabled(true);
    // Children see this id at the end of their path. The pop below must match this push on each
    // way out of the loop, or siblings would be skinned with a wrong path.
    path.push_back(element->GetElementID());
    for (auto it = element->GetDesc().children.Begin(); it != element->GetDesc().children.End(); ++it) {
        UIElement* child = CreateElementTree(layout, *it.GetNode()->value, path);
        if (child == nullptr) continue;
        // Initialization runs from the leaves upward. With A holding B and B holding C, C is
        // initialized and attached to B, then B is initialized and attached to A, and A is left to
        // the caller. An element can thus rely on its children being present in its own
        // Initialize, but not on its parent.
        child->SetParent(nullptr);
        child->Initialize();
        child->SetParent(element);
    }
    path.pop_back();
    return element;
}

// ---------------------------------------------------------------- registries

void UIElementManager::AddElementClassRegistrar(void (*registrar)(UIElementManager&))
{
    // Registrars run inside Initialize, so one added after that has no effect on the classes of
    // the running manager.
    if (registrar != nullptr) m_registrars.push_back(registrar);
}

void UIElementManager::RegisterElementFactory(std::uint32_t classNumber, UIElementFactory factory)
{
    if (classNumber == 0 || factory == nullptr) return;
    // emplace leaves an existing entry alone: the first factory for a class wins.
    m_factories.emplace(classNumber, factory);
}

UIElementFactory UIElementManager::FindFactory(std::uint32_t classNumber) const
{
    auto it = m_factories.find(classNumber);
    return it != m_factories.end() ? it->second : nullptr;
}

UIElement* UIElementManager::FindElementById(UIElementID id) const
{
    auto it = m_registry.find(id);
    // With several elements under one id this returns the one registered longest ago.
    return it != m_registry.end() && !it->second.empty() ? it->second.front() : nullptr;
}

bool UIElementManager::IsElementRegistered(UIElementID id, const UIElement* element) const
{
    auto it = m_registry.find(id);
    // Only the pointer value is compared, so the call may be made with a pointer whose element
    // might already be gone.
    return it != m_registry.end() && std::find(it->second.begin(), it->second.end(), element) != it->second.end();
}

std::size_t UIElementManager::GetRegisteredElementCount() const
{
    std::size_t count = 0;
    for (const auto& entry : m_registry) count += entry.second.size();
    return count;
}

// Removes the element from the registry, window stack, surface list, destroy queue and message
// queue. A new container of element pointers in the manager needs a line here, or it will keep a
// dangling pointer. The id must still be the one the element is registered under.
void UIElementManager::OnElementDestroyed(UIElement* element)
{
    auto it = m_registry.find(element->GetElementID());
    if (it != m_registry.end()) {
        auto& set = it->second;
        set.erase(std::remove(set.begin(), set.end(), element), set.end());
        if (set.empty()) m_registry.erase(it);
    }
    m_windowStack.erase(std::remove(m_windowStack.begin(), m_windowStack.end(), element), m_windowStack.end());
    if (m_active == element) m_active = nullptr;
    m_surfaceList.erase(std::remove(m_surfaceList.begin(), m_surfaceList.end(), element), m_surfaceList.end());
    m_windowing->ForgetElement(*element);
    m_destroyLater.erase(element);
    m_destroyOrder.erase(std::remove(m_destroyOrder.begin(), m_destroyOrder.end(), element), m_destroyOrder.end());
    m_savedPlacements.erase(element);
    // Messages already queued for the element are dropped, because the loop in DispatchMessage
    // would otherwise call through a deleted target.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [element](const UIMessage& message) { return message.target == element; }),
                  m_queue.end());
    if (element == m_root) m_root = nullptr;
    m_surfaceListDirty = true;
}

// Call it after the id has changed: the old id finds the entry and GetElementID supplies the new
// key. The element goes to the end of the new list, behind elements that already had that id. An
// element not registered under the old id is not added.
void UIElementManager::OnElementRenamed(UIElement* element, UIElementID oldId)
{
    auto it = m_registry.find(oldId);
    if (it == m_registry.end()) return;
    auto& set = it->second;
    const auto found = std::find(set.begin(), set.end(), element);
    if (found == set.end()) return;
    set.erase(found);
    if (set.empty()) m_registry.erase(it);
    m_registry[element->GetElementID()].push_back(element);
}

void UIElementManager::DestroyLater(UIElement* element)
{
    // The set rejects an element that is already queued, so it is deleted once however often this
    // is called; the vector keeps the order of the requests.
    if (element == nullptr || !m_destroyLater.insert(element).second) return;
    m_destroyOrder.push_back(element);
    // The element disappears from view and from the tree at once, but its memory stays valid until
    // DestroyPending, so a handler may queue the element it is running on.
    element->SetVisible(false);
    if (element->GetUISurface() != nullptr) element->SetUISurface(nullptr);
    element->SetParent(nullptr);
}

// ---------------------------------------------------------------- messages

bool UIElementManager::DispatchMessage(UIMessage& message)
{
    message.sequence = ++m_sequence;
    // A message sent from within a handler is queued and the sender gets false, which here means
    // "not delivered yet" and not "unhandled".
    if (m_delivering) {
        m_queue.push_back(message);
        return false;
    }
    m_delivering = true;
    bool result = false;
    if (message.target != nullptr) result = message.target->HandleMessage(message) != kUINotHandled;
    while (!m_queue.empty()) {
        UIMessage queued = m_queue.front();
        // The message is copied and removed before delivery, since its handler may append to the
        // queue or destroy elements and so erase from it.
        m_queue.pop_front();
        if (queued.target != nullptr) queued.target->HandleMessage(queued);
    }
    m_delivering = false;
    return result;
}

bool UIElementManager::ActivateElement(UIElement* element)
{
    if (element == nullptr || element == m_active || !element->IsVisibleOnScreen()) return false;
    constexpr std::uint32_t kDeactivated = 47, kActivated = 61;
    UIElement* previous = m_active;
    // Set before either message goes out, so the handler of the deactivated element already sees
    // the new one. If a delivery is in progress, both messages are queued and arrive in the order
    // deactivated, activated.
    m_active = element;
    element->SetFlags1(UIElement::kF1ActivatedOnce, true);
    if (previous != nullptr) SendMessageTo(previous, kDeactivated, 0, 0);
    // A deactivation handler may have activated another element or destroyed this one.
    if (m_active != element) return true;
    SendMessageTo(element, kActivated, 0, 0);
    return true;
}

bool UIElementManager::SendMessageTo(UIElement* element, std::uint32_t type, std::uintptr_t param1,
                                     std::uintptr_t param2)
{
    if (element == nullptr) return false;
    UIMessage message;
    message.targetId = element->GetElementID();
    message.target = element;
    message.type = type;
    message.param1 = param1;
    message.param2 = param2;
    return DispatchMessage(message);
}

void UIElementManager::SubscribeToElement(UIElementObserver* observer, UIElementID id, std::uint32_t type)
{
    if (observer == nullptr) return;
    // Subscriptions are counted: an observer that subscribes twice gets each message once and has
    // to unsubscribe twice.
    AddCounted(m_subscriptions[id][type], observer);
    if (IsInputMessage(type)) {
        auto it = m_registry.find(id);
        if (it != m_registry.end())
            for (UIElement* element : it->second) element->SetMouseEnabled(true);
    }
}

void UIElementManager::UnsubscribeFromElement(UIElementObserver* observer, UIElementID id, std::uint32_t type)
{
    if (observer == nullptr) return;
    auto byId = m_subscriptions.find(id);
    if (byId == m_subscriptions.end()) return;
    auto byType = byId->second.find(type);
    if (byType == byId->second.end()) return;
    RemoveCounted(byType->second, observer);
}

bool UIElementManager::SubscribedToInput(UIElementID id) const
{
    auto byId = m_subscriptions.find(id);
    if (byId == m_subscriptions.end()) return false;
    for (std::uint32_t type : {uimsg::kInputDown, uimsg::kInputUp, uimsg::kClick, uimsg::kToggleAction})
        if (byId->second.count(type) != 0) return true;
    return false;
}

bool UIElementManager::NotifySubscribers(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t param1)
{
    auto byId = m_subscriptions.find(id);
    if (byId == m_subscriptions.end()) return false;
    auto byType = byId->second.find(type);
    if (byType == byId->second.end()) return false;
    EntryList& list = byType->second;
    bool any = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The entry is copied because the handler may subscribe someone, and the growing list
        // could move its storage. An entry appended this way is visited in the same pass.
        const CountedEntry entry = list[i];
        if (entry.observer == nullptr || entry.count == 0) continue;
        const int answer = entry.observer->HandleSubscribedMessage(id, element, type, param1);
        if (answer != kUINotHandled) any = true;
        // Later observers do not see the message after this answer, so the order of subscription
        // matters.
        if (answer == kUIHandledStop) break;
    }
    return any;
}

// ---------------------------------------------------------------- update requests

void UIElementManager::AddCounted(EntryList& list, UIElementObserver* observer)
{
    for (CountedEntry& entry : list)
        if (entry.observer == observer) {
            // An entry that fell to 0 and still waits for the purge is revived here instead of
            // being added twice.
            ++entry.count;
            return;
        }
    list.push_back(CountedEntry{observer, 1});
}

void UIElementManager::RemoveCounted(EntryList& list, UIElementObserver* observer)
{
    for (CountedEntry& entry : list)
        if (entry.observer == observer) {
            if (entry.count > 0) --entry.count;
            // The entry stays in place with count 0, as a caller up the stack may be walking this
            // list by index. The list's address is stored, so the list must outlive the purge.
            if (entry.count == 0) m_purge.emplace_back(observer, &list);
            return;
        }
}

void UIElementManager::AddUpdateRequest(UIElementObserver* observer, std::uint32_t kind)
{
    if (observer == nullptr) return;
    AddCounted(m_requests[kind], observer);
}

void UIElementManager::RemoveUpdateRequest(UIElementObserver* observer, std::uint32_t kind)
{
    if (observer == nullptr) return;
    auto it = m_requests.find(kind);
    if (it == m_requests.end()) return;
    RemoveCounted(it->second, observer);
}

void UIElementManager::ServiceUpdateRequests(std::uint32_t kind, std::uintptr_t argument)
{
    auto it = m_requests.find(kind);
    if (it == m_requests.end()) return;
    EntryList& list = it->second;
    // By index: callbacks may append entries (visited too); removals wait for the purge.
    for (std::size_t i = 0; i < list.size(); ++i) {
        UIElementObserver* observer = list[i].observer;
        // One call per observer, whatever its count. An observer removed by an earlier callback
        // has count 0 and is skipped.
        if (observer != nullptr && list[i].count > 0) observer->OnUpdateRequest(kind, argument);
    }
}

void UIElementManager::PurgeUpdateRequests()
{
    for (auto& pair : m_purge) {
        EntryList& list = *pair.second;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].observer != pair.first) continue;
            // The count is checked again because the observer may have returned: add (1), remove
            // (0, queued), add (1) leaves 1 here, and the entry stays. The same pair queued twice
            // does no harm, since the second search finds nothing to remove.
            if (list[i].count == 0) {
                // The last entry fills the gap, so removal does not preserve the order of the
                // observers.
                list[i] = list.back();
                list.pop_back();
            }
            break;
        }
    }
    m_purge.clear();
}

// Cancels all requests and subscriptions of an observer regardless of their counts. The entries
// remain until the next purge but are not called, and the purge compares the pointer without using
// it, so the observer may be deleted right after this.
void UIElementManager::DropObserver(UIElementObserver* observer)
{
    for (auto& request : m_requests)
        for (CountedEntry& entry : request.second)
            if (entry.observer == observer && entry.count != 0) {
                entry.count = 0;
                m_purge.emplace_back(observer, &request.second);
            } else if (entry.observer == observer) {
                m_purge.emplace_back(observer, &request.second);
            }
    for (auto& byId : m_subscriptions)
        for (auto& byType : byId.second)
            for (CountedEntry& entry : byType.second)
                if (entry.observer == observer) {
                    entry.count = 0;
                    m_purge.emplace_back(observer, &byType.second);
                }
}

std::uint32_t UIElementManager::GetUpdateRequestCount(const UIElementObserver* observer, std::uint32_t kind) const
{
    auto it = m_requests.find(kind);
    if (it == m_requests.end()) return 0;
    for (const CountedEntry& entry : it->second)
        if (entry.observer == observer) return entry.count;
    return 0;
}

std::size_t UIElementManager::GetUpdateRequestListSize(std::uint32_t kind) const
{
    auto it = m_requests.find(kind);
    // Includes entries with count 0 that still await the purge.
    return it != m_requests.end() ? it->second.size() : 0;
}

// ---------------------------------------------------------------- surfaces

void UIElementManager::PrepareSurface(UISurface& surface)
{
    // Without a provider, or when it returns null, the surface keeps the context it has.
    if (m_drawContextProvider)
        if (UIDrawContext* context = m_drawContextProvider(surface)) surface.SetDrawContext(context);
}

void UIElementManager::CollectSurfaces(UIElement* element, UIElement*& previous)
{
    // A hidden element takes its whole subtree out of the list, even children that are visible
    // themselves.
    if (!element->IsVisible()) return;
    if (UISurface* surface = element->GetUISurface()) {
        m_surfaceList.push_back(element);
        // Parents come before children and siblings keep their order, because previous is shared
        // by the whole recursion. For window A with a child B, followed by window C, all with
        // surfaces, B is registered after A and C after B.
        surface->RegisterAfter(previous != nullptr ? previous->GetUISurface() : nullptr);
        previous = element;
    }
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        CollectSurfaces(child, previous);
}

void UIElementManager::RebuildSurfaceList()
{
    // Surfaces of elements that left the tree (or were hidden) leave the renderer too.
    for (UIElement* element : m_surfaceList)
        if (UISurface* surface = element->GetUISurface()) surface->Unregister();
    m_surfaceList.clear();
    UIElement* previous = nullptr;
    if (m_root != nullptr) CollectSurfaces(m_root, previous);
    m_surfaceListDirty = false;
}

void UIElementManager::RedrawSurfaces()
{
    if (m_surfaceListDirty) RebuildSurfaceList();
    for (std::size_t i = 0; i < m_surfaceList.size(); ++i) {
        UIElement* element = m_surfaceList[i];
        // Skips elements hidden or detached since the list was built, as well as a root without a
        // parent. It also makes the parent access below valid.
        if (!element->IsVisible() || element->GetParent() == nullptr) continue;
        UISurface* surface = element->GetUISurface();
        // The element may have lost its own surface since it was listed; it is then drawn on the
        // one its parent draws on.
        if (surface == nullptr) surface = element->GetParent()->GetDrawingSurface();
        if (surface == nullptr || !surface->HasDirtyAreas()) continue;
        const std::vector<IntRect> areas = surface->TakeDirtyAreas();
        if (UIDrawContext* context = surface->GetDrawContext()) {
            const IntRect rect = element->GetRect();
            context->BeginSurface(areas);
            element->Draw(rect, rect, areas, context);
            context->EndSurface();
        }
    }
}

void UIElementManager::RefreshCursor() { m_windowing->RefreshCursor(); }

// ---------------------------------------------------------------- skins

namespace {

// Refresh flags: reload images, recurse, invalidate.
constexpr std::uint32_t kSkinRefreshFlags = 13;

} // namespace

bool UIElementManager::RefreshedWhen(bool changed)
{
    // Hands the result of the skin call back unchanged. Before the root exists there is nothing to
    // refresh.
    if (!changed || m_root == nullptr) return changed;
    // The cached names go first, so that the refresh looks the images up again under the new set
    // of skins.
    SurfaceNameCache::Instance().Clear();
    m_root->Refresh(kSkinRefreshFlags);
    return true;
}

bool UIElementManager::ActivateUserSkin(const RefWString& name)
{
    return m_skins != nullptr && RefreshedWhen(m_skins->ActivateUserSkin(name, true));
}

bool UIElementManager::DeactivateUserSkin(const RefWString& name)
{
    return m_skins != nullptr && RefreshedWhen(m_skins->DeactivateUserSkin(name));
}

bool UIElementManager::DeactivateAllUserSkins()
{
    return m_skins != nullptr && RefreshedWhen(m_skins->DeactivateAllUserSkins());
}

bool UIElementManager::ActivateGameSkin(std::int32_t id)
{
    return m_skins != nullptr && RefreshedWhen(m_skins->ActivateGameSkin(id, true));
}

bool UIElementManager::DeactivateGameSkin(std::int32_t id)
{
    return m_skins != nullptr && RefreshedWhen(m_skins->DeactivateGameSkin(id));
}

// Loading alone shows nothing new, so there is no refresh; ActivateGameSkin triggers it.
bool UIElementManager::LoadGameSkin(const PropertyCollection& object, std::uint32_t did)
{
    return m_skins != nullptr && m_skins->LoadGameSkin(object, did);
}

void UIElementManager::GetUserSkinNames(std::vector<RefWString>& out) const
{
    if (m_skins != nullptr) m_skins->GetUserSkinNames(out);
}

void UIElementManager::AddSetEntry(std::uint32_t entry)
{
    if (entry == 0) return;
    // Duplicates are kept, and RemoveSetEntry takes out one at a time: removing 5 from 5, 7, 5
    // leaves 7, 5. The message follows the change, so its handlers read the new list.
    m_setEntries.push_back(entry);
    if (m_root != nullptr) SendMessageTo(m_root, kSetsChangedMessage, 0, 0);
}

void UIElementManager::RemoveSetEntry(std::uint32_t entry)
{
    const auto found = std::find(m_setEntries.begin(), m_setEntries.end(), entry);
    if (found == m_setEntries.end()) return;
    m_setEntries.erase(found);
    if (m_root != nullptr) SendMessageTo(m_root, kSetsChangedMessage, 0, 0);
}

void UIElementManager::ClearSetEntries()
{
    // An empty list sends no message, and a full one sends a single message rather than one per
    // entry.
    if (m_setEntries.empty()) return;
    m_setEntries.clear();
    if (m_root != nullptr) SendMessageTo(m_root, kSetsChangedMessage, 0, 0);
}
