#pragma once
#include <string>
#include <string_view>

#include "game/framework/SaveData.h"

namespace Pellora::Systems {

enum class SaveFormat { Binary = 0, JSON = 1 };

// Both formats hold one tree: an object from key to a tagged value,
//     {"type": "int" | "bool" | "double", "value": ...}
//     {"type": "record", "class": "<full type name>", "value": {<declared field>: <value>, ...}}
//     {"type": "typeStack", "value": ["<full type name>", ...]}   (bottom first)
// A double that is not finite is written as the text "NaN", "Infinity" or "-Infinity".
// JSON is that tree as UTF-8 text. Binary is the CBOR self-describe tag (D9 D9 F7) followed by
// the same tree in CBOR (RFC 8949). The two tell themselves apart by their first byte, so a
// reader needs no format setting.
class SaveDataSerializer {
public:
    static std::string Serialize(const SaveData& data, SaveFormat format);
    /// Reads either format. False, with what was wrong and where, when the bytes are not a whole
    /// and well-formed save; `out` is then untouched.
    static bool Deserialize(std::string_view bytes, SaveData& out, std::string& error, SaveFormat* format = nullptr);
};

}  // namespace Pellora::Systems
