/*
 * Decides at opening whether the player has already dismissed the tip, and records a dismissal
 * when the dialog is answered. For a suppressed tip, Open only asks for frame updates, and
 * OnUpdateRequest then answers and closes. For other tips, Setup finds the check box and Answer
 * reads it. Both paths use the same bit set on the player, read through ReadShownTips.
 */
#include "game/client/ui/blocks/services/dialog/gmTipDialog.h"

#include <new>

#include "core/container/BitSet.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"

namespace {

constexpr std::uint32_t kTipFrameUpdate = 7;

bool ReadShownTips(WorldEntity* player, PropertyValue& value, BitSet& bits)
{
    return player != nullptr && EntityProperties::Inq(player, gmTipDialog::kShownTipsProperty, value) &&
           value.GetBitSet(bits);
}

} // namespace

gmTipDialog::gmTipDialog(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties)
    : UIDialogQuestion(host, request, properties)
{
}

gmTipDialog::~gmTipDialog()
{
    // The manager was handed this object's pointer in Open, so the request has to be withdrawn
    // before the object goes.
    if (m_frameUpdates)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kTipFrameUpdate);
}

UIDialog* gmTipDialog::Create(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties)
{
    return new (std::nothrow) gmTipDialog(host, request, properties);
}

UIElementID gmTipDialog::WindowId() const
{
    std::int32_t number = 0;
    std::uint32_t layout = 0;
    // The id may be stored as an integer or as an enumeration; the integer wins. An id of 0, or
    // none at all, selects kLayoutId.
    if (m_properties.GetInt(dialogprop::kWindowId, number))
        layout = static_cast<std::uint32_t>(number);
    else
        m_properties.GetEnum(dialogprop::kWindowId, layout);
    return layout != 0 ? layout : kLayoutId;
}

std::uint32_t gmTipDialog::GetTipIndex() const
{
    std::uint32_t index = 0;
    m_properties.GetEnum(kTipIndexProperty, index);
    return index;
}

bool gmTipDialog::HasShownTipBit(WorldEntity* player, std::uint32_t tipIndex)
{
    PropertyValue value(kShownTipsProperty);
    BitSet bits;
    // Index 0 means no tip and must be ruled out first, since index - 1 would wrap around. Index 3
    // tests bit 2.
    return tipIndex != 0 && ReadShownTips(player, value, bits) && bits.Test(tipIndex - 1, false);
}

bool gmTipDialog::IsTipSuppressed() const
{
    return HasShownTipBit(GetLocalPlayerEntity(), GetTipIndex());
}

bool gmTipDialog::Open()
{
    if (!IsTipSuppressed()) return UIDialogQuestion::Open();
    if (UIElementManager* manager = GetUIElementManager()) {
        // The close is left to the first frame update; false tells the caller that no window was
        // opened.
        manager->AddUpdateRequest(this, kTipFrameUpdate);
        m_frameUpdates = true;
    }
    return false;
}

void gmTipDialog::Setup(UIElement& window)
{
    // A request without a tip index leaves the pointer null, so Answer records nothing.
    if (GetTipIndex() != 0) m_tipCheckBox = window.FindDescendant(kCheckBox);
    UIDialogQuestion::Setup(window);
}

void gmTipDialog::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kTipFrameUpdate && m_frameUpdates && IsTipSuppressed()) {
        // The answer has to be in the request before Close.
        m_properties.SetBool(dialogprop::kQuestionAnswer, true);
        // The queue destroys this object.
        Close();
        return;
    }
    UIDialogQuestion::OnUpdateRequest(kind, argument);
}

void gmTipDialog::Answer(UIElementID button)
{
    const std::uint32_t index = GetTipIndex();
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_tipCheckBox != nullptr && m_tipCheckBox->GetState() == kCheckedState && player != nullptr && index != 0) {
        PropertyValue value(kShownTipsProperty);
        BitSet bits;
        // The present bits are read first so that the other tips keep theirs. The result is
        // ignored because a player without the property simply starts from an empty set; index 5
        // then sets bit 4.
        ReadShownTips(player, value, bits);
        bits.SetBit(index - 1, true);
        PropertyValue changed(kShownTipsProperty);
        if (changed.SetBitSet(bits)) RequestEntityPropertyChange(player, changed);
    }
    // A checked box without a player records nothing; the dialog closes all the same, or it
    // would hold the queue.
    UIDialogQuestion::Answer(button);
}
