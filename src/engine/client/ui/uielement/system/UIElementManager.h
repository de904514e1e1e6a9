// UIElementManager: the one process-wide owner of the user interface.
//
// It holds the root element (class 14) that covers the screen, builds element trees from
// layouts through the factories of the element classes (the first factory registered for a
// class number wins), registers every live element under its UIElementID, stamps and
// delivers messages (a message sent while another is delivered is queued and delivered
// afterwards, in order), serves counted update requests and message subscriptions (removal
// takes effect at the next frame's purge), deletes DestroyLater elements at the start of its
// frame, keeps the surface-owning elements in tree order and redraws their dirty areas.
//
// Reached through one global pointer (GetUIElementManager), null before CreateUIElementManager
// and after DestroyUIElementManager; the free functions below answer false or null then.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uielement/system/UIServices.h"

class UIElement;
class UIElementObserver;
class UIDrawContext;
class UISurface;

using UIElementFactory = UIElement* (*)(LayoutDesc* layout, const ElementDesc& desc);

// One line of the surface usage report: an element that owns a UI surface and its texture.
struct UISurfaceUsageRow {
    std::uint64_t bytes = 0;
    std::string name; // the element id as "0x%08X"
    std::int32_t elementWidth = 0, elementHeight = 0;
    std::uint32_t surfaceWidth = 0, surfaceHeight = 0;
};
// The report's text: sorted by bytes then name, columns as wide as the widest entry, a total.
std::string FormatUISurfaceUsage(std::vector<UISurfaceUsageRow> rows);

class UIElementManager {
public:
    // Update-request kinds.
    enum : std::uint32_t {
        kRequestInitialized = 2,
        kRequestPlacement = 3,
        kRequestKeyUnclaimed = 4,
        kRequestScreenResized = 5,
        kRequestPressUnclaimed = 6,
        kRequestFrame = 7,
    };
    static constexpr UIElementID kRootElementID = 0x13;
    static constexpr std::uint32_t kRootClass = 14;

    UIElementManager();
    ~UIElementManager();
    UIElementManager(const UIElementManager&) = delete;
    UIElementManager& operator=(const UIElementManager&) = delete;

    bool Initialize();
    void Shutdown();
    void Update();
    void OnScreenResize();
    // Resizes the root when the device's screen size differs from the one last seen.
    void CheckScreenSize();

    // --- Building ------------------------------------------------------------------------------
    UIElement* CreateRootFromMappedLayout(std::uint32_t layoutKey, UIElementID id);
    UIElement* CreateRootFromLayout(DID layout, UIElementID id);
    UIElement* CreateElementFromMappedLayout(UIElement* parent, std::uint32_t layoutKey, UIElementID id);
    UIElement* CreateElementFromLayout(UIElement* parent, DID layout, UIElementID id);
    UIElement* CreateRootElement(LayoutDesc* layout, const ElementDesc& desc);
    UIElement* InstantiateElement(UIElement* parent, LayoutDesc* layout, const ElementDesc& desc);
    UIElement* CreateRootFromDesc(LayoutDesc* layout, UIElementID id);
    UIElement* InstantiateFromDesc(UIElement* parent, LayoutDesc* layout, UIElementID id);
    UIElement* CreateDesktopRoot(UIElement* parent);

    // --- Registries ----------------------------------------------------------------------------
    void RegisterElementFactory(std::uint32_t classNumber, UIElementFactory factory);
    // Element classes of the libraries above this one join the start-up list: Initialize runs
    // each registrar, in the order added, right after the basic classes.
    void AddElementClassRegistrar(void (*registrar)(UIElementManager&));
    UIElementFactory FindFactory(std::uint32_t classNumber) const;
    UIElement* FindElementById(UIElementID id) const;
    bool IsElementRegistered(UIElementID id, const UIElement* element) const;
    void OnElementDestroyed(UIElement* element);
    // The element now answers to another id: the registry finds it under that one.
    void OnElementRenamed(UIElement* element, UIElementID oldId);
    void DestroyLater(UIElement* element);
    bool IsDestroyPending(const UIElement* element) const { return m_destroyLater.count(const_cast<UIElement*>(element)) != 0; }
    std::size_t GetRegisteredElementCount() const;

    // --- Messages and subscriptions ------------------------------------------------------------
    bool DispatchMessage(UIMessage& message);
    bool SendMessageTo(UIElement* element, std::uint32_t type, std::uintptr_t param1, std::uintptr_t param2);
    void SubscribeToElement(UIElementObserver* observer, UIElementID id, std::uint32_t type);
    void UnsubscribeFromElement(UIElementObserver* observer, UIElementID id, std::uint32_t type);
    bool NotifySubscribers(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t param1);
    // Whether someone subscribed to the id's input messages (14, 24, 30, 50).
    bool IsSubscribedToInput(UIElementID id) const { return SubscribedToInput(id); }
    std::uint32_t GetSequenceCounter() const { return m_sequence; }
    // Tests: where the next sequence number starts.
    void SetSequenceCounter(std::uint32_t value) { m_sequence = value; }

