/*
 * Builds and describes the content for each kind of shortcut: empty, skill, hobby, text, emote and
 * pet. Build creates an element from the shared layout, fills in the parts it finds and hangs it
 * under the host. Apply then writes the shortcut's values and the tooltip onto the host, and for
 * skill and hobby views the tooltip depends on what Build kept. Most views keep part or all of
 * their own content, while the pet view keeps the host itself, so GetContent means something
 * different there.
 */
#include "game/client/ui/shortcuts/ShortcutViews.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataID.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"

namespace {

constexpr std::uint32_t kImageDrawMode = 4;

UIElement* Create(UIElementID id)
{
    return GetShortcutViewServices().CreateElement(ShortcutView::kContentLayout, id);
}

StringInfo ScriptName(const Shortcut& shortcut)
{
    StringInfo name;
    // Resets the name in case a failed call had already written part of it, so callers get either
    // the script's name or an empty one.
    if (!GetShortcutViewServices().ShortcutName(shortcut, name)) name = StringInfo();
    return name;
}

// The icon's data id as the view set it; a skill or hobby view sets it at Build.
std::uint32_t IconDataId(const UIElement* icon, PropertyID id)
{
    DataID value;
    // 0 stands for no icon as well as for an icon without the property, and SetDataTooltip then
    // writes 0 to the host.
    return icon != nullptr && icon->GetDataIDProperty(id, value) ? value.did : 0;
}

} // namespace

// ---- Empty --------------------------------------------------------------------------------------

bool EmptyShortcutView::Build(UIElement* target)
{
    UIElement* content = Create(kContentId);
    if (content == nullptr) return false;
    SetContent(content);
    return AttachContent(content, target);
}

bool EmptyShortcutView::Apply(UIElement* target)
{
    const bool applied = ShortcutView::Apply(target);
    // Written as false because an empty slot has nothing to use; a host that showed another
    // shortcut before would otherwise keep its old value.
    if (target != nullptr) target->SetBoolProperty(kAvailableProperty, false);
    ApplyTooltip(target);
    return applied;
}

void EmptyShortcutView::GetName(StringInfo& out)
{
    out = ScriptName(m_shortcut);
}

void EmptyShortcutView::ApplyTooltip(UIElement* target)
{
    SetNameTooltip(target);
}

// ---- Skill --------------------------------------------------------------------------------------

bool SkillShortcutView::Build(UIElement* target)
{
    UIElement* made = Create(kContentId);
    if (made == nullptr) return false;
    UIElement* found = made->FindDescendant(kIconId);
    // GetName casts the kept element to ShortcutSlotElement without a further test, so only an
    // element that passes this class test may become the content.
    UIElement* icon = found != nullptr ? found->IsA(kIconClass) : nullptr;
    if (icon == nullptr) {
        // Nothing of it shows: it goes rather than lingering without a parent.
        delete made;
        return false;
    }
    // The icon is kept, not the root that is attached below, because GetName and ApplyTooltip both
    // read from the icon.
    SetContent(icon);
    icon->SetDataIDProperty(kIconDataId, DataID{m_shortcut.dataId});
    return AttachContent(made, target);
}

bool SkillShortcutView::Apply(UIElement* target)
{
    const bool applied = ShortcutView::Apply(target);
    // Attempted even when the type was refused, so one failure does not hold back the other
    // property. The result is true only when both were taken.
    const bool data = target != nullptr && target->SetDataIDProperty(kDataIdProperty, DataID{m_shortcut.dataId});
    ApplyTooltip(target);
    return applied && data;
}

void SkillShortcutView::GetName(StringInfo& out)
{
    // Emptied first, so a missing icon or an icon without a name gives an empty name rather than
    // the caller's old text.
    out = StringInfo();
    UIElement* icon = GetContent();
    if (icon == nullptr) return;
    // The name comes from the data the icon holds, not from the naming script the empty and text
    // views use.
    const PropertyCollection& data = static_cast<ShortcutSlotElement*>(icon)->GetActionData();
    StringInfo name;
    if (data.GetStringInfo(ShortcutSlotElement::kName, name)) out = name;
}

void SkillShortcutView::ApplyTooltip(UIElement* target)
{
    // Reads the id back from the icon instead of the shortcut, so once the icon has been destroyed
    // the host's tooltip id becomes 0.
    SetDataTooltip(target, IconDataId(GetContent(), kIconDataId));
}

