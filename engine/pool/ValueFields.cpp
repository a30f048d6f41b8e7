#include "engine/pool/ValueFields.h"

#include "engine/core/FieldKinds.h"

namespace engine {
namespace {
class Collect final : public FieldVisitor {
public:
    explicit Collect(std::vector<ValueFieldSlot>& out) : out_(out) {}
    void Field(const char*, void* value, const FieldType& type) override { out_.push_back({value, &type}); }

private:
    std::vector<ValueFieldSlot>& out_;
};

class Apply final : public FieldVisitor {
public:
    explicit Apply(const std::vector<ValueFieldSlot>& from) : from_(from) {}
    void Field(const char*, void* value, const FieldType& type) override {
        size_t i = next_++;
        if (i >= from_.size() || from_[i].type != &type) return;
        // Integers stay out, as they always have: the one caller resets transforms, which declare
        // none, and taking them in would change what a reset keeps for every other caller.
        const FieldKindOps& ops = type.ops();
        if (ops.plainValue && type.kind != FieldType::Kind::Int) ops.copy(value, from_[i].value, type);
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
