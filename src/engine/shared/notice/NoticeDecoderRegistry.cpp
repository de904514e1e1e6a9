/*
 * Maps notice ids to factories in one table, built the first time a function here needs it.
 */
#include "engine/shared/notice/NoticeDecoderRegistry.h"

#include "core/container/HashMap.h"

namespace {

using NoticeDecoderTable = HashTable<HashMapNode<std::uint32_t, NoticeDecoderFactory>>;

NoticeDecoderTable& NoticeDecoders()
{
    static NoticeDecoderTable table(0);
    return table;
}

} // namespace

void RegisterNoticeDecoder(std::uint32_t noticeId, NoticeDecoderFactory factory)
{
    // A null factory is dropped, so it cannot occupy an id and shut out a later real one.
    if (factory != nullptr) {
        NoticeDecoders().Insert(noticeId, factory);
    }
}

NoticeDecoderFactory FindNoticeDecoder(std::uint32_t noticeId)
{
    NoticeDecoderFactory factory = nullptr;
    NoticeDecoders().Get(noticeId, factory);
    return factory;
}

void ResetNoticeDecodersForTests()
{
    NoticeDecoders().Clear();
}
