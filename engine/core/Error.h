#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {
/// An error raised to the caller; the frame loop logs it as an exception and goes on.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
/// Bad content: the message names the file and the JSON path.
class ContentError : public Error {
public:
    /// Control characters a file put in a key, a name or a path are written as \u escapes: what()
    /// is read up to the first NUL, and a line break or an escape sequence would forge log lines.
    explicit ContentError(std::string_view message) : Error(Printable(message)) {}

private:
    static std::string Printable(std::string_view text) {
        std::string out;
        out.reserve(text.size());
        for (char c : text) {
            auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[u >> 4];
                out += kHex[u & 0xf];
            } else {
                out += c;
            }
        }
        return out;
    }
};
}  // namespace engine
