/*
 * Turns three flags (open, pressed, selected) into one visual state, and on a separate path keeps
 * the frame's size and one child's scale in step. The toggle request and the check and press
 * messages change the flags, and UpdateState then works out the look. Size messages from the
 * watched element, relayouts and scale notices all lead to ScaleChild, which applies the factor
 * last told. The child pointers are null until UpdateChildren has looked them up, so the code
 * tests them before use.
 */
#include "game/client/ui/blocks/controls/frames/CollapsibleScaledFrame.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"

CollapsibleScaledFrame::CollapsibleScaledFrame(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    AddUpdateRequest(kToggleKind);
}

// Undoes what the constructor and UpdateChildren set up. The size subscription exists only once a
// watched ID has been taken, hence the test for 0.
CollapsibleScaledFrame::~CollapsibleScaledFrame()
{
    RemoveUpdateRequest(kToggleKind);
    if (m_watched != 0) UnsubscribeFromElement(this, m_watched, kSizeMessage);
    DetachAll();
}

// Looks the children up again and brings the frame back to its closed look. The flags are reset
// near the end, so a second call also closes a frame that was open.
void CollapsibleScaledFrame::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_frame = FindDescendant(kFrameChild);
    m_check = FindDescendant(kCheckChild);
    m_title = AsTextElement(FindDescendant(kTitleChild));
    // Without a title property both texts stay as they are. With one, the title child shows it
    // bare, while the check child shows it set into the label text as a variable.
    StringInfo title;
    if (GetStringInfoProperty(kTitle, title)) {
        if (m_title != nullptr) m_title->SetTextContent(title);
        if (UIElement_Text* check = AsTextElement(m_check)) {
            StringInfo label;
            label.SetTokenAndTable(kLabelToken, kLabelTable);
            label.SetVariableStringInfo(kLabelVariable, title);
            check->SetTextContent(label);
        }
    }
    std::uint32_t watched = 0;
    // The comparison with m_watched keeps a repeated call from subscribing twice to the same
    // element. When the ID does change, the old subscription goes first, while m_watched still
    // names it.
    if (GetEnumProperty(kWatched, watched) && watched != 0 && watched != m_watched) {
        if (m_watched != 0) UnsubscribeFromElement(this, m_watched, kSizeMessage);
        m_watched = watched;
        SubscribeToElement(this, m_watched, kSizeMessage);
    }
    std::uint32_t scaledId = 0;
    if (GetEnumProperty(kScaledChild, scaledId)) {
        UIElement* scaled = ScaledChild();
        if (scaled == nullptr) return;
        // The size the child has at this moment is recorded as its design size, and the same is
        // done for the frame below.
        SetElementDesignSize(scaled, scaled->GetWidth(), scaled->GetHeight());
    }
    SetElementDesignSize(this, GetWidth(), GetHeight());
    m_open = m_pressed = m_selected = false;
    UpdateState();
}

// Searches direct children only, unlike FindDescendant, and does so afresh on each call, so no
// pointer to the scaled child is kept. An absent or zero ID gives null.
UIElement* CollapsibleScaledFrame::ScaledChild() const
{
    std::uint32_t id = 0;
    if (!GetEnumProperty(kScaledChild, id) || id == 0) return nullptr;
    for (UIElement* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->GetElementID() == id) return child;
    return nullptr;
}

void CollapsibleScaledFrame::UpdateState()
{
    // The cast gives the braced list a single element type, which the loop needs because m_title
    // is a UIElement_Text pointer.
    for (UIElement* child : {m_check, m_frame, static_cast<UIElement*>(m_title)})
        if (child != nullptr) child->SetVisible(m_open);
    // The order of the tests is the priority: closed beats pressed, and pressed beats selected. A
    // frame that is open, pressed and selected reads kPressedState; once released it reads
    // kSelectedState.
    const PropertyID which = !m_open ? kClosedState : m_pressed ? kPressedState : m_selected ? kSelectedState : kOpenState;
    std::uint32_t state = 0;
    if (GetEnumProperty(which, state)) SetState(state);
}

