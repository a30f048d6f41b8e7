/*
 * Collects frame times in a ring buffer and draw calls as running totals. Percentiles therefore
 * cover only the frames still in the buffer, while the mean and maximum of draw calls cover every
 * recorded frame.
 */
#include "engine/backend/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameStats::FrameStats(size_t capacity) : times_(std::max<size_t>(capacity, 1)) {}

void FrameStats::Record(double frameMilliseconds, int drawCalls) {
    times_[next_] = frameMilliseconds;
    next_ = (next_ + 1) % times_.size();
    count_ = std::min(count_ + 1, times_.size());
    drawCallSum_ += drawCalls;
    ++drawCallFrames_;
    maxDrawCalls_ = std::max(maxDrawCalls_, drawCalls);
}

double FrameStats::FrameTimePercentile(double p) const {
    if (count_ == 0) return 0;
    sorted_.assign(times_.begin(), times_.begin() + static_cast<std::ptrdiff_t>(count_));
    std::sort(sorted_.begin(), sorted_.end());
    // With 4 frames, the 50th percentile has rank 2 and index 1, the second shortest time; rank 0
    // also reads index 0.
    double rank = std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(count_));
    size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return sorted_[std::min(index, count_ - 1)];
}

double FrameStats::MeanDrawCalls() const {
    return drawCallFrames_ ? static_cast<double>(drawCallSum_) / static_cast<double>(drawCallFrames_) : 0;
}

}  // namespace engine
