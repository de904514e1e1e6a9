// The in-game support panel over the program's neighbours: the panel manager's support row makes
// it once the program installs its ports, and a page request reaches the web view as a form post.
#include "game/client/program/support/ProgramSupportWebPorts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/client/ui/uiweb/WebViewElement.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace program_support_web_test {

// A web view that keeps the requests it is given instead of loading them.
class KeptRequestsWebView final : public WebViewElement {
public:
    KeptRequestsWebView(LayoutDesc* layout, const ElementDesc& desc) : WebViewElement(layout, desc) {}
    // The base method is not called, so a request ends here as a copy that the test can read after
    // the caller's own is gone.
    void QueueRequest(const WebRequest& request) override { kept.push_back(request); }
    std::vector<WebRequest> kept;
};

class SupportRowRoot final : public UIMainFramework {
public:
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID) override { return nullptr; }
    int DestroyElement(UIElement*& slot) override
    {
        // The slot is the caller's own pointer by reference, so clearing it leaves no stale
        // element behind; nothing is freed, as this root never makes one.
        slot = nullptr;
        return 0;
    }
};

// Finds the row by its command, not its position. The pointer leads into the manager and is valid
// only while that manager lives; null means no row has the command.
const PanelManager::PanelEntry* SupportRow(const PanelManager& manager)
{
    for (std::size_t i = 0; i < manager.GetPanelCount(); ++i)
        if (manager.GetPanel(i).command == SupportWebPanel::kRegistryKey) return &manager.GetPanel(i);
    return nullptr;
}

} // namespace program_support_web_test

using namespace program_support_web_test;

TEST(ProgramSupportWebPorts, theSupportRowMakesTheSupportPanelOnlyWhileTheProgramsPortsAreInstalled)
{
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    entities.SetLocalPlayer(entities.Make(0x0200000000000001ull));
    SupportRowRoot root;
    root.SetState(true);
    ProgramSupportWebPorts ports;
    InstallProgramSupportWebPanel(&ports);
    EXPECT_EQ(SupportWebPanel::GetProgramPorts(), &ports);
    {
        // The row is read straight after construction, so the ports must be installed before the
        // manager is made. The scope ends this manager, and the panel it holds, before the ports
        // are taken out.
        PanelManager manager(&root, 0x0200000000000001ull);
        const PanelManager::PanelEntry* row = SupportRow(manager);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->standIn);
        EXPECT_NE(dynamic_cast<SupportWebPanel*>(row->controller.get()), nullptr);
    }
    InstallProgramSupportWebPanel(nullptr);
    EXPECT_EQ(SupportWebPanel::GetProgramPorts(), nullptr);
    PanelManager manager(&root, 0x0200000000000001ull);
    const PanelManager::PanelEntry* row = SupportRow(manager);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->standIn);
    // The player is unset while the entity world that made it still exists.
    entities.SetLocalPlayer(nullptr);
}

TEST(ProgramSupportWebPorts, aPageWithABodyGoesToTheViewAsAFormPostAndOneWithoutAsAPlainRequest)
{
    uitest::UIWorld world;
    KeptRequestsWebView view(world.Layout(), uitest::MakeDesc(SupportWebPanel::kWebView, 12, 0, 0, 100, 100));
    ProgramSupportWebPorts ports;
    // The body decides the form of the request: "GLSAuth=abc" arrives as the post body with a form
    // content type, while the empty body of the next call stays empty. The narrow strings reach
    // the view as UTF-16.
    ports.LoadRequest(view, SupportPageRequest{"https://support.example/page?GameType=x", "GLSAuth=abc"});
    ports.LoadRequest(view, SupportPageRequest{"https://support.example/page", ""});
    ASSERT_EQ(view.kept.size(), 2u);
    EXPECT_EQ(view.kept[0].url, u"https://support.example/page?GameType=x");
    EXPECT_EQ(view.kept[0].postBody, u"GLSAuth=abc");
    // The count is asserted first because at() throws on a missing key.
    ASSERT_EQ(view.kept[0].headers.count(u"Content-Type"), 1u);
    EXPECT_EQ(view.kept[0].headers.at(u"Content-Type"), u"application/x-www-form-urlencoded");
    EXPECT_TRUE(view.kept[1].postBody.empty());
}

TEST(ProgramSupportWebPorts, withoutTheApplicationAndAPlayerTheValuesNameNoPageAndNoCharacter)
{
    ProgramSupportWebPorts ports;
    // With no player set up, the report stays empty, yet the compatibility version is filled in,
    // so it does not depend on either.
    const SupportPageValues values = ports.GatherValues();
    EXPECT_TRUE(values.supportUrl.empty());
    EXPECT_FALSE(values.report.has_value());
    EXPECT_FALSE(values.compatibilityVersion.empty());
    SupportPageRequest request;
    // The gathered values go on to the builder, which refuses by returning false when the support
    // address is empty.
    EXPECT_FALSE(BuildSupportPageRequest(values, false, request)) << "no support address, no page";
    // Nothing is expected of the result; the call only has to return.
    ports.RefreshTickets(); // no ticket service: nothing to ask
}
