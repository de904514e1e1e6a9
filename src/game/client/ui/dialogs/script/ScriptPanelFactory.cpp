/*
 * Creates a script panel from its class name by looking the name up in a fixed table of
 * constructor functions. A new panel class needs its header included here and a row in the table
 * before it can be created by name.
 */
#include "game/client/ui/dialogs/script/ScriptPanelFactory.h"

#include "game/client/ui/dialogs/script/gmCategoryChoiceHandler.h"
#include "game/client/ui/dialogs/script/gmEntityChoiceHandler.h"
#include "game/client/ui/dialogs/script/gmEntityItemListHandler.h"
#include "game/client/ui/dialogs/script/gmEntityOptionPanel.h"
#include "game/client/ui/dialogs/script/gmEntityPickPanel.h"
#include "game/client/ui/dialogs/script/gmEntityViewHandler.h"
#include "game/client/ui/dialogs/script/gmItemPairPanel.h"
#include "game/client/ui/dialogs/script/gmTargetItemPanel.h"
#include "game/client/ui/dialogs/script/gmInfoViewHandler.h"
#include "game/client/ui/dialogs/script/gmItemOfferHandler.h"
#include "game/client/ui/dialogs/script/gmObjectViewHandler.h"
#include "game/client/ui/dialogs/script/gmOfferHandler.h"
#include "game/client/ui/dialogs/script/gmRecordCatalogHandler.h"
#include "game/client/ui/dialogs/script/gmTabbedViewHandler.h"
#include "game/client/ui/dialogs/script/gmToggleOptionsHandler.h"

namespace {

// Gives each panel class a plain function of the same signature, so that different constructors
// fit in one table. T must be constructible from the host pointer and derive from
// UIMessageHandler.
template <class T> std::unique_ptr<UIMessageHandler> Make(UIMessageHandlerBase* host)
{
    return std::make_unique<T>(host);
}

struct ScriptPanelMaker {
    std::string_view name;
    std::unique_ptr<UIMessageHandler> (*make)(UIMessageHandlerBase*);
};

// The names are string literals, so the views stay valid for the whole run.
constexpr ScriptPanelMaker kMakers[] = {
    {"gmInfoViewHandler", &Make<gmInfoViewHandler>},       {"gmObjectViewHandler", &Make<gmObjectViewHandler>},
    {"gmOfferHandler", &Make<gmOfferHandler>},             {"gmTabbedViewHandler", &Make<gmTabbedViewHandler>},
    {"gmEntityViewHandler", &Make<gmEntityViewHandler>},   {"gmToggleOptionsHandler", &Make<gmToggleOptionsHandler>},
    {"gmItemOfferHandler", &Make<gmItemOfferHandler>},     {"gmCategoryChoiceHandler", &Make<gmCategoryChoiceHandler>},
    {"gmRecordCatalogHandler", &Make<gmRecordCatalogHandler>},   {"gmEntityChoiceHandler", &Make<gmEntityChoiceHandler>},
    {"gmEntityOptionPanel", &Make<gmEntityOptionPanel>},         {"gmEntityPickPanel", &Make<gmEntityPickPanel>},
    {"gmTargetItemPanel", &Make<gmTargetItemPanel>},             {"gmItemPairPanel", &Make<gmItemPairPanel>},
    {"gmEntityItemListHandler", &Make<gmEntityItemListHandler>},
};

} // namespace

// The match is exact and case-sensitive. An unknown or empty name returns null without building
// anything, so the caller must check the result. On success the caller owns the panel.
std::unique_ptr<UIMessageHandler> CreateScriptPanel(std::string_view className, UIMessageHandlerBase* host)
{
    for (const ScriptPanelMaker& maker : kMakers)
        if (maker.name == className) return maker.make(host);
    return nullptr;
}
