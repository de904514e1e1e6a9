/*
 * Fills the window from the request and turns two clicks into a close. Setup hands the link and
 * the caption to the shown element first and then lets the base class set up the window.
 * HandleMessage consumes a close-button click itself, but passes a click on the shown element to
 * the base class before it closes.
 */
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"

#include <new>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kDataLinkClick = 53;

} // namespace

UIDialog* gmDataLinkDialog::Create(UIMessageHandlerBase* host, std::uint32_t request,
                                   const PropertyCollection& properties)
{
    // Gives null instead of throwing when the allocation fails.
    return new (std::nothrow) gmDataLinkDialog(host, request, properties);
}

void gmDataLinkDialog::Setup(UIElement& window)
{
    UIElement* found = window.FindDescendant(kShownElement);
    UIElement* shown = found != nullptr ? found->IsA(kShownClass) : nullptr;
    // An element of another class gets neither link nor caption; the base setup below still runs.
    if (shown != nullptr) {
        if (auto* target = dynamic_cast<DataLinkTarget*>(shown)) {
            PropertyValue link(kLinkProperty);
            std::uint32_t value = 0;
            // A link stored with a type other than UInt32 is passed over here, and the enumeration
            // link gets its turn.
            if (m_properties.Get(kLinkProperty, link) && link.GetType() == PropertyType::UInt32 &&
                m_properties.GetUInt(kLinkProperty, value))
                target->ApplyStatTreeLink(value);
            else if (m_properties.GetEnum(kEnumLinkProperty, value))
                target->ApplyEnumerationLink(value);
        }
        StringInfo caption;
        if (m_properties.GetStringInfo(kCaptionProperty, caption))
            if (UIElement* text = shown->FindDescendant(kCaption)) SetElementText(text, caption);
    }
    UIDialog::Setup(window);
}

int gmDataLinkDialog::HandleMessage(UIMessage& message)
{
    if (GetUIElementManager() == nullptr) return kUINotHandled;
    if (message.type == kDataLinkClick && message.targetId == kCloseButton) {
        Close();
        return kUIHandledStop;
    }
    if (message.type == kDataLinkClick && message.targetId == kShownElement) {
        // The base class runs first and its result is kept in a local, because no member may be
        // touched after Close.
        const int result = UIDialog::HandleMessage(message);
        // The queue destroys this object.
        Close();
        return result;
    }
    return UIDialog::HandleMessage(message);
}
