/*
 * Checks how a client language number becomes a Linux locale name and what putting that locale in
 * force does to the process. The C locale is process-wide, so the tests that set it put "C" back
 * at the end.
 */
#include "shell/client/ClientLocale.h"

#include <clocale>
#include <locale.h>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

TEST(ClientLocale, languagesShouldMapToLinuxLocaleNames)
{
    // Languages 2 and 0x10000005 share en_US.UTF-8.
    struct Case {
        std::uint32_t language;
        const char* name;
    } cases[] = {{0x10000001, "en_GB.UTF-8"}, {0x10000002, "zh_CN.UTF-8"}, {0x10000003, "fr_FR.UTF-8"},
                 {0x10000004, "de_DE.UTF-8"}, {0x10000007, "ru_RU.UTF-8"}, {2, "en_US.UTF-8"},
                 {0x10000005, "en_US.UTF-8"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetLocaleNameForLanguage(c.language), c.name) << std::hex << c.language;
}

TEST(ClientLocale, settingTheLocaleShouldNeverTouchNumbers)
{
    for (std::uint32_t language : {0x10000003u, 0x10000004u, 0x10000007u, 2u}) {
        const std::string applied = SetClientLocale(language);
        EXPECT_FALSE(applied.empty());
        EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), applied);
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        // French, German and Russian locales write a decimal comma; under one, strtod would stop
        // at the point and give 1.
        EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
    }
    std::setlocale(LC_ALL, "C");
}

TEST(ClientLocale, aMissingLocaleShouldFallBackToAnInstalledUtf8One)
{
    for (std::uint32_t language : {0x10000001u, 0x10000002u, 0x10000003u, 0x10000004u, 0x10000007u, 2u}) {
        const char* wanted = GetLocaleNameForLanguage(language);
        // newlocale tests for the locale without changing the process's own, and gives null when
        // it is not installed.
        locale_t probe = ::newlocale(LC_CTYPE_MASK, wanted, nullptr);
        const bool installed = probe != nullptr;
        if (probe != nullptr)
            ::freelocale(probe);
        // Starts as true, so an installed locale passes only if SetClientLocale writes false.
        bool fellBack = true;
        const std::string applied = SetClientLocale(language, &fellBack);
        EXPECT_EQ(fellBack, !installed) << wanted;
        if (installed) {
            EXPECT_EQ(applied, wanted);
        } else {
            EXPECT_EQ(applied, "C.UTF-8") << wanted;
        }
        EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)), applied);
    }
    std::setlocale(LC_ALL, "C");
}