int CollapsibleScaledFrame::HandleMessage(UIMessage& message)
{
    // A message may carry only the ID of its target, so the ID stands in when the pointer is null.
    const UIElementID subject = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    switch (message.type) {
    case kCheckChangedMessage:
        if (subject == kCheckChild) {
            // Only the value 1 counts as checked; any other value clears the selection.
            m_selected = message.param1 == 1;
            UpdateState();
        }
        break;
    case kReleasedMessage:
        if (subject == GetElementID()) {
            m_pressed = false;
            UpdateState();
        }
        break;
    case kPressedMessage:
        if (subject == GetElementID()) {
            m_pressed = true;
            UpdateState();
        }
        break;
    default:
        break;
    }
    return UIElement_Type14::HandleMessage(message);
}

int CollapsibleScaledFrame::HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type,
                                                    std::uintptr_t param1)
{
    // The subscription is by ID, so the element that reports must also lie inside this frame; one
    // with the same ID elsewhere in the interface is passed to the base class.
    if (type == kSizeMessage && id == m_watched && element != nullptr && element->IsDescendantOf(this)) {
        FollowWatchedElement(element);
        return kUIHandled;
    }
    return UIElement_Type14::HandleSubscribedMessage(id, element, type, param1);
}

void CollapsibleScaledFrame::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Type14::OnUpdateRequest(kind, argument);
    if (kind != kToggleKind || argument != kToggleArgument) return;
    // Closing drops pressed and selected too. Opening leaves them alone, so a check or press that
    // came in while the frame was closed shows as soon as it opens.
    if (m_open) {
        m_open = m_pressed = m_selected = false;
    } else {
        m_open = true;
    }
    UpdateState();
}

void CollapsibleScaledFrame::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    // Scale notices are heard only once the layout has given the frame a scale group;
    // OnScaleNotice then compares that group with each notice.
    if (value.GetPropertyID() == kScaleGroup) ECM_Game15::Subscribe(ECM_Game15::kId_10000248, this);
}

void CollapsibleScaledFrame::SetState(StateID state)
{
    // Direct children that are marked to follow take the state before the frame does; the others
    // keep their own.
    for (UIElement* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->IsPropertyTrue(kFollowsStates)) child->SetState(state);
    UIElement_Type14::SetState(state);
}

bool CollapsibleScaledFrame::UpdateLayout()
{
    const bool laidOut = UIElement_Type14::UpdateLayout();
    // Scaling the child relays the frame out again: the factor in hand is applied once.
    if (m_scaling) return laidOut;
    float scale = 1.0f;
    // The frame's own scale property is put back to 1 and the factor goes to the scaled child
    // instead. That factor is the one last told by a notice, or 1 before the first.
    if (GetFloatProperty(gameuiprop::kScale, scale)) {
        SetFloatProperty(gameuiprop::kScale, 1.0f);
        ScaleChild(m_scaleFactor);
    }
    return laidOut;
}

void CollapsibleScaledFrame::FollowWatchedElement(UIElement* element)
{
    if (element == nullptr || element->GetElementID() != m_watched) return;
    // A missing extra height counts as 0. With a watched element of 200 by 50 and an extra height
    // of 10, the frame's design size becomes 200 by 60.
    std::int32_t extra = 0;
    if (!GetIntProperty(kExtraHeight, extra)) extra = 0;
    SetElementDesignSize(this, element->GetWidth(), element->GetHeight() + extra);
    SetElementDesignSize(element, element->GetWidth(), element->GetHeight());
    ScaleChild(m_scaleFactor);
}

void CollapsibleScaledFrame::ScaleChild(float factor)
{
    UIElement* child = ScaledChild();
    if (child == nullptr) return;
    // The flag must be up for the whole call, since UpdateLayout tests it to avoid scaling again
    // from within the relayout that this causes.
    m_scaling = true;
    const float scale = ApplyElementScale(child, factor);
    (void)scale;
    m_scaling = false;
}

void CollapsibleScaledFrame::OnScaleNotice(std::uint32_t element, float factor)
{
    std::uint32_t group = 0;
    if (!GetEnumProperty(kScaleGroup, group) || group != element) return;
    // The factor is stored before use because later relayouts and size changes apply it again. It
    // is kept even if the scaled child does not exist yet.
    m_scaleFactor = factor;
    ScaleChild(factor);
}

void CollapsibleScaledFrame::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void CollapsibleScaledFrame::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The physics listener's one live handler: it stops hearing the source that told it.
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}
