/*
 * Loads resources in steps while a bar shows the progress. The constructor asks for updates; the
 * first one notes the time and gets the preloader, and from that same update on the preloader is
 * stepped and its progress copied to the bar. When it finishes, or none could be made, Close
 * requests the next screen; the destructor withdraws the update request.
 */
#include "game/client/ui/frontend/gmLoadScreenUI.h"

#include <new>

#include "core/log/LogSystem.h"
#include "engine/client/datfile/ResourcePreloader.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

namespace {

void LoadLog(const char* text)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s", text);
}

} // namespace

gmLoadScreenUI::gmLoadScreenUI() : FrontEndScreen(kScreen)
{
    LoadLog("gmLoadScreenUI::gmLoadScreenUI: called.\n");
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
    if (m_root != nullptr) m_progress = m_root->FindDescendant(kProgressElement);
    AddUpdateRequest(kUpdateKind);
}

gmLoadScreenUI::~gmLoadScreenUI()
{
    LoadLog("gmLoadScreenUI::~gmLoadScreenUI: called.\n");
    RemoveUpdateRequest(kUpdateKind);
    m_preloader = nullptr;
    m_progress = nullptr;
    ReleaseCreatedElement(m_root);
}

UIMainFramework* gmLoadScreenUI::Create()
{
    LoadLog("gmLoadScreenUI::Create: called.\n");
    return new (std::nothrow) gmLoadScreenUI();
}

void gmLoadScreenUI::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind != kUpdateKind) return;
    FrontEndData& data = GetFrontEndData();
    // The start time doubles as the started flag: 0 means not yet, so the block runs on one update
    // only and a preloader that could not be made is not asked for again.
    if (m_startTime == 0.0) {
        LoadLog("gmLoadScreenUI::ListenToGlobalMessage: loading started.\n");
        m_startTime = data.Now();
        // A clock that reads 0 would start loading again on the next update.
        if (m_startTime == 0.0) m_startTime = -1.0;
        if (m_preloader == nullptr) {
            m_preloader = data.CreateResourcePreloader();
            if (m_preloader == nullptr) Close();
        }
    }
    // Without a preloader Close has already requested the next screen, and later updates stop
    // here.
    if (m_preloader == nullptr) return;
    m_preloader->Step();
    const float progress = m_preloader->Progress();
    if (m_progress != nullptr) m_progress->SetFloatProperty(kProgressProperty, progress);
    if (m_preloader->IsFinished()) Close();
}

void gmLoadScreenUI::Close()
{
    LoadLog("gmLoadScreenUI::Close: loading finished.\n");
    RequestScreen(kNextScreen);
}
