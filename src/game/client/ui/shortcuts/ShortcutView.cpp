/*
 * Holds the parts common to the shortcut views: the route to the game, the host and tooltip
 * helpers, and the factory that turns a Shortcut into a view. The views reach the element manager,
 * the notices and the scripts through GetShortcutViewServices, so replacing that one object
 * redirects them. A view is created with a fresh serial, then Build makes its content under a host
 * and Apply writes properties and tooltip onto that host. Pointers to elements are kept through
 * Keep and read back through Kept, which turns a destroyed element into null.
 */
#include "game/client/ui/shortcuts/ShortcutView.h"

#include <algorithm>
#include <new>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
// The base makes the view each shortcut kind asks for, the kinds being built on the base.
#include "game/client/ui/shortcuts/ItemShortcutView.h"
#include "game/client/ui/shortcuts/ShortcutViews.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Null means that GetShortcutViewServices falls back to the object in GameServices. The pointer is
// not owned, so an installed object must outlive its time here.
ShortcutViewServices* g_services = nullptr;
std::uint32_t g_viewCount = 0;

ShortcutViewServices& GameServices()
{
    // Built on first use, so it does not depend on the order in which static objects of other
    // files are initialised.
    static ShortcutViewServices game;
    return game;
}

} // namespace

bool ShortcutViewServices::HasLocalPlayer()
{
    return GetLocalPlayerEntity() != nullptr;
}

UIElement* ShortcutViewServices::CreateElement(std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    // Without a manager the answer is null, the same as for a layout that yields no element, so
    // callers need only one test.
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

void ShortcutViewServices::SubscribeToElement(UIElementObserver* observer, UIElementID id, std::uint32_t type)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->SubscribeToElement(observer, id, type);
}

void ShortcutViewServices::SubscribeEmoteNotice(ECM_Game02* listener)
{
    // Without a player nothing is subscribed and no later attempt is made here; a caller that
    // needs the notice must call again once a player exists.
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000175, listener);
}

void ShortcutViewServices::FireShortcutGone(std::uint32_t serial)
{
    ECM_Game82::SendNotice_1000000B(serial);
}

bool ShortcutViewServices::ShortcutName(const Shortcut& shortcut, StringInfo& name)
{
    // The script call fills a second output that the views have no use for.
    std::int32_t unused = 0;
    return InvokeScript_0179_0009(shortcut, name, unused);
}

bool ShortcutViewServices::EmoteInfo(std::uint32_t dataId, StringInfo& name, std::uint32_t& icon)
{
    std::int32_t made = 0;
    // On failure the icon is left as the caller set it, so callers start it at 0.
    if (!InvokeScript_012A_0002(static_cast<std::int32_t>(dataId), name, made)) return false;
    icon = static_cast<std::uint32_t>(made);
    return true;
}

bool ShortcutViewServices::PlayerHasEmote(const RefWString& text)
{
    bool has = false;
    // A failed call reads as "no": the view then goes, as the script would have it go.
    return InvokeEntityScript_012A_0004(GetLocalPlayerEntity(), text, has) == RunStatus::Finished && has;
}

bool ShortcutViewServices::PetTooltip(std::uint32_t kind, std::uint32_t& dataId, StringInfo& text)
{
    std::int32_t made = 0;
    if (!InvokeScript_00FE_0012(static_cast<std::int32_t>(kind), made, text)) return false;
    dataId = static_cast<std::uint32_t>(made);
    return true;
}

ShortcutViewServices* SetShortcutViewServices(ShortcutViewServices* services)
{
    ShortcutViewServices* previous = g_services;
    g_services = services;
    return previous;
}

ShortcutViewServices& GetShortcutViewServices()
{
    return g_services != nullptr ? *g_services : GameServices();
}

// ---- The base -------------------------------------------------------------------------------------

ShortcutView::ShortcutView(const Shortcut& shortcut, std::uint32_t serial, std::int32_t tag)
    : m_shortcut(shortcut), m_serial(serial), m_tag(tag)
{
}

ShortcutView::~ShortcutView()
{
    // Leave the kept elements before the members go, so no element calls back into a half view.
    DetachObserver();
}

bool ShortcutView::Apply(UIElement* target)
{
    // False for a null target as well as for a property the target does not take; overrides
    // combine this result with their own writes.
    return target != nullptr && target->SetEnumProperty(kTypeProperty, m_shortcut.type);
}

UIElement* ShortcutView::Kept(UIElement* element) const
{
    if (element == nullptr) return nullptr;
    const std::vector<UIElement*>& observed = GetObservedElements();
    // Only the address is compared and the element is never read, so the pointer may belong to an
    // element that has since been destroyed.
    return std::find(observed.begin(), observed.end(), element) != observed.end() ? element : nullptr;
}

UIElement* ShortcutView::Keep(UIElement* element)
{
    // Null passes through unobserved, so a caller can hand on the result of a failed lookup
    // without testing it.
    if (element != nullptr) element->AddObserver(this);
    return element;
}

bool ShortcutView::AttachContent(UIElement* content, UIElement* target)
{
    if (content == nullptr || target == nullptr) return false;
    // Covers the whole content subtree, since a single child that still took the pointer would
    // draw it away from the host.
    content->SetMouseEnabledRecursive(false);
    content->SetParent(target);
    return true;
}

void ShortcutView::SetDataTooltip(UIElement* target, std::uint32_t dataId)
{
    if (target == nullptr) return;
    // An id of 0 is written too, which replaces an id left from an earlier shortcut on the same
    // host. The two flags are then switched together so that only the data tooltip is on.
    target->SetDataIDProperty(kTooltipDataId, DataID{dataId});
    target->SetFlags2(UIElement::kF2Tooltip, false);
    target->SetFlags1(kDataTooltipFlag, true);
}

void ShortcutView::SetTooltipText(UIElement* target, const StringInfo& text)
{
    SetElementTooltipText(target, text);
}

// ---- The factory ----------------------------------------------------------------------------------

std::unique_ptr<ShortcutView> CreateShortcutView(const Shortcut& shortcut, std::int32_t tag)
{
    // Advanced before the type is known, so a type without a view still uses up a serial. From a
    // count of 0, types 2, 8 and 6 take 1, 2 and 3, and no view carries 2. Serials therefore
    // identify views but do not count them.
    const std::uint32_t serial = ++g_viewCount;
    ShortcutView* view = nullptr;
    switch (shortcut.type) {
    case 0:
    // An allocation that fails gives null, which callers handle just as they handle a type without
    // a view.
    case 1: view = new (std::nothrow) EmptyShortcutView(shortcut, serial, tag); break;
    case 2: view = new (std::nothrow) ItemShortcutView(shortcut, serial, tag); break;
    case 3: view = new (std::nothrow) FriendShortcutView(shortcut, serial, tag); break;
    case 4: view = new (std::nothrow) AliasShortcutView(shortcut, serial, tag); break;
    case 5:
    // Types 5 and 12 share a class; the view tells a text emote from a data emote by whether the
    // shortcut's data id is 0, not by the type.
    case 12: view = new (std::nothrow) EmoteShortcutView(shortcut, serial, tag); break;
    case 6: view = new (std::nothrow) SkillShortcutView(shortcut, serial, tag); break;
    case 7: view = new (std::nothrow) PetShortcutView(shortcut, serial, tag); break;
    case 9: view = new (std::nothrow) HobbyShortcutView(shortcut, serial, tag); break;
    default: break;
    }
    return std::unique_ptr<ShortcutView>(view);
}

std::uint32_t GetShortcutViewCount()
{
    return g_viewCount;
}