// ---- Hobby --------------------------------------------------------------------------------------

bool HobbyShortcutView::Build(UIElement* target)
{
    UIElement* made = Create(kContentId);
    if (made == nullptr) return false;
    UIElement* found = made->FindDescendant(kIconId);
    UIElement* icon = found != nullptr ? found->IsA(kIconClass) : nullptr;
    if (icon == nullptr) {
        delete made;
        return false;
    }
    // The record text refreshes itself from the data id once it has one.
    SetContent(icon);
    return AttachContent(made, target);
}

bool HobbyShortcutView::Apply(UIElement* target)
{
    const bool applied = ShortcutView::Apply(target);
    const bool data = target != nullptr && target->SetDataIDProperty(kDataIdProperty, DataID{m_shortcut.dataId});
    ApplyTooltip(target);
    return applied && data;
}

void HobbyShortcutView::ApplyTooltip(UIElement* target)
{
    // The id is the shortcut's own, but it is used only while the icon exists; before Build, or
    // after the icon is destroyed, the tooltip gets 0.
    SetDataTooltip(target, GetContent() != nullptr ? m_shortcut.dataId : 0);
}

// ---- Alias, friend, emote -----------------------------------------------------------------------

bool TextShortcutView::Build(UIElement* target)
{
    UIElement* made = Create(kContentId);
    if (made == nullptr) return false;
    // The text element is optional: without it, or with another class under its id, the view still
    // builds and simply shows no text.
    if (UIElement* found = made->FindDescendant(kTextId))
        if (UIElement* text = found->IsA(UIElement_Text::kClassNumber))
            static_cast<UIElement_Text*>(text)->SetLiteralText(m_shortcut.text);
    DataID image;
    // The picture is named by a property on the content root and drawn by a descendant, so it is
    // carried across here. An invalid id leaves the descendant's image alone.
    if (made->GetDataIDProperty(kImageProperty, image) && image.IsValid())
        if (UIElement* holder = made->FindDescendant(kImageId)) holder->SetImageSource(image.did, kImageDrawMode);
    // A null target is accepted, unlike in the skill and hobby views: the content is made and kept
    // without a parent, and Build still answers true.
    if (target != nullptr) AttachContent(made, target);
    SetContent(made);
    return true;
}

bool TextShortcutView::Apply(UIElement* target)
{
    const bool applied = ShortcutView::Apply(target);
    ApplyTooltip(target);
    return applied;
}

void TextShortcutView::GetName(StringInfo& out)
{
    out = ScriptName(m_shortcut);
}

void TextShortcutView::ApplyTooltip(UIElement* target)
{
    SetNameTooltip(target);
}

bool EmoteShortcutView::Build(UIElement* target)
{
    // A data id of 0 marks an emote known only by its text, which is shown like an alias, with no
    // icon.
    if (m_shortcut.dataId == 0) return TextShortcutView::Build(target);
    UIElement* made = Create(kIconContentId);
    if (made == nullptr) return false;
    StringInfo name;
    std::uint32_t icon = 0;
    // A failed call or an icon of 0 leaves the image the layout gave the element, and the build
    // goes on.
    if (GetShortcutViewServices().EmoteInfo(m_shortcut.dataId, name, icon) && icon != 0)
        if (UIElement* holder = made->FindDescendant(kIconId)) holder->SetImageSource(icon, kImageDrawMode);
    if (target != nullptr) AttachContent(made, target);
    SetContent(made);
    if (GetShortcutViewServices().HasLocalPlayer()) GetShortcutViewServices().SubscribeEmoteNotice(this);
    return true;
}

bool EmoteShortcutView::Apply(UIElement* target)
{
    const bool applied = ShortcutView::Apply(target);
    // A text emote has no data id, so the host's property is left unwritten rather than set to 0.
    // The result of this write does not affect the answer.
    if (target != nullptr && m_shortcut.dataId != 0) target->SetDataIDProperty(kDataIdProperty, DataID{m_shortcut.dataId});
    ApplyTooltip(target);
    return applied;
}

void EmoteShortcutView::GetName(StringInfo& out)
{
    if (m_shortcut.dataId == 0) {
        TextShortcutView::GetName(out);
        return;
    }
    std::uint32_t icon = 0;
    // The icon is asked for only because the script call returns both; a failed call gives an
    // empty name.
    if (!GetShortcutViewServices().EmoteInfo(m_shortcut.dataId, out, icon)) out = StringInfo();
}

