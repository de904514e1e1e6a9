#include "core/string/text/SplitAtAnyOf.h"

#include "core/container/TextCursor.h"

std::int32_t SplitAtAnyOf(RefString text, RefString separators, List<RefString>& list)
{
    std::int32_t count = 0;
    TextCursor cursor(&text);
    cursor.SetMark(0);
    const std::uint32_t length = text.Length();
    while (cursor.FindAnyOf(separators)) {
        const std::uint32_t at = cursor.Position();
        if (at > cursor.Mark()) {
            if (list.PushBack(text.Mid(cursor.Mark(), at - 1))) ++count;
        }
        const std::uint32_t next = at + 1 < length ? at + 1 : length;
        cursor.SetPosition(next);
        cursor.SetMark(next);
    }
    if (length > cursor.Mark()) {
        if (list.PushBack(text.Mid(cursor.Mark(), length - 1))) ++count;
    }
    return count;
}
