/*
 * Shows a count as text and details as tooltip, both refreshed by notices. The constructor fixes
 * the mode, which decides the notice subscribed, the script asked and the tooltip string.
 * SubscribeProgress runs at construction when a player exists and again at login; it reads the
 * stored rate and id before QueryAndShow, because ShowProgress builds the set-mode tooltip from
 * them.
 */
#include "game/client/ui/blocks/text/ProgressPercentText.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kCountTable = 0x10000005;
constexpr std::uint32_t kCountToken = 0x04B07AB3;
constexpr std::uint32_t kValueVariable = 0x005A6195;
constexpr std::uint32_t kSetTooltipToken = 0x065376C4;
constexpr std::uint32_t kPlainTooltipToken = 0x073521BC;
constexpr std::uint32_t kRateVariable = 0x0CC723D4;
constexpr std::uint32_t kPercentVariable = 0x04A67A64;

} // namespace

ProgressPercentText::ProgressPercentText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    // The layout's own value, else the property's default.
    bool setMode = false;
    // Read before SubscribeProgress can run, since that picks its notice by the mode.
    GetBoolProperty(kSetMode, setMode);
    m_setMode = setMode;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (GetLocalPlayerEntity() != nullptr) SubscribeProgress();
}

ProgressPercentText::~ProgressPercentText() = default;

void ProgressPercentText::RecvNotice_LoginFinished()
{
    SubscribeProgress();
}

void ProgressPercentText::RecvNotice_10000148(std::int32_t)
{
    if (m_setMode) QueryAndShow();
}

void ProgressPercentText::RecvNotice_1000009A(std::int32_t)
{
    if (!m_setMode) QueryAndShow();
}

void ProgressPercentText::SubscribeProgress()
{
    // A login after construction calls this again; the flag prevents a second subscription, and a
    // false result leaves it to be tried at the next call.
    if (!m_subscribed) m_subscribed = ECM_Game02::Subscribe(m_setMode ? kSetModeNotice : kPlainModeNotice, this);
    if (m_setMode) {
        DID did = InvalidDID;
        LookupMappedDID(did, kRateKey, kRateMap);
        PropertyValue rate;
        float stored = 0.0f;
        // Without a mapped object or a readable float the rate keeps its former value, 0 at first.
        if (did != InvalidDID && InqDBProperty(did, kRateProperty, rate) && rate.GetFloat(stored)) m_storedRate = stored;
        std::uint32_t id = 0;
        GetEnumProperty(kStoredId, id);
        m_storedId = id;
    }
    QueryAndShow();
    SetBoolProperty(uiprop::kShowsTooltip, true);
}

void ProgressPercentText::QueryAndShow()
{
    std::int32_t count = 0, value = 0;
    const RunStatus status = m_setMode ? InvokeScript_0128_0020(count, value) : InvokeScript_0128_0002(count, value);
    // Counts are shown only from a finished run; otherwise the text and tooltip stay as they are.
    if (status != RunStatus::Finished) return;
    ShowProgress(count, value);
}

void ProgressPercentText::ShowProgress(std::int32_t count, std::int32_t value)
{
    StringInfo text;
    text.SetTokenAndTable(kCountToken, kCountTable);
    // A negative count is shown as 0, so -3 reads as 0.
    text.SetIntVariable(kValueVariable, std::max(count, 0));
    SetTextContent(text);

    StringInfo tooltip;
    if (m_setMode) {
        tooltip.SetTokenAndTable(kSetTooltipToken, kCountTable);
        // The rate is kept as a fraction: a stored 0.25 is passed on as 25.0.
        tooltip.SetFloatVariable(kRateVariable, static_cast<double>(m_storedRate) * 100.0, 1);
        float detail = 0.0f;
        const float percent = InvokeScript_0128_0015(static_cast<std::int32_t>(m_storedId), static_cast<float>(value),
                                                     detail);
        tooltip.SetFloatVariable(kPercentVariable, static_cast<double>(percent) * 100.0, 1);
    } else {
        tooltip.SetTokenAndTable(kPlainTooltipToken, kCountTable);
    }
    SetText(tooltip);
    // The element named by kMirrorElement, if found, gets the same tooltip.
    if (UIElement* mirror = FindChildElementByIdProperty(this, kMirrorElement)) mirror->SetText(tooltip);
}