void EmoteShortcutView::RecvNotice_10000175(Entity*)
{
    ShortcutViewServices& services = GetShortcutViewServices();
    if (m_shortcut.dataId != 0 || m_shortcut.text.IsEmpty() || !services.HasLocalPlayer()) return;
    if (!services.PlayerHasEmote(m_shortcut.text)) services.FireShortcutGone(m_serial);
}

// ---- Pet ----------------------------------------------------------------------------------------

UIElementID PetShortcutView::ElementForKind(std::uint32_t kind)
{
    // Several kinds share one element: 3, 5, 6 and 17 all give 0x10000798. A kind not listed, such
    // as 2, gives 0, and Build then fails before creating anything.
    switch (kind) {
    case 1: return 0x1000079E;
    case 3:
    case 5:
    case 6:
    case 17: return 0x10000798;
    case 8:
    case 9:
    case 10: return 0x10000797;
    case 12:
    case 14:
    case 16: return 0x10000791;
    default: return 0;
    }
}

bool PetShortcutView::Build(UIElement* target)
{
    const std::uint32_t kind = m_shortcut.word;
    const UIElementID id = ElementForKind(kind);
    if (id == 0) return false;
    // Only the element shared by kinds 3, 5, 6 and 17 has its tooltip messages followed. The
    // subscription is by id, so it can be made before the element exists.
    if (id == 0x10000798) GetShortcutViewServices().SubscribeToElement(this, kCommandId, kTooltipMessage);
    UIElement* made = Create(id);
    if (made == nullptr) return false;
    UIElement* command = made->FindDescendant(kCommandId);
    // The command element carries the serial and kind, so content without it is of no use and is
    // deleted while it still has no parent.
    if (command == nullptr) {
        delete made;
        return false;
    }
    AttachContent(made, target);
    // The property is a signed integer, so the serial is converted; the command names its view by
    // this value.
    command->SetIntProperty(kSerialProperty, static_cast<std::int32_t>(m_serial));
    command->SetEnumProperty(kKindProperty, kind);
    return true;
}

bool PetShortcutView::Apply(UIElement* target)
{
    const bool applied = ShortcutView::Apply(target);
    const bool kind = target != nullptr && target->SetEnumProperty(kKindProperty, m_shortcut.word);
    ApplyTooltip(target);
    // The host becomes the content here, not the element Build made, so HandleSubscribedMessage
    // can update the host's tooltip later. Until Apply has run, that handler ignores its messages.
    SetContent(target);
    return applied && kind;
}

void PetShortcutView::ApplyTooltip(UIElement* target)
{
    if (target == nullptr) return;
    std::uint32_t dataId = 0;
    StringInfo text;
    // A failed call leaves the host's present tooltip as it is.
    if (!GetShortcutViewServices().PetTooltip(m_shortcut.word, dataId, text)) return;
    // A data id takes precedence, and any text returned with it is not used.
    if (dataId != 0) {
        SetDataTooltip(target, dataId);
        return;
    }
    // Text that cannot be resolved or resolves to nothing is not written, so it does not blank an
    // existing tooltip.
    if (!text.Resolve(true, false) || text.GetText(false).IsEmpty()) return;
    SetTooltipText(target, text);
    DataID held;
    // A data id already on the host decides which tooltip shows. With a valid id the text flag
    // goes off and the data flag on; without one it is the reverse, so exactly one of the two is
    // set.
    const bool holdsData = target->GetDataIDProperty(kTooltipDataId, held) && held.IsValid();
    target->SetFlags2(UIElement::kF2Tooltip, !holdsData);
    target->SetFlags1(kDataTooltipFlag, holdsData);
}

int PetShortcutView::HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type, std::uintptr_t)
{
    UIElement* content = GetContent();
    if (id != kCommandId || type != kTooltipMessage || content == nullptr || element == nullptr) return 0;
    // The subscription covers any element with the command id, including those of other pet views,
    // so the sender must be the one found under this view's host.
    if (content->FindDescendant(kCommandId) != element) return 0;
    DataID value;
    // The id is copied to the host before ApplyTooltip, which reads it there when the script
    // supplies only text: a valid id then selects the data tooltip.
    if (element->GetDataIDProperty(kTooltipDataId, value)) content->SetDataIDProperty(kTooltipDataId, value);
    ApplyTooltip(content);
    return 2;
}
