/*
 * Builds the second page from its table, then gives the one drop-down its choices by hand. Texts
 * are refreshed from the player's properties as a separate last step, which waits for the login
 * notice if no local player exists when the page is made. The rows must therefore exist before
 * RefreshTexts runs.
 */
#include "game/client/ui/options/pages/gmPlayerOptionsPageTwo.h"

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"

namespace {

// BuildPage reaches the drop-down by its index, 7, so adding or removing a row above it means
// changing that index too.
constexpr OptionRowDesc kPlayerPageTwoRows[] = {
    {.sectionToken = 0x050F7032, .property = 0x1000011E, .changeMessage = 0x056D76F0},
    {.property = 0x10000EDF, .changeMessage = 0x0DD01DB0},
    {.property = 0x100004DB, .changeMessage = 0x0C0733A7},
    {.property = 0x10000791, .changeMessage = 0x0BDF2F45},
    {.property = 0x1000190F, .changeMessage = 0x0F4179E7},
    {.property = 0x1000194C, .changeMessage = 0x0E912743},
    {.property = 0x10005487, .changeMessage = 0x06406DC3},
    {.sectionToken = 0x064B40A2, .property = 0x1000302C, .kind = OptionRowKind::DropDown, .defaultValue = 1},
    {.property = 0x100016B4},
    {.property = 0x10001AAF},
    {.sectionToken = 0x0FB79712, .property = 0x100016CA},
    {.property = 0x100016CB},
    {.property = 0x100063CF},
    {.property = 0x100063D0},
    {.sectionToken = 0x0514D382, .property = 0x10001C30},
    {.sectionToken = 0x044792B2, .property = 0x10005F7A},
};

} // namespace

std::span<const OptionRowDesc> gmPlayerOptionsPageTwo::Rows()
{
    return kPlayerPageTwoRows;
}

gmPlayerOptionsPageTwo::gmPlayerOptionsPageTwo(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId,
                                               bool playerOptions)
    : gmOptionsPage(owner, host, pageId, playerOptions)
{
    BuildPage();
    if (OptionsServices::Get().HasLocalPlayer())
        RefreshTexts();
    else
        m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

gmPlayerOptionsPageTwo::~gmPlayerOptionsPageTwo()
{
    if (m_waiting) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void gmPlayerOptionsPageTwo::BuildPage()
{
    // The returned pointers are used by table position, and one may be null, hence the test before
    // AsDropDown.
    const std::vector<gmOptionWidget*> rows =
        BuildOptionRows(*this, kPlayerPageTwoRows, kOptionsTable, OptionsServices::Get().GetGraphicsCoreType());
    // Row 8 lists three choices of its own after its binding, then takes its default again.
    if (gmOptionDropDown* list = rows[7] != nullptr ? rows[7]->AsDropDown() : nullptr) {
        std::vector<StringInfo> texts;
        for (std::uint32_t token : kChoiceTokens) {
            texts.emplace_back();
            texts.back().SetTokenAndTable(token, kOptionsTable);
        }
        // Texts and values pair up by index: the first token of kChoiceTokens stands for 1, the
        // second for 2 and the third for 3. Adding a token needs a value here as well.
        list->AddItems(texts, {1, 2, 3});
        list->SetDefault(1);
    }
}

void gmPlayerOptionsPageTwo::RecvNotice_LoginFinished()
{
    // Without a player there is nothing to read texts from, so the page stays subscribed and tries
    // again on the next notice.
    if (!OptionsServices::Get().HasLocalPlayer()) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
    RefreshTexts();
}

// Returns early for an alignment code that is an Int equal to 1. If the property cannot be read or
// has another type, the texts are refreshed.
void gmPlayerOptionsPageTwo::RefreshTexts()
{
    if (!OptionsServices::Get().HasLocalPlayer()) return;
    OptionPropertyValue code;
    if (OptionsServices::Get().ReadPlayerProperty(kAlignmentCode, code) && code.type == PropertyType::Int &&
        code.intValue == 1)
        return;
    for (const auto& widget : GetWidgets())
        if (widget != nullptr) widget->UpdateTextsFromProperty();
}
