#pragma once
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"

namespace Pellora::Systems::PopUps {

/// A page of text authored in content (the privacy policy): a title and its paragraphs.
class TextPage : public engine::DataAsset {
    ENGINE_OBJECT(TextPage, engine::DataAsset, "Pellora.Systems.PopUps.TextPage")
public:
    TextPage() = default;
    void Describe(engine::FieldVisitor& v) override;

    /// The paragraphs one after the other, a blank line between two.
    std::string Body() const;

    std::string title;
    std::vector<std::string> paragraphs;
};

}  // namespace Pellora::Systems::PopUps
