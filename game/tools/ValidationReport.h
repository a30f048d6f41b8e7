#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace Pellora::Tools {

/// One thing wrong with the content: "file: /json/pointer: message".
struct Problem {
    std::string file;
    std::string pointer;
    std::string message;
    std::string Line() const;
};

// The problems of one validation run, in the order found, each reported once (a broken file
// referenced from several places gives one line).
class ValidationReport {
public:
    void Add(std::string file, std::string pointer, std::string message);
    /// An engine error line ("file: /pointer: what", or "file: what" for file-level errors).
    void AddLogMessage(std::string_view message, std::string_view fallbackFile);
    /// Errors and exceptions become problems; warnings and information do not.
    void AddLogEntries(const std::vector<engine::LogEntry>& entries, std::string_view fallbackFile);

    /// Content that loads and plays as authored but likely not as meant: printed, not a failure.
    void Warn(std::string file, std::string pointer, std::string message);
    const std::vector<Problem>& warnings() const { return warnings_; }

    const std::vector<Problem>& problems() const { return problems_; }
    bool clean() const { return problems_.empty(); }
    bool Contains(std::string_view line) const;
    void Print(std::ostream& out) const;

private:
    std::vector<Problem> problems_;
    std::vector<Problem> warnings_;
};

}  // namespace Pellora::Tools
