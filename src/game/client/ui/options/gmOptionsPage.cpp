/*
 * Runs one tab of option rows around two flags: whether the rows all stand at their defaults, and
 * whether none was changed since the last load or undo. Rows come in through AddWidget, which
 * makes the page their owner; from then on OnWidgetChanged keeps the flags and the two buttons in
 * step. Loading, resetting and undoing walk the same rows and then set the buttons themselves. A
 * click on the defaults button first opens a dialog whose answer returns as a notice, while undo
 * acts at once. The list filter is separate and static: it finds the search field from the row it
 * is asked about.
 */
#include "game/client/ui/options/gmOptionsPage.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/options/widgets/gmOptionScaleSlider.h"
#include "game/client/ui/options/widgets/gmOptionScaleStepper.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

namespace {

constexpr std::uint32_t kPageListClass = 7, kPageButtonClass = 9, kHeaderTextClass = 16;

} // namespace

gmOptionsPage::gmOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId,
                             bool playerOptionsAvailable)
    : UIMessageHandler(owner), m_playerOptionsAvailable(playerOptionsAvailable)
{
    m_pageRoot = host != nullptr ? host->FindDescendant(pageId) : nullptr;
    // Without a host or panel the page stays an empty shell: no list, no buttons and no
    // subscription, so AddWidget refuses widgets and PageId answers 0.
    if (m_pageRoot == nullptr) return;
    if (UIElement* list = m_pageRoot->FindDescendant(kListId)) {
        if (UIElement* box = list->IsA(kPageListClass)) m_list = static_cast<UIElement_ListBox*>(box);
    }
    if (UIElement* button = m_pageRoot->FindDescendant(kDefaultsButtonId)) m_defaultsButton = button->IsA(kPageButtonClass);
    if (UIElement* button = m_pageRoot->FindDescendant(kUndoButtonId)) m_undoButton = button->IsA(kPageButtonClass);
    StringInfo text;
    if (m_undoButton != nullptr && m_pageRoot->GetStringInfoProperty(kUndoText, text)) gmOptionWidget::ShowText(m_undoButton, text);
    if (m_defaultsButton != nullptr && m_pageRoot->GetStringInfoProperty(kDefaultsText, text))
        gmOptionWidget::ShowText(m_defaultsButton, text);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

gmOptionsPage::~gmOptionsPage()
{
    // The widgets hold a pointer to this page through SetPage, so they go first, while the members
    // they could reach still exist.
    m_widgets.clear();
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    if (m_confirmDialog != 0) OptionsServices::Get().CloseDialog(m_confirmDialog);
}

int gmOptionsPage::HandleMessage(UIMessage& message)
{
    // Pages share the same two button ids, so the id alone does not tell whose button was clicked.
    // The parent test limits the page to buttons directly below its own panel.
    if (message.type == kClickMessage && message.target != nullptr && m_pageRoot != nullptr &&
        message.target->GetParent() == m_pageRoot) {
        if (message.targetId == kDefaultsButtonId) OpenResetConfirmation();
        else if (message.targetId == kUndoButtonId) RevertAll();
    }
    return UIMessageHandler::HandleMessage(message);
}

void gmOptionsPage::SetDefaultsButton(bool enabled)
{
    m_defaultsEnabled = enabled;
    if (m_defaultsButton != nullptr) m_defaultsButton->SetState(enabled ? kButtonEnabled : kButtonDisabled);
}

void gmOptionsPage::SetUndoButton(bool enabled)
{
    m_undoEnabled = enabled;
    if (m_undoButton != nullptr) m_undoButton->SetState(enabled ? kButtonEnabled : kButtonDisabled);
}

bool gmOptionsPage::LoadAll()
{
    bool ok = true;
    // The call stands left of && so that it runs for each widget even after a failure: with
    // results true, false, true all three load and the answer is false. Resetting and undoing use
    // the same form.
    for (const auto& widget : m_widgets)
        if (widget != nullptr) ok = widget->LoadFromOption() && ok;
    m_untouched = true;
    // Loading makes the current values the ones undo returns to, so undo goes off. m_atDefaults is
    // only read here; Prepare and OnWidgetChanged keep it up to date.
    SetDefaultsButton(!m_atDefaults);
    SetUndoButton(false);
    return ok;
}

bool gmOptionsPage::ResetAllToDefaults()
{
    bool ok = true;
    // Each row that reports itself back at its default would otherwise make OnWidgetChanged scan
    // the whole page: 40 rows would mean up to 40 scans. The result is known beforehand, so
    // m_atDefaults is set once after the loop.
    m_recomputeDefaults = false;
    for (const auto& widget : m_widgets)
        if (widget != nullptr) ok = widget->ResetToDefault() && ok;
    m_recomputeDefaults = true;
    m_atDefaults = true;
    SetDefaultsButton(false);
    // A reset can itself be undone: if a row differed from its loaded value at any time since the
    // load, m_untouched is false and undo stays available.
    SetUndoButton(!m_untouched);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsPage 0x%08X: %zu rows back at their defaults\n",
                     PageId(), m_widgets.size());
    return ok;
}

