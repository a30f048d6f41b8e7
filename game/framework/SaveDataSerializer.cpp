/*
 * Turns the save data into bytes and back by way of a json tree. Writing visits the values one by
 * one, wraps each in an object with its type tag, and dumps the tree as JSON or CBOR. Reading goes
 * in two stages: Parse picks the format from the first bytes and builds a bare tree under depth
 * and text checks, then ReadValue checks the tags and makes typed values. Records go through their
 * own Describe in both directions, with a writer or a reader as the visitor. A failure at any
 * stage refuses the whole save with a message, and the caller's data is replaced only after the
 * last entry has passed.
 */
#include "game/framework/SaveDataSerializer.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/FieldKinds.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/Utf8.h"

namespace Pellora::Systems {

using nlohmann::json;

namespace {

// Serialize puts these bytes before the tree, and Parse cuts them off again before the CBOR reader
// starts, so both must use the same mark.
constexpr unsigned char kCborMagic[] = {0xD9, 0xD9, 0xF7};
constexpr size_t kMaxDepth = 8;  // the deepest valid tree is 4 levels

const char* kTypeInt = "int";
const char* kTypeBool = "bool";
const char* kTypeDouble = "double";
const char* kTypeRecord = "record";
const char* kTypeStack = "typeStack";

// ---- writing ----

json DoubleToJson(double d) {
    // nlohmann dumps a number that is not finite as null, which would lose which of the three it
    // was. JsonToDouble knows exactly these texts, so the two functions have to change together.
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    return d;
}

// A record holds numbers, bools and texts: the save is a flat tree that has to read back exactly,
// and references or assets would name objects of one run. Its fields go through the kinds' own
// read and write with the save's number rules below.
bool HeldInSaves(const engine::FieldType& type) {
    using K = engine::FieldType::Kind;
    // Writer and reader share this test. A kind let in here must be handled by the number and text
    // rules of both visitors.
    return type.kind == K::Bool || type.kind == K::Int || type.kind == K::Float || type.kind == K::Double ||
           type.kind == K::String;
}

// Collects a record's fields while Describe calls Field for them. className has to be set before
// Describe runs, because the error message reads through it.
struct RecordWriter final : engine::FieldVisitor, engine::FieldJsonOut {
    json fields = json::object();
    const std::string* className = nullptr;
    void Field(const char* name, void* value, const engine::FieldType& type) override {
        if (!HeldInSaves(type)) {
            engine::Log::Errorf("Save data: field '{}' of {} is of a kind the save data cannot hold; not saved", name,
                                *className);
            return;
        }
        // The writer passes itself along, so a float or double field comes back to Single or Real
        // below for its number form.
        fields[name] = type.ops().write(*this, value, type);
    }
    // A float is written as the double it widens to, so that it reads back bit for bit.
    json Single(float f) const override { return DoubleToJson(f); }
    json Real(double d) const override { return DoubleToJson(d); }
    // HeldInSaves turns references, assets and structs away before their write is called. These
    // three complete the interface.
    json WriteRef(const void*, const engine::FieldType&) const override { return nullptr; }
    json WriteAsset(const void*, const engine::FieldType&) const override { return nullptr; }
    json WriteStruct(const void*, const engine::FieldType&) const override { return nullptr; }
};

// A kind added to SaveValue needs an overload here, a branch in ReadValue and a name in
// SaveValueKindName. Records and stacks are read through their pointers, so neither may be null at
// this point.
json ValueToJson(const SaveValue& value) {
    struct Visit {
        json operator()(int v) const { return {{"type", kTypeInt}, {"value", v}}; }
        json operator()(bool v) const { return {{"type", kTypeBool}, {"value", v}}; }
        json operator()(double v) const { return {{"type", kTypeDouble}, {"value", DoubleToJson(v)}}; }
        json operator()(const std::shared_ptr<engine::Object>& record) const {
            RecordWriter writer;
            writer.className = &record->Type().fullName;
            record->Describe(writer);
            return {{"type", kTypeRecord}, {"class", record->Type().fullName}, {"value", std::move(writer.fields)}};
        }
        json operator()(const std::shared_ptr<TypeNameStack>& stack) const {
            return {{"type", kTypeStack}, {"value", stack->items()}};
        }
    };
    return std::visit(Visit{}, value);
}

// ---- reading ----

// Builds the tree and stops at a nesting deeper than any save has (the binary reader recurses).
class TreeBuilder {
public:
    // Fills the caller's tree in place while the parser calls the methods below; a false from one
    // of them stops the parse. After a failure the tree may hold part of the input, so it is of
    // use only when Parse returns true.
    explicit TreeBuilder(json& root) : root_(root) {}
    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const std::string&) { return Put(v); }
    bool string(std::string& v) { return Utf8(v) && Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    // One pending key is enough for all levels: Open puts a container under its key before an
    // inner key can overwrite key_.
    bool key(std::string& k) {
        if (!Utf8(k)) return false;
        key_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }
    // Stays empty unless a callback gave a reason for stopping.
    std::string error;

private:
    bool Utf8(const std::string& text) {
        // The binary reader takes any bytes for text, and text that is not UTF-8 cannot be
        // written out again as JSON.
        if (engine::IsValidUtf8(text)) return true;
        error = "a text is not UTF-8";
        return false;
    }
    // Returns the address of the value inside the tree, which Open keeps in stack_. Those
    // addresses stay good because only the innermost open container grows; its parents are not
    // touched until it is closed.
    json* Insert(json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        // A key that appears twice in one object keeps its last value: {"a":1,"a":2} leaves 2.
        json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }
    bool Put(json&& v) {
        Insert(std::move(v));
        return true;
    }
    bool Open(json&& container) {
        // The check runs before the push, so eight containers may be open at once and the ninth is
        // refused.
        if (stack_.size() >= kMaxDepth) {
            error = fmt::format("nested deeper than {} levels", kMaxDepth);
            return false;
        }
        stack_.push_back(Insert(std::move(container)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }
    json& root_;
    // The open containers, outermost first. While it is empty, the next value becomes the root.
    std::vector<json*> stack_;
    std::string key_;
};

// Whole numbers are taken too, so 3 reads as 3.0. Any other text than the three below is refused,
// and out then keeps what it held.
bool JsonToDouble(const json& j, double& out) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return out = std::numeric_limits<double>::quiet_NaN(), true;
        if (s == "Infinity") return out = std::numeric_limits<double>::infinity(), true;
        if (s == "-Infinity") return out = -std::numeric_limits<double>::infinity(), true;
    }
    return false;
}

// An integer past either end of [lo, hi] reads as that end: a counter that a save holds as too
// large a number is the largest good one, not a reason to throw the whole save away.
enum class IntRead { Bad, Exact, Clamped };
IntRead JsonToInt(const json& j, long long lo, long long hi, long long& out) {
    // Unsigned numbers come first because nlohmann counts them as integers too, and one above the
    // signed range would turn negative in the signed read below. Only the upper end is compared
    // here, so lo must not be above zero nor hi below it. With int's limits, 3000000000 gives
    // 2147483647 and Clamped.
    if (j.is_number_unsigned()) {
        auto u = j.get<json::number_unsigned_t>();
        if (u > static_cast<unsigned long long>(hi)) return out = hi, IntRead::Clamped;
        out = static_cast<long long>(u);
        return IntRead::Exact;
    }
    // A number with a fraction part is Bad even when it is whole: 5.0 is parsed as a float and
    // does not pass.
    if (!j.is_number_integer()) return IntRead::Bad;
    out = j.get<json::number_integer_t>();
    if (out < lo) return out = lo, IntRead::Clamped;
    if (out > hi) return out = hi, IntRead::Clamped;
    return IntRead::Exact;
}
// Unless the result is Bad, out is within an int's range, so a caller can narrow it without a
// check of its own. The text in where only names the place for the warning.
IntRead JsonToInt32(const json& j, long long& out, std::string_view where) {
    IntRead read = JsonToInt(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), out);
    if (read == IntRead::Clamped)
        engine::Log::Warningf("Save data: {} holds {}, out of an int's range; it is read as {}", where,
                              j.dump(), out);
    return read;
}

// Carries the message from Fail, which may not return, out through the kind's read to the catch in
// Field.
struct BadField {
    std::string what;
};

// The declared fields drive the reading, so a name in the save that the class does not declare is
// passed over in silence. The pointer fields must be set before Describe is called.
struct RecordReader final : engine::FieldVisitor, engine::FieldJsonIn {
    const json* fields = nullptr;
    std::string error;
    void Field(const char* name, void* value, const engine::FieldType& type) override {
        // The first error stays and the remaining fields are skipped, since ReadRecord drops the
        // record anyway.
        if (!error.empty() || !HeldInSaves(type)) return;
        auto it = fields->find(name);
        if (it == fields->end()) return;  // an older save: the field keeps its default
        // Integer is given no place by its caller, so the name is kept here for its warning.
        name_ = name;
        try {
            type.ops().read(*this, value, type, *it, name_);
        } catch (const BadField& bad) {
            error = bad.what;
        }
    }

