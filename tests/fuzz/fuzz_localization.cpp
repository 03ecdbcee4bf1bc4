// A language file: loading never fails on its content, and every key reads as some text.
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/base/localization.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string& dir = fuzz::ScratchFolder();
    std::ofstream(dir + "/english.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Localization::Load(dir);
    engine::Localization::SetLanguage("english");
    for (const char* key : {"meteo_RAIN", "", "a"}) (void)engine::Localization::Get(key);
    return 0;
}
