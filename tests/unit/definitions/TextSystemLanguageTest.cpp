/*
 * Checks how a language is chosen from environment variables and preferred locales, and how single
 * locales and language codes map to a LanguageType. Detect gets its variables through a function
 * passed in, so the result does not depend on the machine running the test. FromLocale is lenient:
 * it gives English for a locale it does not know and no value only where no language is named.
 * ParseLanguageCode is strict and gives no value for an unknown code.
 */
#include "definitions/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace nibbora {
namespace {

struct DetectCase {
    const char* what;
    // Holds only the variables that are set. A missing name reads as null, while an empty value
    // stays an empty string, and the cases cover both.
    std::map<std::string, std::string> environment;
    std::vector<std::string> preferredLocales;
    LanguageType expected;
};

TEST(TextSystemLanguageTest,
     GivenEnvironmentAndPreferredLocales_WhenDetecting_ThenTheFirstNamedLanguageWins) {
    // An unknown language and no language are different results. LC_ALL "C" with LANG "C.UTF-8"
    // names none, so the search goes on to the preferred "pt_BR" and gives Portuguese. LANG
    // "xx_YY.UTF-8" names a language that is not supported, so the search ends in English although
    // "fr_FR" is preferred. Lists behave otherwise: "xx:de" passes over "xx" and gives German.
    const DetectCase cases[] = {
        {"nothing set", {}, {}, LanguageType::English},
        {"LANG only", {{"LANG", "ko_KR.UTF-8"}}, {}, LanguageType::Korean},
        {"LANGUAGE list takes its first entry",
         {{"LANGUAGE", "fr:de"}, {"LANG", "en_US.UTF-8"}},
         {},
         LanguageType::French},
        {"LANGUAGE list skips a language we lack", {{"LANGUAGE", "xx:de"}}, {}, LanguageType::German},
        {"LANGUAGE of unknown languages only",
         {{"LANGUAGE", "xx:yy"}, {"LANG", "fr_FR"}},
         {},
         LanguageType::English},
        {"empty LANGUAGE is unset", {{"LANGUAGE", ""}, {"LANG", "ja_JP.UTF-8"}}, {}, LanguageType::Japanese},
        {"LC_ALL over LANG", {{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {}, LanguageType::Russian},
        {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, {}, LanguageType::Italian},
        {"LANG=C names none", {{"LANG", "C"}}, {}, LanguageType::English},
        {"C falls through to preferred",
         {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}},
         {"pt_BR"},
         LanguageType::Portuguese},
        {"POSIX falls through to LANG",
         {{"LC_ALL", "POSIX"}, {"LANG", "es_ES.UTF-8"}},
         {},
         LanguageType::Spanish},
        {"unknown language", {{"LANG", "xx_YY.UTF-8"}}, {"fr_FR"}, LanguageType::English},
        {"traditional by region", {{"LANG", "zh_TW.UTF-8"}}, {}, LanguageType::ChineseTr},
        {"traditional Hong Kong", {{"LANG", "zh_HK.UTF-8"}}, {}, LanguageType::ChineseTr},
        {"simplified by region", {{"LANG", "zh_CN.UTF-8"}}, {}, LanguageType::ChineseSm},
        {"preferred list skips one we lack", {}, {"xx", "zh_Hant", "en_US"}, LanguageType::ChineseTr},
        {"preferred BCP 47 form", {}, {"zh-Hant-HK"}, LanguageType::ChineseTr},
        {"preferred Portuguese", {}, {"pt_BR"}, LanguageType::Portuguese},
        {"preferred only C", {}, {"C"}, LanguageType::English},
    };
    for (const DetectCase& c : cases) {
        // Answers in the manner of getenv, with null for an unset name. The returned pointer
        // refers to the string inside the case, which outlives the call to Detect.
        const auto getEnvironment = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(SystemLanguage::Detect(getEnvironment, c.preferredLocales), c.expected) << c.what;
    }
}

TEST(TextSystemLanguageTest, GivenOneLocale_WhenMapped_ThenItsLanguageOrNoneIsGiven) {
    // For Chinese the script decides first, then the region: TW, HK and MO give traditional, and a
    // bare "zh" gives simplified. Upper and lower case are equal, and an encoding or a modifier
    // such as "@euro" changes nothing. "in" is the older code for Indonesian, so it must match
    // "id".
    const struct {
        const char* locale;
        std::optional<LanguageType> expected;
    } cases[] = {
        {"", std::nullopt},
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"en_GB", LanguageType::English},
        {"ko", LanguageType::Korean},
        {"zh", LanguageType::ChineseSm},
        {"zh_SG.GB2312", LanguageType::ChineseSm},
        {"zh-Hans-HK", LanguageType::ChineseSm}, // the script outranks the region
        {"zh_Hant", LanguageType::ChineseTr},
        {"ZH_tw", LanguageType::ChineseTr},
        {"zh_MO", LanguageType::ChineseTr},
        {"ja_JP.eucJP", LanguageType::Japanese},
        {"es_MX", LanguageType::Spanish},
        {"pt_BR.UTF-8", LanguageType::Portuguese},
        {"ru_UA", LanguageType::Russian},
        {"it_CH", LanguageType::Italian},
        {"de_AT@euro", LanguageType::German},
        {"fr_CA", LanguageType::French},
        {"id_ID", LanguageType::Indonesian},
        {"in_ID", LanguageType::Indonesian},
        {"th_TH", LanguageType::Thai},
        {"ar_EG", LanguageType::Arabic},
        {"vi_VN", LanguageType::Vietnamese},
        {"xx_YY", LanguageType::English},
        {"sr_RS@latin", LanguageType::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SystemLanguage::FromLocale(c.locale), c.expected) << '"' << c.locale << '"';
}

TEST(TextSystemLanguageTest, GivenLanguageCodes_WhenParsed_ThenEachNamesItsLanguageAndOthersNone) {
    // The round trip also guards against two languages sharing a code, since one of them would
    // then parse back as the other.
    for (int32_t index = 0; index < DataMaster::languageCount; ++index) {
        const auto lang = static_cast<LanguageType>(index);
        EXPECT_EQ(SystemLanguage::ParseLanguageCode(SystemLanguage::LanguageCode(lang)), lang) << index;
    }
    EXPECT_EQ(SystemLanguage::LanguageCode(LanguageType::ChineseTr), "zh-Hant");
    // An out-of-range language is written as "en", so reading that code back gives English and not
    // the original value.
    EXPECT_EQ(SystemLanguage::LanguageCode(static_cast<LanguageType>(15)), "en");
    // Case is ignored and an underscore is accepted in place of the hyphen.
    EXPECT_EQ(SystemLanguage::ParseLanguageCode("ZH_hans"), LanguageType::ChineseSm);
    EXPECT_EQ(SystemLanguage::ParseLanguageCode("KO"), LanguageType::Korean);
    // "zh" is refused because it does not say which script is meant, although FromLocale accepts
    // it. "en-US" is refused because a region is not part of a code.
    for (const char* bad : {"", "zh", "kr", "en-US", "english", "xx"})
        EXPECT_EQ(SystemLanguage::ParseLanguageCode(bad), std::nullopt) << bad;
}

} // namespace
} // namespace nibbora