    // In a record the place of a value is its field's name.
    [[noreturn]] void Fail(const std::string&, std::string_view what) const override { throw BadField{std::string(what)}; }
    [[noreturn]] void Mismatch(const engine::FieldType& type, const json& j, const std::string& where) const override {
        Fail(where, fmt::format("field '{}' holds {} where a {} is expected", where, j.type_name(), type.name));
    }
    // Integers only, clamped to an int's range with a warning; floats and doubles as written, or
    // as the texts that stand for the numbers that are not finite.
    bool Integer(const json& j, long long& out) const override {
        // A clamped number counts as read; only a value that is no integer makes the field fail.
        return JsonToInt32(j, out, fmt::format("field '{}'", name_)) != IntRead::Bad;
    }
    bool Single(const json& j, float& out) const override {
        double d = 0;
        if (!JsonToDouble(j, d)) return false;
        // 0.1f, for example, was written as 0.10000000149011612, and narrowing that gives the same
        // float again.
        out = static_cast<float>(d);
        return true;
    }
    bool Real(const json& j, double& out) const override { return JsonToDouble(j, out); }
    void ReadRef(void*, const engine::FieldType& type, const json& j, const std::string& where) override {
        Mismatch(type, j, where);
    }
    void ReadAsset(void*, const engine::FieldType& type, const json& j, const std::string& where, bool) override {
        Mismatch(type, j, where);
    }
    void ReadStruct(void*, const engine::FieldType& type, const json& j, const std::string& where) override {
        Mismatch(type, j, where);
    }

private:
    std::string name_;
};

// Makes a new object of the named class, lets it read its fields and hands it over only when all
// of them passed. Fields absent from the save keep what the new object starts with.
bool ReadRecord(const json& entry, std::shared_ptr<engine::Object>& out, std::string& error) {
    auto cls = entry.find("class");
    if (cls == entry.end() || !cls->is_string()) return error = "a record needs a \"class\" text", false;
    const std::string& name = cls->get_ref<const std::string&>();
    const engine::TypeInfo* type = engine::TypeRegistry::Find(name);
    // The class name comes from the save, so it has to be a registered type that can be created
    // and is not a component.
    if (!type || !type->create || type->isComponent)
        return error = fmt::format("record class '{}' is not a known data type", name), false;
    // The const operator[] of nlohmann requires the key to exist. ReadValue has found "value"
    // before it calls this.
    const json& fields = entry["value"];
    if (!fields.is_object()) return error = "a record's \"value\" must be an object", false;
    std::shared_ptr<engine::Object> record(type->create());
    RecordReader reader;
    reader.fields = &fields;
    record->Describe(reader);
    if (!reader.error.empty()) return error = fmt::format("record '{}': {}", name, reader.error), false;
    out = std::move(record);
    return true;
}

// Checks the tag first and then holds the value to that tag. On failure error is set and out is
// not assigned; the key serves only the range warning, as Deserialize adds it to the errors.
bool ReadValue(const std::string& key, const json& entry, SaveValue& out, std::string& error) {
    if (!entry.is_object()) return error = fmt::format("expected a tagged value, found {}", entry.type_name()), false;
    auto typeIt = entry.find("type");
    auto valueIt = entry.find("value");
    if (typeIt == entry.end() || !typeIt->is_string()) return error = "the value has no \"type\" text", false;
    if (valueIt == entry.end()) return error = "the value has no \"value\"", false;
    const std::string& type = typeIt->get_ref<const std::string&>();
    const json& v = *valueIt;
    if (type == kTypeInt) {
        long long i = 0;
        if (JsonToInt32(v, i, fmt::format("'{}'", key)) == IntRead::Bad)
            return error = fmt::format("an int value cannot be {} {}", v.type_name(), v.dump()), false;
        out = static_cast<int>(i);
        return true;
    }
    if (type == kTypeBool) {
        // Numbers are not taken for bools, so 0 or 1 under this tag is an error.
        if (!v.is_boolean()) return error = fmt::format("a bool value cannot be {}", v.type_name()), false;
        out = v.get<bool>();
        return true;
    }
    if (type == kTypeDouble) {
        double d = 0;
        if (!JsonToDouble(v, d)) return error = fmt::format("a double value cannot be {}", v.type_name()), false;
        out = d;
        return true;
    }
    if (type == kTypeStack) {
        if (!v.is_array()) return error = "a type stack must be an array", false;
        // Pushed in array order, so the last name in the array ends on top.
        auto stack = std::make_shared<TypeNameStack>();
        for (const json& item : v) {
            if (!item.is_string()) return error = "a type stack holds only type names", false;
            stack->Push(item.get<std::string>());
        }
        out = std::move(stack);
        return true;
    }
    if (type == kTypeRecord) {
        std::shared_ptr<engine::Object> record;
        if (!ReadRecord(entry, record, error)) return false;
        out = std::move(record);
        return true;
    }
    // An unknown tag fails the whole load. If the entry were skipped instead, the next write would
    // drop it.
    error = fmt::format("unknown value type '{}'", type);
    return false;
}

bool Parse(std::string_view bytes, json& tree, SaveFormat& format, std::string& error) {
    // Leading blanks are allowed for JSON only. The binary mark is compared from the very first
    // byte, so a blank before it makes the bytes no save.
    size_t start = bytes.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return error = "the save is empty", false;
    TreeBuilder builder(tree);
    bool ok = false;
    try {
        if (bytes[start] == '{') {
            format = SaveFormat::JSON;
            // The last argument asks for strict parsing: anything but blanks after the closing
            // brace is an error.
            ok = json::sax_parse(bytes, &builder, json::input_format_t::json, true);
        } else if (bytes.size() >= sizeof(kCborMagic) &&
                   std::equal(std::begin(kCborMagic), std::end(kCborMagic),
                              reinterpret_cast<const unsigned char*>(bytes.data()))) {
            format = SaveFormat::Binary;
            ok = json::sax_parse(bytes.substr(sizeof(kCborMagic)), &builder, json::input_format_t::cbor, true);
        } else {
            return error = "not a save: it starts with neither '{' nor the binary save mark", false;
        }
    } catch (const std::exception& e) {
        // Whatever the parser or the tree throws, running out of memory included, ends as an
        // ordinary failure with a message.
        error = e.what();
        return false;
    }
    if (!ok) {
        // The parser can stop without a reason from the builder, and the caller still needs a text
        // to show.
        error = builder.error.empty() ? "the save is cut short" : builder.error;
        return false;
    }
    return true;
}

}  // namespace

