#pragma once
#include <cstddef>
#include <vector>

namespace engine {

/// Frame times and draw calls of a run, for the figures printed at exit. Room for `capacity`
/// frames is taken up front; later frames overwrite the oldest, so recording never allocates.
class FrameStats {
public:
    explicit FrameStats(size_t capacity = 1 << 16);

    void Record(double frameMilliseconds, int drawCalls);
    size_t count() const { return count_; }
    /// The p-th percentile (0..100, nearest rank) of the recorded frame times; 0 with no frames.
    double FrameTimePercentile(double p) const;
    double MedianFrameTime() const { return FrameTimePercentile(50); }
    double MeanDrawCalls() const;
    int maxDrawCalls() const { return maxDrawCalls_; }

private:
    std::vector<double> times_;
    size_t next_ = 0;
    size_t count_ = 0;
    long long drawCallSum_ = 0;
    long long drawCallFrames_ = 0;
    int maxDrawCalls_ = 0;
    mutable std::vector<double> sorted_;
};

}  // namespace engine
