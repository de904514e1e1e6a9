/*
 * Builds each row through the installed maker, or from the mapped layout when none is set, passing
 * on the same key and id.
 */
#include "game/client/ui/social/lists/SocialListRows.h"

#include "engine/client/ui/uiframework/UIMainFramework.h"

namespace {

SocialListRowMaker g_rowMaker = nullptr;

} // namespace

UIElement* MakeSocialListRow(std::uint32_t layoutKey, UIElementID id)
{
    if (g_rowMaker != nullptr) return g_rowMaker(layoutKey, id);
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, id);
}

void SetSocialListRowMaker(SocialListRowMaker maker)
{
    g_rowMaker = maker;
}
