/*
 * A text link to a data object, coloured by that object once its payload has parsed. Press and
 * hover activate at once with codes 1 and 2, while a click stores its argument and text and waits
 * for a manager update, which activates with code 0. A press before that update cancels the
 * waiting click.
 */
#include "game/client/ui/blocks/services/link/gmDataTextLink.h"

#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

namespace {

constexpr std::uint32_t kLinkFrameUpdate = 7;

} // namespace

gmDataTextLink::gmDataTextLink() = default;

gmDataTextLink::~gmDataTextLink()
{
    // The manager was given the address of m_updateObserver, so the request must be withdrawn
    // before that member is destroyed.
    DropUpdateRequest();
}

void gmDataTextLink::TakeDataObjectColour()
{
    m_linkColor = GetStateColor(GetDataObjectColorCode(id));
}

bool gmDataTextLink::ParsePayload(std::u16string_view text)
{
    // The colour depends on the parsed id, so a failed parse leaves the colour as it was.
    if (!TextLink_InstanceDataID::ParsePayload(text)) return false;
    TakeDataObjectColour();
    return true;
}

void gmDataTextLink::DropUpdateRequest()
{
    if (!m_requested) return;
    m_requested = false;
    if (UIElementManager* manager = GetUIElementManager())
        manager->RemoveUpdateRequest(&m_updateObserver, kLinkFrameUpdate);
}

bool gmDataTextLink::OnClick(std::int32_t argument, const StringInfo& text)
{
    m_pendingArgument = argument;
    m_pendingText = text;
    UIElementManager* manager = GetUIElementManager();
    // A second click before the update replaces the stored argument and text but adds no request,
    // so one activation follows, with the latest values.
    if (manager != nullptr && !m_requested) {
        manager->AddUpdateRequest(&m_updateObserver, kLinkFrameUpdate);
        m_requested = true;
    }
    return true;
}

bool gmDataTextLink::OnPress(std::int32_t argument, const StringInfo& text)
{
    DropUpdateRequest();
    m_pendingArgument = 0;
    m_pendingText.ClearVariables();
    return Activate(1, argument, text);
}

bool gmDataTextLink::OnHover(std::int32_t argument, const StringInfo& text)
{
    return Activate(2, argument, text);
}

bool gmDataTextLink::LinkColour(FloatColour& out) const
{
    out.r = m_linkColor.r;
    out.g = m_linkColor.g;
    out.b = m_linkColor.b;
    out.a = m_linkColor.a;
    return true;
}

void gmDataTextLink::UpdateObserver::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kLinkFrameUpdate) return;
    gmDataTextLink& link = m_owner;
    // The action's script may drop the text that holds the link: it stays alive to the end.
    link.AddRef();
    // Dropped before activation, so a click made by the action can file a new request.
    link.DropUpdateRequest();
    // A copy, because the action may click or press this link again and change m_pendingText while
    // the text is in use.
    const StringInfo text = link.m_pendingText;
    link.Activate(0, link.m_pendingArgument, text);
    link.Release();
}
