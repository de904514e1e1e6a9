/*
 * Shows the key bound to one action, along with a caption and images set by properties. Applying
 * the action property or hearing a notice for that action runs Refresh, which asks the key source
 * for bindings and writes the first usable text into a child element. Selections either toggle the
 * companion or ask the element manager for an update.
 */
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"

#include <vector>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/keys/ActionKeySource.h"
#include "game/client/ui/blocks/keys/PanelSelectionGroup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "platform/crt/Utf16.h"

namespace {

UIElement_Text* TextChild(const UIElement& owner, UIElementID id)
{
    UIElement* found = owner.FindDescendant(id);
    // The static cast relies on IsA having checked the class number; a null answer stays null.
    return found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// The image drawer's layout mode the label's images are drawn with.
constexpr std::uint32_t kImageDrawMode = 4;

} // namespace

ActionKeyLabel::ActionKeyLabel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    Subscribe();
}

ActionKeyLabel::~ActionKeyLabel()
{
    DetachAll();
}

void ActionKeyLabel::Subscribe()
{
    ECM_Game15::Subscribe(ECM_Game15::kId_10000093, this);
    // The physics notice is bound to the player present at this moment; without one, only the
    // action notice is followed.
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void ActionKeyLabel::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    // Gives up the subscriptions without a refresh, so the label keeps the text it last showed.
    DetachAll();
}

void ActionKeyLabel::RecvNotice_10000093(std::uint32_t action)
{
    if (action == m_actionId) Refresh();
}

RefWString ActionKeyLabel::GetKeyText() const
{
    UIElement_Text* text = TextChild(*this, kKeyText);
    return text != nullptr ? text->GetText() : RefWString();
}

void ActionKeyLabel::Refresh()
{
    ActionKeySource& source = GetActionKeySource();
    UIElement_Text* keyText = TextChild(*this, kKeyText);
    // Returns before the reset below, so the old text stays while the source is unavailable.
    if (!source.Available() || keyText == nullptr) return;
    std::vector<KeyBindingInfo> bindings;
    source.GetActionBindings(m_actionId, bindings, kMaxBindings);
    // Cleared before bindings are examined, so an action that yields no text leaves the label
    // blank instead of showing a stale key.
    keyText->ResetContent();
    if (bindings.empty()) {
        std::uint8_t key = 0;
        // Without an entry at the current device index there is nothing to show.
        if (m_actionId != kDeviceAction || !source.CurrentDeviceKey(key)) return;
        // The current device key is wrapped as an ordinary binding, so the loop below formats it
        // like the others.
        KeyBindingInfo device;
        device.controlKey = MakeControlKey(key, 0, 1);
        device.extra = 0;
        bindings.push_back(device);
    }
    for (const KeyBindingInfo& binding : bindings) {
        const RefWString text = source.GetBindingText(binding);
        // The first binding with a text wins: for the texts "", "F" and "G" the label shows F and
        // the loop ends there.
        if (text.IsEmpty()) continue;
        StringInfo label;
        label.SetTokenAndTable(kLabelToken, kLabelTable);
        label.SetStringVariable(NameHash("LABEL"), text);
        keyText->SetTextContent(label);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ActionKeyLabel: action 0x%08X shows \"%s\"\n", m_actionId,
                         platform::Utf16ToUtf8Lossy(text.GetView()).c_str());
        return;
    }
}

void ActionKeyLabel::ApplyProperty(const PropertyValue& value)
{
    UIElement_Type14::ApplyProperty(value);
    const PropertyType type = value.GetType();
    switch (value.GetPropertyID()) {
    case kAction:
        // Other value types leave the current action and its text unchanged.
        if (type == PropertyType::Enum || type == PropertyType::PropertyName) {
            m_actionId = value.GetWord32();
            Refresh();
        }
        break;
    case kCaptionProperty: {
        StringInfo caption;
        if (type == PropertyType::StringInfo && value.GetStringInfo(caption))
            if (UIElement_Text* text = TextChild(*this, kCaption)) text->SetTextContent(caption);
        break;
    }
    case kImage:
    case kDisabledImage: {
        // Both image properties are read alike; the property id then decides whether the normal or
        // the disabled state receives the image.
        std::uint32_t image = 0;
        if (type != PropertyType::UInt32 || !value.GetUInt(image)) break;
        if (UIElement* holder = FindDescendant(kImageHolder))
            holder->SetStateImage(DID(image), kImageDrawMode,
                                  value.GetPropertyID() == kImage ? kNormalState : kDisabledState);
        break;
    }
    default: break;
    }
}

int ActionKeyLabel::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectMessage) {
        // A selection from the selector goes to the companion and, when there is none, does
        // nothing here. Other targets request an update for the action, provided the manager
        // exists.
        if (message.targetId == kSelector) {
            if (m_companion != nullptr) m_companion->Toggle(this);
        } else if (UIElementManager* manager = GetUIElementManager()) {
            manager->ServiceUpdateRequests(kServiceKind, m_actionId);
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void ActionKeyLabel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // The label answers the pointer over its whole area.
    SetFlags2(kF2AlwaysHit, true);
}

bool ActionKeyLabel::DescribeProperties(PropertyCollection& out)
{
    // The base class's answer is returned as it is; this class's own properties are declared
    // whatever it was.
    const bool base = UIElement_Type14::DescribeProperties(out);
    DeclareElementProperties(out, {kAction, kCaptionProperty, kImage});
    return base;
}
