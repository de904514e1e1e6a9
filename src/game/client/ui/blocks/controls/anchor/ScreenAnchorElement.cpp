/*
 * Shows a marker while the object it waits for is the current target, and announces its screen
 * place so that a pointer can stand there. OnTargetNotice picks between ShowFor and Hide; while
 * active, the element announces again when it appears on screen or its surface moves, and reports
 * a withdrawal when it leaves the screen.
 */
#include "game/client/ui/blocks/controls/anchor/ScreenAnchorElement.h"

#include "core/log/LogSystem.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Group 0 means no group, so with this default in place an anchor that relies on its group matches
// nothing.
std::uint32_t NoGroup(std::uint32_t)
{
    return 0;
}

ScreenAnchorGroupLookup g_groupLookup = &NoGroup;

} // namespace

// Returns the lookup that was in force, so a caller can put it back later; null selects the
// default.
ScreenAnchorGroupLookup SetScreenAnchorGroupLookup(ScreenAnchorGroupLookup lookup)
{
    const ScreenAnchorGroupLookup previous = g_groupLookup;
    g_groupLookup = lookup != nullptr ? lookup : &NoGroup;
    return previous;
}

bool HasScreenAnchorGroupLookup()
{
    return g_groupLookup != nullptr && g_groupLookup != &NoGroup;
}

ScreenAnchorElement::ScreenAnchorElement(LayoutDesc* layout, const ElementDesc& desc)
    : ScreenPointerElement(layout, desc)
{
    // The activated link names the object it waits for; the two close requests it hears as well.
    uilinknotice::AddListener(this, {ECM_Game100::kId_10000195, ECM_Game100::kId_1000007F, ECM_Game100::kId_100000D1});
}

ScreenAnchorElement::~ScreenAnchorElement() = default;

void ScreenAnchorElement::UpdateChildren()
{
    ScreenPointerElement::UpdateChildren();
    std::uint32_t waited = 0;
    // Without the property the id is 0, which makes OnTargetNotice go by the group instead.
    m_waitedId = GetEnumProperty(kWaitedId, waited) ? waited : 0;
    m_active = false;
    SetVisible(false);
    SetState(kHiddenState);
}

void ScreenAnchorElement::ApplyProperty(const PropertyValue& value)
{
    ScreenPointerElement::ApplyProperty(value);
    if (value.GetPropertyID() != kGroupId) return;
    std::uint32_t group = 0;
    // The group is accepted as an enum or as an unsigned number; a value of another kind leaves
    // the old group.
    if (value.GetEnum(group) || value.GetUInt(group)) m_groupId = group;
}

bool ScreenAnchorElement::HasSide() const
{
    std::uint32_t side = 0;
    return GetEnumProperty(kSide, side);
}

void ScreenAnchorElement::OnTargetNotice(std::uint32_t value)
{
    // A waited id overrules the group: waiting for 5, a notice for 6 hides the element even if the
    // groups agree. With no waited id and group 7, any value that the lookup puts in group 7 shows
    // it.
    const bool matches = m_waitedId != 0 ? m_waitedId == value : m_groupId != 0 && g_groupLookup(value) == m_groupId;
    if (matches)
        ShowFor(value);
    else
        Hide();
}

void ScreenAnchorElement::ShowFor(std::uint32_t target)
{
    m_anchorTarget = target;
    m_active = true;
    SetVisible(true);
    SetState(kShownState);
    // Comes last because Announce sends the stored target and gives up unless the element is
    // visible on screen.
    const bool heard = Announce();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ScreenAnchorElement: element 0x%08X shown for 0x%08X (%s)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(target),
                     heard ? "its place heard" : "its place not heard");
}

void ScreenAnchorElement::Hide()
{
    if (m_active)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ScreenAnchorElement: element 0x%08X hidden, it showed for 0x%08X\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_anchorTarget));
    m_active = false;
    SetVisible(false);
    SetState(kHiddenState);
}

void ScreenAnchorElement::OnShownOnScreenChanged(bool shown)
{
    ScreenPointerElement::OnShownOnScreenChanged(shown);
    if (!m_active) return;
    if (shown)
        Announce();
    else if (HasSide())
        uilinknotice::FireAnchorWithdrawn(m_anchorTarget);
}

void ScreenAnchorElement::SyncSurfacePosition()
{
    ScreenPointerElement::SyncSurfacePosition();
    if (m_active && HasSide()) Announce();
}

bool ScreenAnchorElement::Announce()
{
    std::uint32_t side = 0;
    if (!IsVisibleOnScreen() || !GetEnumProperty(kSide, side)) return false;
    const UIElement* point = this;
    std::uint32_t childId = 0;
    // The place announced is that of the named child when it is found, otherwise that of the
    // element itself.
    if (GetEnumProperty(kAnnouncedChild, childId))
        if (UIElement* child = FindChildElement(this, childId)) point = child;
    return uilinknotice::FireAnchorPlaced(side, point->GetScreenX(), point->GetScreenY(), m_anchorTarget);
}
