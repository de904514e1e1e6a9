/*
 * Recognises the client's topic request by its word and builds the bare role notice that answers
 * it.
 */
#include "integration/support/prompts/TestWorldTopicNotice.h"

#include "core/string/RefWString.h"
#include "game/client/notice/EventMessage.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldScripts.h"

namespace testworld {

bool IsTestWorldTopicRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed)
{
    std::uint32_t word = 0;
    RefWString text;
    // The word alone decides once the message has been read; the text it carries is ignored.
    return ReadScriptTextMessage(typeId, packed, word, text) && word == scripts::kTopicRequestWord;
}

NetMessage* TestWorldTopicNotice()
{
    auto* message = new EventMessage();
    message->noticeId = ControlledRoleList::kTopic;
    return message;
}

} // namespace testworld