    // --- Update requests -----------------------------------------------------------------------
    void AddUpdateRequest(UIElementObserver* observer, std::uint32_t kind);
    void RemoveUpdateRequest(UIElementObserver* observer, std::uint32_t kind);
    void ServiceUpdateRequests(std::uint32_t kind, std::uintptr_t argument);
    void PurgeUpdateRequests();
    // Drops every registration of an observer that is going away.
    void DropObserver(UIElementObserver* observer);
    std::uint32_t GetUpdateRequestCount(const UIElementObserver* observer, std::uint32_t kind) const;
    std::size_t GetUpdateRequestListSize(std::uint32_t kind) const;

    // --- The current panel ---------------------------------------------------------------------
    // The panel the player works in (the bags while they are open); 0, the default, for none.
    static constexpr std::uint32_t kDefaultPanelID = 0;
    void SetCurrentPanelID(std::uint32_t id) noexcept { m_currentPanel = id; }
    // Back to the default only while the panel is still id: a panel that closes after another
    // took its place leaves that one current.
    void ResetCurrentPanelID(std::uint32_t id) noexcept
    {
        if (m_currentPanel == id) m_currentPanel = kDefaultPanelID;
    }
    std::uint32_t GetCurrentPanelID() const noexcept { return m_currentPanel; }

    // --- Surfaces and drawing ------------------------------------------------------------------
    void MarkTreeChanged() { m_surfaceListDirty = true; }
    bool IsTreeChanged() const { return m_surfaceListDirty; }
    void RebuildSurfaceList();
    void RedrawSurfaces();
    const std::vector<UIElement*>& GetSurfaceList() const { return m_surfaceList; }
    // Every registered element that owns a UI surface whose texture exists.
    std::vector<UISurfaceUsageRow> CollectSurfaceUsage() const;
    // Gives every new surface a draw context (tests record drawing; null keeps the default).
    void SetDrawContextProvider(std::function<UIDrawContext*(UISurface&)> provider)
    {
        m_drawContextProvider = std::move(provider);
    }
    void PrepareSurface(UISurface& surface);

    // --- Saved placements, hover, cursor -------------------------------------------------------
    void AddSavedPlacement(UIElement* element) { m_savedPlacements.insert(element); }
    void RemoveSavedPlacement(UIElement* element) { m_savedPlacements.erase(element); }
    bool HasSavedPlacement(const UIElement* element) const
    {
        return m_savedPlacements.count(const_cast<UIElement*>(element)) != 0;
    }
    std::vector<UIElement*> GetSavedPlacements() const
    {
        return std::vector<UIElement*>(m_savedPlacements.begin(), m_savedPlacements.end());
    }
    void MarkHoverForReevaluation() { m_hoverDirty = true; }
    bool IsHoverMarked() const { return m_hoverDirty; }
    void RefreshCursor();
    bool AreTooltipsEnabled() const { return m_tooltipEnable; }
    bool IsPointerAction(std::uint32_t action) const { return m_pointerActions.count(action) != 0; }
    void AddPointerAction(std::uint32_t action) { m_pointerActions.insert(action); }

    // --- Neighbouring services -------------------------------------------------------------------
    void SetWindowing(UIWindowing* windowing) { m_windowing = windowing != nullptr ? windowing : &m_nullWindowing; }
    UIWindowing& GetWindowing() const { return *m_windowing; }
    // The windows that keep their placement are the receivers of the layout an in-game root
    // offers: a record they write their placements into (true when one did), and a list they
    // take their placements from (true when one was placed).
    bool OfferRecord(UISaveLocations& record) const { return m_windowing->SavePlacements(record); }
    bool OfferList(const UISaveLocations& list) const { return m_windowing->LoadPlacements(list); }

    // --- Skins -----------------------------------------------------------------------------
    // The game's skin choices, one skin of each kind active at a time. After a change the image
    // cache is flushed and the root's tree reloads its images, so every element resolves its
    // art again. False without skins.
    bool ActivateUserSkin(const RefWString& name);
    bool DeactivateUserSkin(const RefWString& name);
    bool DeactivateAllUserSkins();
    bool ActivateGameSkin(std::int32_t id);
    bool DeactivateGameSkin(std::int32_t id);
    bool LoadGameSkin(const PropertyCollection& object, std::uint32_t did);
    void GetUserSkinNames(std::vector<RefWString>& out) const;

    // The entries the game adds to the interface's set collection; a change of them tells the
    // root element (message 0xD).
    static constexpr std::uint32_t kSetsChangedMessage = 0xD;
    void AddSetEntry(std::uint32_t entry);
    void RemoveSetEntry(std::uint32_t entry);
    void ClearSetEntries();
    const std::vector<std::uint32_t>& GetSetEntries() const { return m_setEntries; }
    void SetInputServices(UIInputServices* input) { m_input = input; }
    UIInputServices* GetInputServices() const { return m_input; }
    void SetSkinHooks(UISkinHooks* skins) { m_skins = skins; }
    UISkinHooks* GetSkinHooks() const { return m_skins; }

