// Message handlers: the objects that drive game windows. A tree of them takes the UI messages
// of the elements they observe (offered to the children from the last added to the first) and
// carries a shown/suspended state down to every window of a screen. The root of a tree is a
// UIMainFramework, which creates the screen's top-level elements from layouts and keeps them;
// UIMessageHandlers hang below it (or below each other) and create and release their elements
// through their host. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"

class ContextMenu;
class UIElement;
class UISaveLocations;

// What handlers need beyond the element manager; the defaults answer "no such service".
class UIFrameworkServices {
public:
    virtual ~UIFrameworkServices() = default;
    virtual bool RegisterInput(const void*, std::uint32_t) { return false; }
    virtual bool UnregisterInput(const void*, std::uint32_t) { return false; }
    // The world manager's exclusive-UI flag and its reset.
    virtual void SetExclusiveUI(bool) {}
    virtual void ResetWorld(std::int32_t) {}
    // The render device's input listener object.
    virtual void EnsureDeviceInputListener() {}
    virtual void RemoveDeviceInputListener() {}
};
// Null restores the defaults.
void SetUIFrameworkServices(UIFrameworkServices* services);
UIFrameworkServices& GetUIFrameworkServices();

class UIMessageHandlerBase : public UIElementObserver {
public:
    // The input maps a handler registers.
    static constexpr std::uint32_t kInputMapA = 10, kInputMapB = 3;

    UIMessageHandlerBase() = default;
    ~UIMessageHandlerBase() override;

    int HandleMessage(UIMessage& message) override;

    virtual UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) = 0;
    virtual UIElement* CreateElementFromLayout(DID layout, UIElementID id) = 0;
    virtual int DestroyElement(UIElement*& slot) = 0;
    virtual void SetState(bool shown);
    virtual void SetStateTree(bool shown);
    virtual bool IsShown() const;
    virtual void SetSuspended(bool suspended);
    virtual void AddChild(UIMessageHandlerBase* child);
    virtual void RemoveChild(UIMessageHandlerBase* child);
    virtual std::int32_t IndexOfChild(const UIMessageHandlerBase* child) const;
    virtual bool RegisterInput();
    virtual bool UnregisterInput();
    virtual void SetUserData(std::uintptr_t) {}
    virtual std::uintptr_t GetUserData() const { return 0; }

    void SetSuspendable(bool on) { m_suspendable = on; }
    bool IsSuspendable() const { return m_suspendable; }
    bool IsSuspended() const { return m_suspended; }
    bool GetShownByte() const { return m_shown; }
    const std::vector<UIMessageHandlerBase*>& GetChildren() const { return m_children; }

protected:
    // The shown byte, unless suspension holds it.
    void StoreShown(bool shown);
    bool BaseIsShown() const { return !(m_suspendable && m_suspended) && m_shown; }

private:
    bool m_suspendable = false;
    bool m_suspended = false;
    bool m_shown = true;
    std::vector<UIMessageHandlerBase*> m_children;
};

// A handler attached to a host (a framework or another handler).
// The suspendable handlers below the node that a suspension keeps hidden although their own state
// shows them.
std::size_t CountHiddenBySuspension(const UIMessageHandlerBase& node);

class UIMessageHandler : public UIMessageHandlerBase {
public:
    explicit UIMessageHandler(UIMessageHandlerBase* host);
    ~UIMessageHandler() override;

    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override;
    UIElement* CreateElementFromLayout(DID layout, UIElementID id) override;
    int DestroyElement(UIElement*& slot) override;
    bool IsShown() const override;
    void SetUserData(std::uintptr_t data) override { m_userData = data; }
    std::uintptr_t GetUserData() const override { return m_userData; }

    UIElement* QueryHost(std::uint32_t layoutKey, UIElementID id)
    {
        return CreateElementFromMappedLayout(layoutKey, id);
    }
    UIElement* QueryHostLayout(DID layout, UIElementID id) { return CreateElementFromLayout(layout, id); }
    int NotifyHost(UIElement*& slot) { return DestroyElement(slot); }
    UIMessageHandlerBase* GetHost() const { return m_host; }

private:
    UIMessageHandlerBase* m_host = nullptr;
    std::uintptr_t m_userData = 0;
};

// The root of a handler tree: it makes a screen's top-level elements and keeps them.
class UIMainFramework : public UIMessageHandlerBase {
public:
    static constexpr std::uint32_t kLayoutMapSelector = 4;

    UIMainFramework() = default;
    ~UIMainFramework() override;

    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override;
    UIElement* CreateElementFromLayout(DID layout, UIElementID id) override;
    int DestroyElement(UIElement*& slot) override;
    // What a game screen does with the message it was opened with (nothing here).
    virtual void OnScreenMessage(const class StringInfo&) {}
    // The notice store changed (game screens read it).
    virtual void OnNoticeStoreChanged() {}

    const std::vector<UIElement*>& GetElements() const { return m_elements; }

private:
    std::vector<UIElement*> m_elements;
};

// A framework that takes the whole screen: the world does not see input while it lives.
class UIExclusiveFramework : public UIMainFramework {
public:
    UIExclusiveFramework();
    ~UIExclusiveFramework() override;
};

UIElement* CreateUIElementFromMappedLayout(UIElement* parent, std::uint32_t layoutKey, UIElementID id);
// The element manager shows or hides the whole UI (the tooltip and the context menu follow).
void SetUIVisible(bool visible);
// The element manager's one context menu (false without a manager).
bool ShowContextMenu(const ContextMenu& description);
bool HideContextMenu();
bool HasContextMenu();
// The element manager's tooltip goes when the element owns it.
void HideTooltipOf(const UIElement* element);
// The placements of the windows that keep them, saved to and restored from the store.
bool SaveUIElementStates(UISaveLocations& store);
bool RestoreUIElementStates(const UISaveLocations& store);
