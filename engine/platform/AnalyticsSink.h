#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// The optional parameter set of an analytics call: `{{"score", 12}, {"mode", "daily"}}`.
using AnalyticsValue = std::variant<std::int64_t, double, bool, std::string>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

enum class AnalyticsEvent { LevelStarted, LevelCompleted, LevelFailed };
/// "LevelStarted", "LevelCompleted", "LevelFailed".
const char* AnalyticsEventName(AnalyticsEvent event);

/// The publisher's analytics SDK: level started, completed and failed, each with a level number
/// and an optional parameter set. Fire and forget: nothing is returned and nothing fails loudly.
/// Main thread only.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    void LevelStarted(int level, const AnalyticsParameters& parameters = {}) {
        Report(AnalyticsEvent::LevelStarted, level, parameters);
    }
    void LevelCompleted(int level, const AnalyticsParameters& parameters = {}) {
        Report(AnalyticsEvent::LevelCompleted, level, parameters);
    }
    void LevelFailed(int level, const AnalyticsParameters& parameters = {}) {
        Report(AnalyticsEvent::LevelFailed, level, parameters);
    }
    virtual void Report(AnalyticsEvent event, int level, const AnalyticsParameters& parameters) = 0;
    /// Writes out what is buffered; called when the app pauses and when it quits.
    virtual void Flush() {}
};

/// Records every call; tests read them.
class NullAnalyticsSink : public AnalyticsSink {
public:
    struct Call {
        AnalyticsEvent event;
        int level;
        AnalyticsParameters parameters;
    };
    void Report(AnalyticsEvent event, int level, const AnalyticsParameters& parameters) override {
        calls_.push_back({event, level, parameters});
    }
    void Flush() override { ++flushes_; }
    const std::vector<Call>& calls() const { return calls_; }
    int flushCount() const { return flushes_; }
    void Clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
    int flushes_ = 0;
};

}  // namespace engine
