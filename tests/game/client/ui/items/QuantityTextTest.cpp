// The typed quantity: digits after leading zeros, held at 32 bits, empty text is no value.
#include <gtest/gtest.h>

#include <string>

#include "game/client/ui/items/store/QuantityText.h"

namespace quantitytext_test {

// One typed text with the expected result. The empty flag separates no input from a typed or
// unreadable value of 0.
struct Case {
    std::u16string text;
    bool empty;
    std::uint32_t value;
};

class TypedQuantityCase : public ::testing::TestWithParam<Case> {};

TEST_P(TypedQuantityCase, readsTheDigitsItCan)
{
    const TypedQuantity typed = ParseTypedQuantity(GetParam().text);
    EXPECT_EQ(typed.empty, GetParam().empty);
    EXPECT_EQ(typed.value, GetParam().value);
}

// Reading stops at the first character that is no digit: "12x3" gives 12, and "x12" gives 0
// without being empty. Twenty nines exceed 32 bits and are held at 4294967295.
INSTANTIATE_TEST_SUITE_P(Texts, TypedQuantityCase,
                         ::testing::Values(Case{u"", true, 0}, Case{u"0", false, 0}, Case{u"0007", false, 7},
                                           Case{u"12", false, 12}, Case{u"12x3", false, 12}, Case{u"x12", false, 0},
                                           Case{u"0x1F", false, 0}, Case{u"4294967295", false, 4294967295u},
                                           Case{u"99999999999999999999", false, 4294967295u},
                                           Case{u"-5", false, 0}));

TEST(QuantityCharacter, acceptsDecimalDigitsOnly)
{
    for (char16_t c = u'0'; c <= u'9'; ++c) EXPECT_TRUE(IsQuantityCharacter(c));
    // U+0660 is the Arabic-Indic zero, a decimal digit in Unicode, yet only ASCII 0 to 9 are
    // accepted.
    for (char16_t c : {u'a', u'-', u'+', u' ', u'\u0660', u'x'}) EXPECT_FALSE(IsQuantityCharacter(c));
}

} // namespace quantitytext_test
