// The root's rows of the message, request, offer, choice, container and group windows get their
// classes in the program, and no other row is taken by this family.
#include <gtest/gtest.h>

#include <string_view>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "game/client/program/gameplay/ProgramSocialDialogPanels.h"
#include "game/client/ui/social/groups/gmGroupWindowsHandler.h"
#include "game/client/ui/messages/gmInfoPopupHandler.h"
#include "game/client/ui/messages/gmMessageLinesHandler.h"
#include "game/client/ui/dialogs/objects/gmCharacterChoiceHandler.h"
#include "game/client/ui/dialogs/objects/gmContainerWindowHandler.h"
#include "game/client/ui/dialogs/objects/gmOfferListDialogHandler.h"
#include "game/client/ui/dialogs/objects/gmRecordOfferDialogHandler.h"
#include "game/client/ui/dialogs/objects/gmRequestDialogHandler.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelTable.h"

namespace social_dialog_panels_test {

// Walks the rows of kGamePlayPanels, hands each class name to CreateSocialDialogPanel and checks
// the result against a local table that pairs a name with a dynamic_cast test. A name in that
// table must give a handler of the paired type, and any other name must give null. A counter then
// confirms that the table's names really turned up among the root's rows. A bare framework host
// and a notice source are all the surroundings the handlers get.
class EmptyHost final : public UIMainFramework {};
class Source final : public GlobalNoticeSource {};

template <class T> bool Is(UIMessageHandler* handler)
{
    return dynamic_cast<T*>(handler) != nullptr;
}

TEST(ProgramSocialDialogPanels, eachOfTheFamilysRootRowsGetsItsClassAndNoOtherRowIsTaken)
{
    // Declared before the host, so it is destroyed after it; each handler goes at the end of its
    // own loop pass, before both.
    Source source;
    EmptyHost host;
    struct Row {
        std::string_view name;
        bool (*is)(UIMessageHandler*);
    };
    const Row rows[] = {
        {"gmMessageLinesHandler", &Is<gmMessageLinesHandler>},
        {"gmInfoPopupHandler", &Is<gmInfoPopupHandler>},
        {"gmRequestDialogHandler", &Is<gmRequestDialogHandler>},
        {"gmRecordOfferDialogHandler", &Is<gmRecordOfferDialogHandler>},
        {"gmOfferListDialogHandler", &Is<gmOfferListDialogHandler>},
        {"gmCharacterChoiceHandler", &Is<gmCharacterChoiceHandler>},
        {"gmContainerWindowHandler", &Is<gmContainerWindowHandler>},
        {"gmGroupWindowsHandler", &Is<gmGroupWindowsHandler>},
    };
    int found = 0;
    for (const GamePlayPanelRow& panel : kGamePlayPanels) {
        // A string_view must not be built from a null pointer, so a row without a class name is
        // looked up as an empty name, which must give no handler.
        const std::string_view name = panel.className != nullptr ? panel.className : "";
        auto made = CreateSocialDialogPanel(name, &host);
        bool ours = false;
        for (const Row& row : rows)
            if (row.name == name) {
                ours = true;
                ++found;
                EXPECT_TRUE(made != nullptr && row.is(made.get())) << name;
            }
        if (!ours) {
            EXPECT_EQ(made, nullptr) << name;
        }
    }
    // The loop alone would pass if a class had no row at all. A missing row leaves the count at 7,
    // a duplicated one raises it to 9.
    EXPECT_EQ(found, 8) << "each class has its row in the root's table";
}

} // namespace social_dialog_panels_test
