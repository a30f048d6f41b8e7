#pragma once
#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace Pellora::Systems {

enum class AppQuality { Low = 0, Medium = 1, High = 2 };

/// The serializer's data formats; the save file uses Binary or JSON (Nodes is written as JSON).
enum class DataFormat { Binary = 0, JSON = 1, Nodes = 2 };

/// Application-wide settings, authored as a data asset.
class AppSettings : public engine::DataAsset {
    ENGINE_OBJECT(AppSettings, engine::DataAsset, "Pellora.Systems.AppSettings")
public:
    void Describe(engine::FieldVisitor& v) override;

    AppQuality QualityLevel() const { return qualityLevel; }
    DataFormat SaveFormat() const { return saveFormat; }
    engine::LogType VornLogType() const { return vornLogType; }
    /// Also applies the filter to the engine log at once.
    void SetVornLogType(engine::LogType type);

    AppQuality qualityLevel = AppQuality::High;
    DataFormat saveFormat = DataFormat::JSON;
    engine::LogType vornLogType = engine::LogType::Exception;
};

/// "Low", "Medium" or "High".
const char* QualityName(AppQuality quality);

}  // namespace Pellora::Systems

ENGINE_ENUM(Pellora::Systems::AppQuality, {Pellora::Systems::AppQuality::Low, "Low"},
            {Pellora::Systems::AppQuality::Medium, "Medium"}, {Pellora::Systems::AppQuality::High, "High"})
ENGINE_ENUM(Pellora::Systems::DataFormat, {Pellora::Systems::DataFormat::Binary, "Binary"},
            {Pellora::Systems::DataFormat::JSON, "JSON"}, {Pellora::Systems::DataFormat::Nodes, "Nodes"})
ENGINE_ENUM(engine::LogType, {engine::LogType::Error, "Error"}, {engine::LogType::Assert, "Assert"},
            {engine::LogType::Warning, "Warning"}, {engine::LogType::Log, "Log"},
            {engine::LogType::Exception, "Exception"})