bool gmOptionsPage::RevertAll()
{
    bool ok = true;
    for (const auto& widget : m_widgets)
        if (widget != nullptr) ok = widget->Revert() && ok;
    m_untouched = true;
    SetDefaultsButton(!m_atDefaults);
    SetUndoButton(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsPage 0x%08X: %zu rows back at their loaded values\n",
                     PageId(), m_widgets.size());
    return ok;
}

UIElementID gmOptionsPage::PageId() const
{
    return m_pageRoot != nullptr ? m_pageRoot->GetElementID() : 0;
}

UIElement* gmOptionsPage::AddHeader(const StringInfo& text)
{
    UIElement* header = CreateUIElementFromMappedLayout(nullptr, kLayoutKey, kHeaderId);
    if (header == nullptr) return nullptr;
    gmOptionWidget::ShowText(header->IsA(kHeaderTextClass), text);
    if (m_list != nullptr) m_list->AppendItem(header);
    return header;
}

bool gmOptionsPage::AddWidget(gmOptionWidget* widget)
{
    // On false the caller still owns the widget and must delete it, as AddScaleGroup does. On true
    // the page's unique_ptr owns it and the caller must not.
    if (m_list == nullptr || widget == nullptr) return false;
    widget->SetPage(this);
    m_widgets.emplace_back(widget);
    if (UIElement* element = widget->GetElement()) m_list->AppendItem(element);
    return true;
}

bool gmOptionsPage::AddPreviewWidget(gmOptionWidget* widget, std::int32_t previewValue)
{
    if (widget == nullptr) return false;
    // The entry is registered before the widget is adopted, so a refused widget has to be taken
    // out again below. Otherwise the controller would keep a pointer to a widget the caller is
    // about to delete.
    if (gmOptionsWindowHandler* handler = gmOptionsWindowHandler::Instance())
        handler->AddPreviewEntry(widget, previewValue);
    if (AddWidget(widget)) return true;
    if (gmOptionsWindowHandler* handler = gmOptionsWindowHandler::Instance()) handler->RemovePreviewEntry(widget);
    return false;
}

void gmOptionsPage::OnWidgetChanged(gmOptionWidget& widget)
{
    // This only ever clears the flag. A row moved from 3 to 5 and back to 3 by hand leaves undo
    // enabled until LoadAll or RevertAll sets the flag again.
    if (widget.IsModified()) m_untouched = false;
    if (widget.IsDefault()) {
        // One row at its default says nothing about the others, so the page must be scanned. A row
        // away from its default settles the question alone, and the code below needs no scan.
        if (m_recomputeDefaults) RecomputeAtDefaults();
        return;
    }
    m_atDefaults = false;
    SetDefaultsButton(true);
    SetUndoButton(!m_untouched);
}

void gmOptionsPage::OpenResetConfirmation()
{
    // One question at a time: a second would take the first one's place, and the answer the
    // player gives the first would then restore nothing.
    if (m_confirmDialog != 0) return;
    OptionDialog dialog;
    dialog.kind = 2;
    dialog.text.SetTokenAndTable(kResetQuestionToken, kOptionsTable);
    dialog.modal = true;
    // When no dialog opens the request is 0, which leaves the page free to ask again on the next
    // click.
    m_confirmDialog = OptionsServices::Get().ShowDialog(this, dialog);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionsPage 0x%08X: asks to restore the defaults (request %u)\n",
                     PageId(), m_confirmDialog);
}

void gmOptionsPage::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // The notice reaches subscribers for other dialogs' answers too, so only the request this page
    // opened counts. The number is cleared on a refusal as well, or the question could never be
    // asked again.
    if (m_confirmDialog == 0 || request != m_confirmDialog) return;
    m_confirmDialog = 0;
    if (confirmed != 0) ResetAllToDefaults();
}

