/*
 * Turns a language value into a locale name and applies it process-wide, using LC_CTYPE to find a
 * name the C library accepts before the other categories get it.
 */
#include "shell/client/ClientLocale.h"

#include <clocale>

const char* GetLocaleNameForLanguage(std::uint32_t language)
{
    switch (language) {
    case 0x10000001: return "en_GB.UTF-8";
    case 0x10000002: return "zh_CN.UTF-8";
    case 0x10000003: return "fr_FR.UTF-8";
    case 0x10000004: return "de_DE.UTF-8";
    case 0x10000007: return "ru_RU.UTF-8";
    default: return "en_US.UTF-8";
    }
}

std::string SetClientLocale(std::uint32_t language, bool* fellBack)
{
    if (fellBack != nullptr)
        *fellBack = false;
    const char* name = GetLocaleNameForLanguage(language);
    // LC_CTYPE first: when a locale is missing nothing else is touched, so the categories
    // never disagree.
    const char* result = std::setlocale(LC_CTYPE, name);
    // The check comes before each attempt, so an accepted language locale leaves fellBack false,
    // and an accepted "C.UTF-8" keeps "C" from being tried.
    for (const char* fallback : {"C.UTF-8", "C"}) {
        if (result != nullptr)
            break;
        name = fallback;
        result = std::setlocale(LC_CTYPE, name);
        if (fellBack != nullptr)
            *fellBack = true;
    }
    if (result == nullptr)
        return "C";
    // Copied now because later setlocale calls may overwrite the string that result points to.
    std::string applied = result;
    std::setlocale(LC_COLLATE, name);
    std::setlocale(LC_TIME, name);
    std::setlocale(LC_MESSAGES, name);
    return applied;
}
