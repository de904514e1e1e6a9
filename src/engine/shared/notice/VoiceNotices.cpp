/*
 * Both functions convert the wide name to code page 65001, which is UTF-8, and return the answer
 * of the matching client notice.
 */
#include "engine/shared/notice/VoiceNotices.h"

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

bool FireVoiceStateNotice(const RefWString& memberName, bool enabled)
{
    return ECM_Client::SendNotice_00000013(RefString::FromWide(memberName, 65001), enabled);
}

bool FireTalkingNotice(std::uint32_t number, const RefWString& speakerName, bool talking)
{
    return ECM_Client::SendNotice_00000023(number, RefString::FromWide(speakerName, 65001), talking);
}
