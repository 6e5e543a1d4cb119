#include "engine/dvd_language.h"

#include <strings.h>

namespace {

// One table entry; name is copied into the string the lookup returns.
struct Language {
    // A two-letter code, matched against the caller's code without regard to case.
    const char* code;
    // The English name returned as it is for that code.
    const char* name;
};

// The first match counts. Several entries a line, left as they are by the formatter.
// clang-format off
constexpr Language kLanguages[] = {
    {"aa", "Afar"}, {"ab", "Abkhazian"}, {"af", "Afrikaans"}, {"sq", "Albanian"}, {"am", "Amharic"},
    {"ar", "Arabic"}, {"hy", "Armenian"}, {"as", "Assamese"}, {"ae", "Avestan"}, {"ay", "Aymara"},
    {"az", "Azerbaijani"}, {"ba", "Bashkir"}, {"eu", "Basque"}, {"be", "Belarusian"}, {"bn", "Bengali"},
    {"bh", "Bihari"}, {"bi", "Bislama"}, {"bs", "Bosnian"}, {"br", "Breton"}, {"bg", "Bulgarian"}, {"my", "Burmese"},
    {"ca", "Catalan"}, {"ch", "Chamorro"}, {"ce", "Chechen"}, {"zh", "Chinese"}, {"cu", "Church Slavic"},
    {"cv", "Chuvash"}, {"kw", "Cornish"}, {"co", "Corsican"}, {"cs", "Czech"}, {"da", "Danish"}, {"nl", "Dutch"},
    {"dz", "Dzongkha"}, {"en", "English"}, {"eo", "Esperanto"}, {"et", "Estonian"}, {"fo", "Faroese"},
    {"fj", "Fijian"}, {"fi", "Finnish"}, {"fr", "French"}, {"fy", "Frisian"}, {"ka", "Georgian"}, {"de", "German"},
    {"gd", "Gaelic (Scots)"}, {"ga", "Irish"}, {"gl", "Gallegan"}, {"gv", "Manx"}, {"el", "Greek, Modern ()"},
    {"gn", "Guarani"}, {"gu", "Gujarati"}, {"he", "Hebrew"}, {"hz", "Herero"}, {"hi", "Hindi"}, {"ho", "Hiri Motu"},
    {"hu", "Hungarian"}, {"is", "Icelandic"}, {"iu", "Inuktitut"}, {"ie", "Interlingue"}, {"ia", "Interlingua"},
    {"id", "Indonesian"}, {"ik", "Inupiaq"}, {"it", "Italian"}, {"jv", "Javanese"}, {"ja", "Japanese"},
    {"kl", "Kalaallisut (Greenlandic)"}, {"kn", "Kannada"}, {"ks", "Kashmiri"}, {"kk", "Kazakh"}, {"km", "Khmer"},
    {"ki", "Kikuyu"}, {"rw", "Kinyarwanda"}, {"ky", "Kirghiz"}, {"kv", "Komi"}, {"ko", "Korean"}, {"kj", "Kuanyama"},
    {"ku", "Kurdish"}, {"lo", "Lao"}, {"la", "Latin"}, {"lv", "Latvian"}, {"ln", "Lingala"}, {"lt", "Lithuanian"},
    {"lb", "Letzeburgesch"}, {"mk", "Macedonian"}, {"mh", "Marshall"}, {"ml", "Malayalam"}, {"mi", "Maori"},
    {"mr", "Marathi"}, {"ms", "Malay"}, {"mg", "Malagasy"}, {"mt", "Maltese"}, {"mo", "Moldavian"},
    {"mn", "Mongolian"}, {"na", "Nauru"}, {"nv", "Navajo"}, {"nr", "Ndebele, South"}, {"nd", "Ndebele, North"},
    {"ng", "Ndonga"}, {"ne", "Nepali"}, {"no", "Norwegian"}, {"nn", "Norwegian Nynorsk"},
    {"nb", "Norwegian Bokmaal"}, {"ny", "Chichewa; Nyanja"}, {"oc", "Occitan (post 1500); Provencal"},
    {"or", "Oriya"}, {"om", "Oromo"}, {"od", "On Screen Display"}, {"os", "Ossetian; Ossetic"}, {"pa", "Panjabi"},
    {"fa", "Persian"}, {"pi", "Pali"}, {"pl", "Polish"}, {"pt", "Portuguese"}, {"ps", "Pushto"}, {"qu", "Quechua"},
    {"rm", "Raeto-Romance"}, {"ro", "Romanian"}, {"rn", "Rundi"}, {"ru", "Russian"}, {"sg", "Sango"},
    {"sa", "Sanskrit"}, {"sr", "Serbian"}, {"hr", "Croatian"}, {"si", "Sinhalese"}, {"sk", "Slovak"},
    {"sl", "Slovenian"}, {"se", "Northern Sami"}, {"sm", "Samoan"}, {"sn", "Shona"}, {"sd", "Sindhi"},
    {"so", "Somali"}, {"st", "Sotho, Southern"}, {"es", "Spanish"}, {"sc", "Sardinian"}, {"ss", "Swati"},
    {"su", "Sundanese"}, {"sw", "Swahili"}, {"sv", "Swedish"}, {"ty", "Tahitian"}, {"ta", "Tamil"}, {"tt", "Tatar"},
    {"te", "Telugu"}, {"tg", "Tajik"}, {"tl", "Tagalog"}, {"th", "Thai"}, {"bo", "Tibetan"}, {"ti", "Tigrinya"},
    {"to", "Tonga (Tonga Islands)"}, {"tn", "Tswana"}, {"ts", "Tsonga"}, {"tr", "Turkish"}, {"tk", "Turkmen"},
    {"tw", "Twi"}, {"ug", "Uighur"}, {"uk", "Ukrainian"}, {"ur", "Urdu"}, {"uz", "Uzbek"}, {"vi", "Vietnamese"},
    {"vo", "Volapuk"}, {"cy", "Welsh"}, {"wo", "Wolof"}, {"xh", "Xhosa"}, {"yi", "Yiddish"}, {"yo", "Yoruba"},
    {"za", "Zhuang"}, {"zu", "Zulu"},
};
// clang-format on

}  // namespace

std::string GetDvdLanguageName(const char* code)
{
    // Null and empty codes skip the search, so strcasecmp is never given a null pointer.
    if (code && *code) {
        // The walk stops at the first match, so an earlier entry hides any later entry with the
        // same code.
        for (const Language& language : kLanguages) {
            // strcasecmp compares whole strings, so "EN" matches "en" but a longer code such as
            // "eng" matches no entry.
            if (strcasecmp(language.code, code) == 0)
                return language.name;
        }
    }
    // Every name in the table is non-empty and this fallback is too, so the result is never an
    // empty string.
    return "??";
}
