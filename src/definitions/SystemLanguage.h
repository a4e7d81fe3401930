#pragma once
// The interface language the desktop asks for, and the short codes that name our fifteen
// languages on the command line ("--lang ko"), in texts.json and for choosing fonts.
//
// Sources, first that names a language wins: LANGUAGE (a colon-separated preference list),
// LC_ALL, LC_MESSAGES, LANG, then the caller's preferred locales (the window layer passes the
// desktop's list). "C" and "POSIX" name no language, so the next source is asked. Within a
// list the first language we have wins; a language we do not have gives English.

#include "definitions/DataMaster.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nibbora::SystemLanguage {

/// Reads one environment variable like std::getenv: null when unset.
using EnvironmentReader = std::function<const char*(const char* name)>;

/// The language of one locale name: POSIX form ("pt_BR.UTF-8", "zh_TW", "sr_RS@latin") or
/// BCP 47 form ("zh-Hant-HK", "pt-BR"). Chinese is traditional for the script Hant or the
/// regions TW, HK and MO, else simplified. Empty, "C" and "POSIX" give nullopt; a language
/// the game does not have gives English.
std::optional<LanguageType> FromLocale(std::string_view locale);

/// The language for a first start, from the environment read through getEnvironment and then
/// preferredLocales (most preferred first); English when no source names a language.
LanguageType Detect(const EnvironmentReader& getEnvironment, std::span<const std::string> preferredLocales);

/// Detect() on this process's environment.
LanguageType DetectFromProcess(std::span<const std::string> preferredLocales = {});

/// The code of lang: "en", "ko", "zh-Hans", "zh-Hant", "ja", "es", "pt", "ru", "it", "de",
/// "fr", "id", "th", "ar", "vi"; "en" for a value outside the enumeration.
std::string_view LanguageCode(LanguageType lang);

/// The language named by one of the codes of LanguageCode, ignoring case and accepting '_'
/// for '-'; nullopt for anything else.
std::optional<LanguageType> ParseLanguageCode(std::string_view code);

} // namespace nibbora::SystemLanguage
