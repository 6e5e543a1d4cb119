// The engine's XML tables and profile files: every reader on the same bytes.

#include "engine/catalogue_xml.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MemoryFile file(data, size);
    FormatCatalogue catalogue;
    LoadAudioParameters(catalogue, file.path());
    LoadVideoFrameRates(catalogue, file.path());
    if (LoadVideoFormats(catalogue, file.path())) {
        // Categories and items are numbered in document order from 20000.
        int32_t last = 19999;
        for (const FormatCategory& category : catalogue.categories) {
            FUZZ_CHECK(category.id > last);
            last = category.id;
            for (const auto& [name, item] : category.items) {
                FUZZ_CHECK(item.id > category.id);
                FUZZ_CHECK(item.name == name);
                FUZZ_CHECK(!item.ico.empty());
                last = std::max(last, item.id);
            }
        }
    }
    const ProfileLoadStatus status = LoadCurrentFormat(catalogue, file.path());
    FUZZ_CHECK((ProfileLoadMessage(status)[0] != '\0') ==
               (status == ProfileLoadStatus::NotAProfile || status == ProfileLoadStatus::BadFormat));
    return 0;
}
