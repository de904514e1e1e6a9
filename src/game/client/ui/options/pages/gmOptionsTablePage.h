// A page whose rows are exactly its table: it builds them when it is made. `Page::Rows()`
// gives the table; the string table of the section headers is the options table.
#pragma once

#include <span>

#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/OptionRowTable.h"

template <class Page> class gmOptionsTablePage : public gmOptionsPage {
public:
    gmOptionsTablePage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool playerOptions)
        : gmOptionsPage(owner, host, pageId, playerOptions)
    {
        Build();
    }
    void BuildPage() override { Build(); }

private:
    void Build() { BuildOptionRows(*this, Page::Rows(), kOptionsTable, OptionsServices::Get().GetGraphicsCoreType()); }
};
