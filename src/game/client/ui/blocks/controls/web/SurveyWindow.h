// SurveyWindow (0x10000077): the window that shows a quest survey page when the server asks for
// one. The address starts with the "surveyurl" setting and carries the request's number, its five
// strings URL-encoded and the local player's id. A request while the window's first state bit
// is set opens nothing. It starts hidden. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/controls/web/WebWindowAddress.h"
#include "game/client/ui/blocks/controls/web/WebWindowBase.h"

class SurveyWindow : public WebWindowBase, public ECM_Game90, public ECM_Game06, public ECM_Game15 {
public:
    static constexpr std::uint32_t kClassId = 0x10000077;
    static constexpr UIElementID kWebViewId = 0x10000208;
    static constexpr UIElementID kCloseButtonId = 0x10000209;

    SurveyWindow(LayoutDesc* layout, const ElementDesc& desc);
    ~SurveyWindow() override = default;

    // The server's survey request: a number and five strings.
    void RecvNotice_100001D6(std::int32_t number, NoticeObject* first, NoticeObject* second, NoticeObject* third,
                             NoticeObject* fourth, NoticeObject* fifth) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    void OpenSurvey(const webwindow::SurveyRequest& request);

protected:
    RefString ReadBaseAddress() const override;
};
