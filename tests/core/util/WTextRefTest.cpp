/*
 * Checks how WTextRef holds UTF-16 text that is copied, borrowed, adopted or kept alive through a
 * RefWString. Copies of a holder share one counted text, and Set moves only the holder it is given
 * to a new one.
 */
#include "core/util/WTextRef.h"

#include <gtest/gtest.h>

namespace {

TEST(WTextRef, theThreeModesShouldOwnCopyOrBorrow)
{
    // A writable array, so that changing its first letter afterwards tells a copy from a borrowed
    // pointer.
    char16_t buffer[] = u"borrowed";
    WTextRef holder;
    EXPECT_EQ(holder.GetLength(), 0u);
    EXPECT_EQ(holder.GetText()[0], u'\0');

    WTextRef::Set(holder, buffer, nullptr, WTextRef::kCopy);
    buffer[0] = u'B';
    EXPECT_EQ(std::u16string_view(holder.GetText()), u"borrowed");
    EXPECT_EQ(holder.GetLength(), 8u);

    WTextRef::Set(holder, buffer, nullptr, WTextRef::kBorrow);
    EXPECT_EQ(holder.GetText(), buffer);

    char16_t* adopted = new char16_t[3]{u'h', u'i', u'\0'};
    WTextRef::Set(holder, adopted, nullptr, WTextRef::kAdopt); // freed with the text
    EXPECT_EQ(holder.GetText(), adopted);
    // A null text empties the holder even in copy mode.
    WTextRef::Set(holder, nullptr, nullptr, WTextRef::kCopy);
    EXPECT_EQ(holder.GetLength(), 0u);
}

TEST(WTextRef, copiesShouldShareAndKeepTheOwnerAlive)
{
    WTextRef first;
    {
        RefWString owner = RefWString::FromFormat(u"%s-%d", u"text", 5);
        const std::int32_t before = owner.RefCount();
        // The holder takes its own reference, so the text can still be read after owner leaves
        // this block.
        first = WTextRef(owner);
        EXPECT_EQ(owner.RefCount(), before + 1);
        EXPECT_EQ(first.GetText(), owner.CStr());
    }
    WTextRef second = first;
    EXPECT_EQ(first.GetRefCount(), 2);
    EXPECT_EQ(std::u16string_view(second.GetText()), u"text-5");
    // Detaches second alone: the shared count falls from 2 to 1 and first still reads "text-5".
    WTextRef::Set(second, u"new", nullptr, WTextRef::kBorrow);
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(std::u16string_view(first.GetText()), u"text-5");
}

} // namespace
