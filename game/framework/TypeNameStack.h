#pragma once
#include <string>
#include <vector>

namespace Pellora::Systems {

/// A stack of full type names ("Pellora.Systems.GameStates.GameReadyState"), the top at the back.
class TypeNameStack {
public:
    void Push(std::string typeName) { items_.push_back(std::move(typeName)); }
    /// The top, removed; empty when the stack is empty.
    std::string Pop() {
        if (items_.empty()) return {};
        std::string top = std::move(items_.back());
        items_.pop_back();
        return top;
    }
    /// The top; empty when the stack is empty.
    const std::string& Peek() const {
        static const std::string kNone;
        return items_.empty() ? kNone : items_.back();
    }
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    /// Bottom first.
    const std::vector<std::string>& items() const { return items_; }
    bool operator==(const TypeNameStack& o) const { return items_ == o.items_; }

private:
    std::vector<std::string> items_;
};

}  // namespace Pellora::Systems
