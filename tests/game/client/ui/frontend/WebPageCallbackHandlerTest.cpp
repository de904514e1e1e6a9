/*
 * These tests cover the calls a web page can make into the game, from parsing the name and
 * argument to opening an address. The parser functions are tested on plain text first. The fixture
 * then builds a real handler over a test property table and a recording opener, passes arguments
 * as array properties as the page would, and looks at the returned call and at the addresses
 * opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/container/List.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/frontend/WebCallbackReader.h"
#include "game/client/ui/frontend/WebPageCallbackHandler.h"
#include "platform/shellopen/ShellOpen.h"

namespace webcallbacks_test {

constexpr PropertyID kPageArguments = 2667, kPageNumber = 2664, kPageText = 2669;

class PageCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        table->AddDefinition(proptest::MakeDefinition(kPageArguments, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kPageNumber, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(kPageText, PropertyType::String));
        // The opener is installed before the handler exists, so no callback can reach a real
        // browser during a test.
        platform::SetExternalUrlOpener(&opener);
        handler = new WebPageCallbackHandler();
    }
    void TearDown() override
    {
        // The handler is reference counted: the reference held since its creation is given back
        // with Release and not with delete. The global opener is cleared afterwards, because it
        // points into this fixture.
        handler->Release();
        platform::SetExternalUrlOpener(nullptr);
    }
    // Builds the argument array as a page sends it, with one string property per text. Both
    // property types must already be defined in the table, which SetUp does.
    static PropertyValue Texts(std::initializer_list<const char16_t*> texts)
    {
        PropertyValue list(kPageArguments);
        for (const char16_t* text : texts) {
            PropertyValue item(kPageText);
            item.SetText(RefWString(text));
            list.Append(item);
        }
        return list;
    }

    // Declared first so that the property table exists before SetUp asks for it and is destroyed
    // after the other members.
    proptest::PropertyTestWorld world;
    platform::NullExternalUrlOpener opener;
    WebPageCallbackHandler* handler = nullptr;
};

} // namespace webcallbacks_test

using namespace webcallbacks_test;

TEST(WebCallbackReader, dataIdsShouldReadInDecimalHexAndOctalWithinThirtyTwoBits)
{
    // The decimal and hex forms name the same number: 0x70000000 is 1879048192, and 31 more gives
    // 1879048223.
    EXPECT_EQ(ParseCallbackDID("1879048223"), 0x7000001Fu);
    EXPECT_EQ(ParseCallbackDID(" 0x7000001F"), 0x7000001Fu);
    EXPECT_EQ(ParseCallbackDID("0X7000001Fzz"), 0x7000001Fu);
    // A leading zero selects octal, so 017 is 1 * 8 + 7 = 15. A leading plus and trailing letters
    // are tolerated, as the next line shows.
    EXPECT_EQ(ParseCallbackDID("017"), 15u);
    EXPECT_EQ(ParseCallbackDID("+12abc"), 12u);
    EXPECT_EQ(ParseCallbackDID("0x"), InvalidDID);
    EXPECT_EQ(ParseCallbackDID("-1"), InvalidDID);
    // This is 2 to the power of 32, one more than fits, and is rejected instead of wrapping to 0.
    // The largest value that fits is accepted below.
    EXPECT_EQ(ParseCallbackDID("4294967296"), InvalidDID);
    EXPECT_EQ(ParseCallbackDID("0xFFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(ParseCallbackDID(""), InvalidDID);
}

TEST(WebCallbackReader, namesShouldMatchInAnyCaseAndOnlyAsTheHandlerSpellsThem)
{
    EXPECT_EQ(ReadWebCallbackText(u"oPeNdReSsInGrOoM", std::string("5")).kind, WebCallbackKind::OpenDressingRoom);
    EXPECT_EQ(ReadWebCallbackText(u"ExaminInChat", std::string("5")).kind, WebCallbackKind::ExamineInChat);
    // The registered name lacks an "e", and that spelling is the one matched. The dictionary
    // spelling is unknown to the handler, so correcting the name would break pages that use it.
    EXPECT_EQ(ReadWebCallbackText(u"ExamineInChat", std::string("5")).kind, WebCallbackKind::None);
    EXPECT_EQ(ReadWebCallbackText(u"OpenDressingRoom", std::nullopt).kind, WebCallbackKind::None);
    const WebCallbackCall file = ReadWebCallbackText(u"OpenExternalUrl", std::string("file:///etc/passwd"));
    // A file address is still recognised as a call to open one; the separate flag is what refuses
    // it.
    EXPECT_EQ(file.kind, WebCallbackKind::OpenExternalUrl);
    EXPECT_FALSE(file.addressAllowed);
    EXPECT_TRUE(ReadWebCallbackText(u"openexternalurl", std::string("https://example.org/")).addressAllowed);
}

TEST_F(PageCalls, theHandlerShouldRegisterItsFiveNamesInOrder)
{
    List<RefWString> names;
    handler->RegisterCallbackNames(names);
    std::u16string joined;
    for (auto it = names.Begin(); it != names.End(); ++it)
        joined += std::u16string(it.GetNode()->value.CStr()) + u",";
    EXPECT_EQ(joined, u"OpenDressingRoom,ExaminInChat,ExaminePinned,TryOnMountAppearanceTrait,OpenExternalUrl,");
    void* base = nullptr;
    EXPECT_EQ(handler->QueryInterface(IID_Base, &base), S_OK);
    // A successful QueryInterface adds a reference, which must be released here or the handler
    // would outlive the test.
    static_cast<IUnknown*>(base)->Release();
    // Starts as a non-null pointer, so the null check below proves that a failed query clears the
    // output.
    void* other = &base;
    EXPECT_EQ(handler->QueryInterface(IID_ClassFactory, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(PageCalls, onlyAWebAddressGivenAsAStringShouldBeOpened)
{
    handler->HandleCallback(u"OpenExternalUrl", Texts({u"https://example.org/a?b=c"}));
    // The name matches in any case, so it is the argument that is refused here: a local path is
    // not a web address. The next call fails too, although it begins with https, because spaces
    // and further text follow the address.
    handler->HandleCallback(u"OPENEXTERNALURL", Texts({u"C:\\Windows\\system32\\calc.exe"}));
    handler->HandleCallback(u"OpenExternalUrl", Texts({u"https://example.org/ ; rm -rf ~"}));
    PropertyValue number(kPageArguments);
    PropertyValue item(kPageNumber);
    item.SetInt(5);
    number.Append(item);
    // A number where a string is expected, like an empty array below, makes the result None, so
    // the opener is never reached.
    EXPECT_EQ(handler->HandleCallback(u"OpenExternalUrl", number).kind, WebCallbackKind::None);
    EXPECT_EQ(handler->HandleCallback(u"OpenExternalUrl", PropertyValue(kPageArguments)).kind, WebCallbackKind::None);
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "https://example.org/a?b=c");
}

TEST_F(PageCalls, aDataIdInHexOrDecimalShouldNameTheSameObject)
{
    EXPECT_EQ(handler->HandleCallback(u"ExaminePinned", Texts({u"0x7000001F"})).did, 0x7000001Fu);
    EXPECT_EQ(handler->HandleCallback(u"examinepinned", Texts({u"1879048223"})).did, 0x7000001Fu);
    // The text "0" parses as a number but names no object.
    EXPECT_EQ(handler->HandleCallback(u"TryOnMountAppearanceTrait", Texts({u"0"})).did, InvalidDID);
}
