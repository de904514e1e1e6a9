/*
 * Routes front-end queries to the installed FrontEndData, or to a built-in default object while
 * none is installed.
 */
#include "game/client/ui/blocks/services/FrontEndData.h"

#include "engine/client/ui/uiframework/UIScreenManager.h"

namespace {

FrontEndData* g_frontEndData = nullptr;

} // namespace

std::int32_t FrontEndData::FindPendingCharacterEntry()
{
    const std::vector<FrontEndCharacter> list = GetCharacterList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].pendingCreation) return static_cast<std::int32_t>(i);
    return -1;
}

void FrontEndData::RequestScreen(std::uint32_t screen, const StringInfo* text)
{
    if (text != nullptr)
        RequestUIScreen(screen, *text);
    else
        RequestUIScreen(screen);
}

void SetFrontEndData(FrontEndData* data)
{
    g_frontEndData = data;
}

FrontEndData& GetFrontEndData()
{
    static FrontEndData defaults;
    // The default object is static, so values set on it survive while another form is installed
    // and are there again after a null.
    return g_frontEndData != nullptr ? *g_frontEndData : defaults;
}
