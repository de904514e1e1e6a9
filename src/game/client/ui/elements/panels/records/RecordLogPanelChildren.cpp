/*
 * Looks up the panel's children in a fixed order and hands the rows to the details view on the
 * way. The caller must set children.rows before the call, because the pointer is passed on during
 * it.
 */
#include "game/client/ui/elements/panels/records/RecordLogPanelChildren.h"

#include "game/client/ui/elements/base/ElementLookup.h"

namespace RecordLogPanel {

bool FindChildren(UIElement& panel, RecordLogPanelChildren& children)
{
    children.entryList = FindChildElementOfType7(&panel, RecordLogPanelChildren::kEntryList);
    if (children.entryList == nullptr) return false;
    children.detailsView =
        FindChildElementOfClass(&panel, RecordLogPanelChildren::kDetailsView, RecordLogPanelChildren::kDetailsViewClass);
    if (children.detailsView == nullptr) return false;
    // A view that is no rows target is still bound, just without rows.
    if (auto* target = dynamic_cast<RecordDetailsRowsTarget*>(children.detailsView)) target->SetRows(children.rows);
    children.modeSwitch = FindChildElementOfClass(&panel, RecordLogPanelChildren::kModeSwitch, 9);
    if (children.modeSwitch == nullptr) return false;
    // May be null on success, so callers must check modeSource before using it.
    children.modeSource = FindChildElementOfClass(&panel, RecordLogPanelChildren::kModeSource, 9);
    return true;
}

} // namespace RecordLogPanel