void gmOptionsPage::RecomputeAtDefaults()
{
    m_atDefaults = true;
    for (const auto& widget : m_widgets)
        if (widget != nullptr && !widget->IsDefault()) {
            m_atDefaults = false;
            break;
        }
    SetDefaultsButton(!m_atDefaults);
    SetUndoButton(!m_untouched);
}

void gmOptionsPage::Prepare()
{
    // Until this has run, a row reporting its default starts no scan. The one scan here takes in
    // the values loaded before it and sets both buttons.
    RecomputeAtDefaults();
    m_recomputeDefaults = true;
}

void gmOptionsPage::RunAllRules()
{
    for (const auto& widget : m_widgets)
        if (widget != nullptr) widget->RunRules();
}

void gmOptionsPage::RefreshWidgets()
{
    for (const auto& widget : m_widgets)
        if (widget != nullptr) widget->RefreshFromSetting();
}

bool gmOptionsPage::HidesRowForSearch(const UIElement* row, const RefWString& search, bool haveSearchField)
{
    std::uint32_t property = 0;
    bool hidden = false;
    // The world property named by the row wins over the search: when it reads true the row is
    // hidden even with an empty search. A property that cannot be read hides nothing.
    if (row->GetEnumProperty(kHiddenByWorldProperty, property) &&
        OptionsServices::Get().ReadWorldBool(property, hidden) && hidden)
        return true;
    if (!haveSearchField) return false;
    StringInfo label;
    if (row->GetStringInfoProperty(kRowLabel, label)) return !OptionsServices::Get().MatchesSearch(label, search);
    // A row without a search label, such as a section header that carries none, shows only while
    // the search is empty: typing "vol" hides it whatever its visible text says.
    return !search.IsEmpty();
}

bool gmOptionsPage::HidesRow(const UIElement* row)
{
    if (row == nullptr) return false;
    const UIElement* window = row->FindAncestorByID(kWindowId);
    const UIElement* field = window != nullptr ? window->FindDescendant(kSearchFieldId) : nullptr;
    if (field != nullptr && const_cast<UIElement*>(field)->IsA(kHeaderTextClass) == nullptr) field = nullptr;
    // An empty text renders as a placeholder: it stays the empty search.
    const RefWString search =
        field != nullptr && !field->GetText().IsEmpty() ? field->GetText().GetText(false) : RefWString();
    return HidesRowForSearch(row, search, field != nullptr);
}

bool gmOptionsPage::RefilterList()
{
    if (m_list == nullptr) return false;
    // Only a tree view takes a filter. With a plain list box nothing is hidden here, and the loop
    // below still answers whether the search leaves a row to show.
    if (UIElement* tree = m_list->IsA(UIElement_TreeView::kClassNumber)) {
        // The tree keeps the rows its filter answers true for; the options filter answers true
        // for the rows it hides.
        static_cast<UIElement_TreeView*>(tree)->SetFilter([](const UIElement* row) { return !HidesRow(row); });
        m_list->Layout(-1, -1);
    }
    // The first row that passes is enough. An empty list, or one whose rows are all hidden, gives
    // false, which ApplySearch shows as a disabled tab.
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
        if (!HidesRow(m_list->GetItem(i))) return true;
    return false;
}

gmOptionScaleStepper* gmOptionsPage::AddScaleGroup()
{
    auto* stepper = new gmOptionScaleStepper(this);
    // AddWidget refuses only for want of a list here, and then the stepper was not adopted, so it
    // is deleted before returning null. Once adopted it is returned even if no scale records can
    // be read.
    if (!AddWidget(stepper)) {
        delete stepper;
        return nullptr;
    }
    std::vector<OptionScaleRecord> records;
    if (!OptionsServices::Get().GetScaleRecords(records)) return stepper;
    for (const OptionScaleRecord& record : records) {
        auto* slider = new gmOptionScaleSlider(this);
        slider->BindToPlayerProperty(record.property);
        slider->SetRange(record.minimum, record.maximum);
        // A negative count is taken as 0 steps; a bare cast would turn -1 into 4294967295.
        slider->SetStepCount(record.steps < 0 ? 0u : static_cast<std::uint32_t>(record.steps));
        slider->SetPrecision(2);
        slider->SetDefault(1.0f);
        slider->SetScaleTarget(record.target);
        // The slider is fully set up before it joins the list, and the stepper hears of it only
        // after the page has adopted it, so it is never given a slider that is deleted here.
        if (!AddWidget(slider)) {
            delete slider;
            continue;
        }
        stepper->AddSlider(slider);
    }
    return stepper;
}
