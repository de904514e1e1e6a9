// The C library locale of the player's language.
//
// The language value (enumeration 74) chooses a Linux locale; only LC_CTYPE, LC_COLLATE,
// LC_TIME and LC_MESSAGES follow it. LC_NUMERIC stays "C" for the whole run, so every number
// is printed and read with "." whatever the language. setlocale is process-wide and not
// safe while other threads run, so the locale is set once, before start-up starts threads.
#pragma once

#include <cstdint>
#include <string>

// "en_GB.UTF-8", "zh_CN.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "ru_RU.UTF-8", and
// "en_US.UTF-8" for every other value.
const char* GetLocaleNameForLanguage(std::uint32_t language);

// Sets the four categories to the language's locale and returns the name the C library
// reports. When that locale is not installed, an installed UTF-8 one takes its place
// ("C.UTF-8", else "C") and fellBack (when given) is set; text is then still read as UTF-8.
std::string SetClientLocale(std::uint32_t language, bool* fellBack = nullptr);