    UIElement* GetRootElement() const { return m_root; }
    const std::vector<UIElement*>& GetWindowStack() const { return m_windowStack; }
    // Makes a top-level element visible on screen the active one: the element active before is
    // sent the deactivation message (47), then the new one the activation message (61). False,
    // and nothing sent, for an element hidden or off screen or active already.
    bool ActivateElement(UIElement* element);
    UIElement* GetActiveElement() const { return m_active; }
    void SetSuspended(bool suspended) { m_suspended = suspended; }
    bool IsInitialized() const { return m_initialized; }
    std::uint32_t GetScreenWidth() const { return m_screenWidth; }
    std::uint32_t GetScreenHeight() const { return m_screenHeight; }
    float GetTooltipDelay() const { return m_tooltipDelay; }
    float GetFloatyTextScale() const { return m_floatyTextScale; }
    float GetFloatyTextOpacity() const { return m_floatyTextOpacity; }
    bool GetFloatyTextOnTop() const { return m_floatyTextOnTop; }

private:
    struct CountedEntry {
        UIElementObserver* observer = nullptr;
        std::uint32_t count = 0;
    };
    using EntryList = std::vector<CountedEntry>;

    // After a skin change: the image cache flushed and the tree refreshed; answers changed.
    bool RefreshedWhen(bool changed);
    UIElement* CreateElementTree(LayoutDesc* layout, const ElementDesc& desc, std::vector<UIElementID>& path);
    UIElement* CreateFromDesc(LayoutDesc* layout, const ElementDesc& desc, std::vector<UIElementID>& path);
    UIElement* BuildFromLoadedLayout(LayoutDesc* layout, UIElement* parent, UIElementID id, bool root);
    void DestroyPending();
    void AddCounted(EntryList& list, UIElementObserver* observer);
    void RemoveCounted(EntryList& list, UIElementObserver* observer);
    bool SubscribedToInput(UIElementID id) const;
    void CollectSurfaces(UIElement* element, UIElement*& previous);
    static void OnOptionChanged(const RefString& name);
    void ReadScreenSize(std::uint32_t& width, std::uint32_t& height) const;

    UIElement* m_root = nullptr;
    std::unique_ptr<ElementDesc> m_rootDesc;
    LayoutDesc* m_rootLayout = nullptr;
    std::vector<UIElement*> m_windowStack;
    UIElement* m_active = nullptr;
    std::vector<UIElement*> m_surfaceList;
    bool m_surfaceListDirty = false;
    std::uint32_t m_currentPanel = kDefaultPanelID;

    std::unordered_map<std::uint32_t, UIElementFactory> m_factories;
    // The class numbers a layout named that no factory made, each logged once.
    std::unordered_set<std::uint32_t> m_classesLeftOut;
    std::vector<void (*)(UIElementManager&)> m_registrars;
    std::unordered_map<UIElementID, std::vector<UIElement*>> m_registry;
    std::unordered_map<UIElementID, std::unordered_map<std::uint32_t, EntryList>> m_subscriptions;
    std::unordered_map<std::uint32_t, EntryList> m_requests;
    std::vector<std::pair<UIElementObserver*, EntryList*>> m_purge;
    std::unordered_set<UIElement*> m_destroyLater;
    std::vector<UIElement*> m_destroyOrder;
    std::unordered_set<UIElement*> m_savedPlacements;
    std::deque<UIMessage> m_queue;
    bool m_delivering = false;
    std::uint32_t m_sequence = 0;
    std::unordered_set<std::uint32_t> m_pointerActions;
    std::vector<std::uint32_t> m_setEntries;

    float m_tooltipDelay = 0.25f;
    bool m_tooltipEnable = true;
    float m_floatyTextScale = 1.0f;
    float m_floatyTextOpacity = 1.0f;
    bool m_floatyTextOnTop = false;
    bool m_optionsRegistered = false;

    bool m_suspended = false;
    bool m_hoverDirty = false;
    bool m_initialized = false;
    std::uint32_t m_screenWidth = 1024, m_screenHeight = 768;

    UIWindowing m_nullWindowing;
    UIWindowing* m_windowing = &m_nullWindowing;
    UIInputServices* m_input = nullptr;
    UISkinHooks* m_skins = nullptr;
    std::unique_ptr<UISkinHooks> m_ownSkins;
    std::function<UIDrawContext*(UISurface&)> m_drawContextProvider;
};

UIElementManager* GetUIElementManager();
// The console command "UIElementManager.PrintUISurfaceUsage"; false without a manager.
bool PrintUISurfaceUsage();
void CreateUIElementManager();
void DestroyUIElementManager();

// Free forms on the global manager; false or null without one.
bool RegisterElementFactory(std::uint32_t classNumber, UIElementFactory factory);
bool SubscribeToElement(UIElementObserver* observer, UIElementID id, std::uint32_t type);
bool UnsubscribeFromElement(UIElementObserver* observer, UIElementID id, std::uint32_t type);
UIElement* FindElementById(UIElementID id);
