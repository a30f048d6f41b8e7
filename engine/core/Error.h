#pragma once
#include <stdexcept>
#include <string>

namespace engine {
/// An error raised to the caller; the frame loop logs it as an exception and goes on.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
/// Bad content: the message names the file and the JSON path.
class ContentError : public Error {
public:
    using Error::Error;
};
}  // namespace engine
