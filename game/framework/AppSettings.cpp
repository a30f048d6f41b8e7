/*
 * Lists the settings for the engine's field visitor, applies a changed log filter and gives
 * quality levels their names.
 */
#include "game/framework/AppSettings.h"

namespace Pellora::Systems {

ENGINE_REGISTER(AppSettings)

void AppSettings::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("qualityLevel", qualityLevel);
    v("saveFormat", saveFormat);
    v("vornLogType", vornLogType);
}

void AppSettings::SetVornLogType(engine::LogType type) {
    vornLogType = type;
    engine::Log::SetFilter(type);
}

const char* QualityName(AppQuality quality) {
    switch (quality) {
        case AppQuality::Low: return "Low";
        case AppQuality::Medium: return "Medium";
        case AppQuality::High: return "High";
    }
    // Reached only by a value outside the enum's three, such as a cast number.
    return "";
}

}  // namespace Pellora::Systems
