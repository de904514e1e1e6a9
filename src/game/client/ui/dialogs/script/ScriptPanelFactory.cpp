#include "game/client/ui/gameplay/scriptpanels/ScriptPanelFactory.h"

#include "game/client/ui/gameplay/scriptpanels/gmCategoryChoiceHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmEntityChoiceHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmEntityItemListHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmEntityOptionPanel.h"
#include "game/client/ui/gameplay/scriptpanels/gmEntityPickPanel.h"
#include "game/client/ui/gameplay/scriptpanels/gmEntityViewHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmItemPairPanel.h"
#include "game/client/ui/gameplay/scriptpanels/gmTargetItemPanel.h"
#include "game/client/ui/gameplay/scriptpanels/gmInfoViewHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmItemOfferHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmObjectViewHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmOfferHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmRecordCatalogHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmTabbedViewHandler.h"
#include "game/client/ui/gameplay/scriptpanels/gmToggleOptionsHandler.h"

namespace {

template <class T> std::unique_ptr<UIMessageHandler> Make(UIMessageHandlerBase* host)
{
    return std::make_unique<T>(host);
}

struct ScriptPanelMaker {
    std::string_view name;
    std::unique_ptr<UIMessageHandler> (*make)(UIMessageHandlerBase*);
};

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

std::unique_ptr<UIMessageHandler> CreateScriptPanel(std::string_view className, UIMessageHandlerBase* host)
{
    for (const ScriptPanelMaker& maker : kMakers)
        if (maker.name == className) return maker.make(host);
    return nullptr;
}
