// Feeds arbitrary bytes to the save-data reader, as a save file and as a backup entry. Whatever
// the reader accepts must survive a round trip through both formats unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/Base64.h"
#include "game/framework/SaveDataSerializer.h"

using Pellora::Systems::SaveData;
using Pellora::Systems::SaveDataSerializer;
using Pellora::Systems::SaveFormat;

namespace {

void CheckRoundTrip(std::string_view bytes) {
    SaveData data;
    std::string error;
    if (!SaveDataSerializer::Deserialize(bytes, data, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return;
    }
    for (SaveFormat format : {SaveFormat::JSON, SaveFormat::Binary}) {
        std::string written = SaveDataSerializer::Serialize(data, format);
        SaveData again;
        if (!SaveDataSerializer::Deserialize(written, again, error)) std::abort();
        if (again.Count() != data.Count()) std::abort();
        if (SaveDataSerializer::Serialize(again, format) != written) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(bytes);
    if (auto decoded = engine::Base64::Decode(bytes)) CheckRoundTrip(*decoded);
    return 0;
}
