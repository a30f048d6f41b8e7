#pragma once
#include <string>
#include <string_view>

namespace engine::gl {

/// A linked vertex + fragment shader pair; invalid (id 0) with a logged line when it does not build.
class Program {
public:
    Program() = default;
    Program(std::string_view name, std::string_view vertex, std::string_view fragment);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    Program(Program&& o) noexcept;
    Program& operator=(Program&& o) noexcept;

    unsigned id() const { return id_; }
    bool valid() const { return id_ != 0; }
    /// -1 for a name the program does not use.
    int Uniform(const char* name) const;

private:
    unsigned id_ = 0;
};

}  // namespace engine::gl
