// ShortcutView: how one quick-slot Shortcut shows on a host element. A view builds the content
// that shows the shortcut (icon, label or item slot) under the host, writes the shortcut's
// properties and tooltip onto the host and keeps them current. Views are small observer objects
// owned by whoever shows shortcuts; CreateShortcutView picks the class from the shortcut's type.
//
// The view observes every element it keeps a pointer to; an element destroyed before the view
// leaves the view's observed set, and the view reads its pointer as null from then on.
// Subscriptions end with the view. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/GameplayOptionsProfile.h"

class UIElement;
class ECM_Game02;

// What the views ask of the game: the player, the element manager and the game scripts. The
// stand-in (installed while nothing else is) reaches the real ones; tests install their own.
class ShortcutViewServices {
public:
    virtual ~ShortcutViewServices() = default;

    virtual bool HasLocalPlayer();
    // A new element of the mapped layout with no parent; null when it is not made.
    virtual UIElement* CreateElement(std::uint32_t layoutKey, UIElementID id);
    // Element messages of the type about elements with the id go to the observer.
    virtual void SubscribeToElement(UIElementObserver* observer, UIElementID id, std::uint32_t type);
    // Notice 0x10000175 raised by the local player entity.
    virtual void SubscribeEmoteNotice(ECM_Game02* listener);
    // Game notice 0x1000000B with the view's serial: the owner removes the shortcut.
    virtual void FireShortcutGone(std::uint32_t serial);

    // --- Game scripts (a failed call answers false) ----------------------------------------
    // 0x01790009 (shortcut): its display name.
    virtual bool ShortcutName(const Shortcut& shortcut, StringInfo& name);
    // 0x012A0002 (data id): an emote's name and icon.
    virtual bool EmoteInfo(std::uint32_t dataId, StringInfo& name, std::uint32_t& icon);
    // 0x012A0004 (player, text): the player still has the emote.
    virtual bool PlayerHasEmote(const RefWString& text);
    // 0x00FE0012 (pet kind): the kind's tooltip data id and text.
    virtual bool PetTooltip(std::uint32_t kind, std::uint32_t& dataId, StringInfo& text);
};
// Null puts the stand-in back; answers the services in use before.
ShortcutViewServices* SetShortcutViewServices(ShortcutViewServices* services);
ShortcutViewServices& GetShortcutViewServices();

class ShortcutView : public UIElementObserver, public ECM_Game02 {
public:
    // Host properties every view writes.
    static constexpr PropertyID kTypeProperty = 0x10000320, kDataIdProperty = 0x10000C1E,
                                kAvailableProperty = 0x2F8, kTooltipDataId = 0x10000421;
    // Host flags of a data tooltip.
    static constexpr std::uint32_t kDataTooltipFlag = 0x2000000;
    // Every view's content comes from this layout.
    static constexpr std::uint32_t kContentLayout = 0x10000059;

    ShortcutView(const Shortcut& shortcut, std::uint32_t serial, std::int32_t tag);
    ~ShortcutView() override;

    // Creates the content elements and attaches them under the target.
    virtual bool Build(UIElement* target) = 0;
    // Writes the shortcut's properties onto the target; the base writes the type.
    virtual bool Apply(UIElement* target);
    virtual bool IsAvailable() = 0;
    virtual void GetName(StringInfo& out) = 0;
    virtual void ApplyTooltip(UIElement* target) = 0;
    // Unbinds the content before the view is discarded.
    virtual void Detach() {}

    const Shortcut& GetShortcut() const { return m_shortcut; }
    std::uint32_t GetSerial() const { return m_serial; }
    std::int32_t GetTag() const { return m_tag; }
    // The content element, while it exists.
    UIElement* GetContent() const { return Kept(m_content); }

protected:
    // The element when the view still observes it (it has not been destroyed), else null.
    UIElement* Kept(UIElement* element) const;
    // Observes the element so that its destruction reaches the view; answers it.
    UIElement* Keep(UIElement* element);
    // The content goes under the target without pointer input, so the host keeps the pointer
    // and its tooltip is the one shown.
    static bool AttachContent(UIElement* content, UIElement* target);
    // A DataID tooltip on the host: the data id, tooltip flag off, data tooltip flag on.
    static void SetDataTooltip(UIElement* target, std::uint32_t dataId);
    static void SetTooltipText(UIElement* target, const StringInfo& text);
    // The view's name as the host's tooltip.
    void SetNameTooltip(UIElement* target)
    {
        StringInfo name;
        GetName(name);
        SetTooltipText(target, name);
    }
    void SetContent(UIElement* content) { m_content = Keep(content); }

    Shortcut m_shortcut;
    std::uint32_t m_serial;
    std::int32_t m_tag;

private:
    UIElement* m_content = nullptr;
};

// Advances the process-wide view counter on every call, then makes the view class of the
// shortcut's type (null for the types without one: 8, 10, 11 and above 12).
std::unique_ptr<ShortcutView> CreateShortcutView(const Shortcut& shortcut, std::int32_t tag);
// The counter's value (the serial of the newest view).
std::uint32_t GetShortcutViewCount();
