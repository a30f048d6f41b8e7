#include "engine/pool/ValueFields.h"

namespace engine {
namespace {
class Collect final : public FieldVisitor {
public:
    explicit Collect(std::vector<ValueFieldSlot>& out) : out_(out) {}
    void Field(const char*, void* value, const FieldType& type) override { out_.push_back({value, &type}); }

private:
    std::vector<ValueFieldSlot>& out_;
};

template <class T>
void Assign(void* to, const void* from) {
    *static_cast<T*>(to) = *static_cast<const T*>(from);
}

class Apply final : public FieldVisitor {
public:
    explicit Apply(const std::vector<ValueFieldSlot>& from) : from_(from) {}
    void Field(const char*, void* value, const FieldType& type) override {
        size_t i = next_++;
        if (i >= from_.size() || from_[i].type != &type) return;
        const void* src = from_[i].value;
        switch (type.kind) {
            case FieldType::Kind::Bool:
                Assign<bool>(value, src);
                break;
            case FieldType::Kind::Float:
                Assign<float>(value, src);
                break;
            case FieldType::Kind::Double:
                Assign<double>(value, src);
                break;
            case FieldType::Kind::Vector2:
                Assign<Vector2>(value, src);
                break;
            case FieldType::Kind::Vector3:
                Assign<Vector3>(value, src);
                break;
            case FieldType::Kind::Quaternion:
                Assign<Quaternion>(value, src);
                break;
            case FieldType::Kind::Color:
                Assign<Color>(value, src);
                break;
            case FieldType::Kind::Enum:
                type.enumSet(value, type.enumGet(src));
                break;
            default:
                break;
        }
    }

private:
    const std::vector<ValueFieldSlot>& from_;
    size_t next_ = 0;
};
}  // namespace

void CopyValueFields(Object& from, Object& to, std::vector<ValueFieldSlot>& scratch) {
    scratch.clear();
    Collect collect(scratch);
    from.Describe(collect);
    Apply apply(scratch);
    to.Describe(apply);
}

}  // namespace engine