const char* SaveValueKindName(const SaveValue& value) {
    // Indexed by the variant's index, so the order must follow the order of the alternatives in
    // SaveValue.
    static const char* names[] = {"int", "bool", "double", "record", "type stack"};
    return names[value.index()];
}

std::string SaveDataSerializer::Serialize(const SaveData& data, SaveFormat format) {
    json tree = json::object();
    for (const auto& [key, value] : data) tree[key] = ValueToJson(value);
    // An indent of -1 puts the text on one line. With the replace handler, bytes that are not
    // UTF-8 come out as U+FFFD, where the default handler would throw.
    if (format == SaveFormat::JSON) return tree.dump(-1, ' ', false, json::error_handler_t::replace);
    std::string bytes(std::begin(kCborMagic), std::end(kCborMagic));
    // Appends to the string, so the mark stays in front of the tree.
    json::to_cbor(tree, bytes);
    return bytes;
}

bool SaveDataSerializer::Deserialize(std::string_view bytes, SaveData& out, std::string& error, SaveFormat* format) {
    json tree;
    SaveFormat found = SaveFormat::JSON;
    if (!Parse(bytes, tree, found, error)) return false;
    // JSON gets here only as an object, because Parse asks for a leading brace. The root of a CBOR
    // tree can be an array or a plain value.
    if (!tree.is_object()) return error = fmt::format("the save must be an object, found {}", tree.type_name()), false;
    SaveData result;
    for (const auto& [key, entry] : tree.items()) {
        if (key.empty()) return error = "an entry has an empty key", false;
        SaveValue value;
        std::string why;
        if (!ReadValue(key, entry, value, why)) return error = fmt::format("key '{}': {}", key, why), false;
        result.Set(key, std::move(value));
    }
    // The results are assigned only now, so one bad entry leaves out and format as they were.
    out = std::move(result);
    if (format) *format = found;
    return true;
}

}  // namespace Pellora::Systems
