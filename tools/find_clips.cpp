// Finds where the game's clips sound in a recording of a run made with SDL's disk audio driver
// (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=run.raw: 44.1 kHz, 16-bit, stereo), so a run's sound can be
// checked without listening: each clip is matched against the recording at each pitch asked for
// (normalised cross-correlation of the mono mix at 11025 Hz), and every place where it matches
// better than the threshold is printed with the best pitch.
//   find_clips run.raw content/sounds/collect.wav:1:2 content/sounds/win.wav ...
// A clip is FILE.wav[:LOWEST:HIGHEST[:THRESHOLD]] (pitches in steps of 0.05, default 1:1:0.6).
// Known limit: clips that overlap a louder sound match less well and may be missed; noise-like
// clips (the shave) find false places in the music below a threshold of about 0.8.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 11025;         // analysis rate: a quarter of the device's
constexpr int kCaptureRate = 44100;  // what the disk driver writes
constexpr float kPitchStep = 0.05f;  // the desktop device's pitch step

bool ReadFile(const std::string& path, std::vector<char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

uint32_t U32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t U16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

/// The first channel of a 16-bit PCM WAV file, in -1..1; false with the reason in `error`.
bool ReadWav(const std::string& path, std::vector<float>& samples, int& rate, std::string& error) {
    std::vector<char> b;
    if (!ReadFile(path, b)) return error = "cannot be read", false;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return error = "is not a WAV file", false;
    int channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = U32(b.data() + at + 4);
        const char* body = b.data() + at + 8;
        if (size > b.size() - at - 8) return error = "has a chunk running past its end", false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (U16(body) != 1) return error = "is not PCM", false;
            channels = U16(body + 2);
            rate = static_cast<int>(U32(body + 4));
            bits = U16(body + 14);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (bits != 16 || channels < 1 || rate <= 0)
                return error = "is not 16-bit PCM (or its format comes late)", false;
            size_t frame = 2 * static_cast<size_t>(channels);
            for (size_t i = 0; i + frame <= size; i += frame)
                samples.push_back(static_cast<int16_t>(U16(body + i)) / 32768.0f);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return error = "has no data", false;
}

struct Place {
    size_t at;  ///< analysis samples into the recording
    float pitch, score;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUN.raw CLIP.wav[:LOWEST:HIGHEST[:THRESHOLD]]...\n", argv[0]);
        return 2;
    }
    std::vector<char> raw;
    if (!ReadFile(argv[1], raw)) {
        std::fprintf(stderr, "find_clips: the recording '%s' cannot be read\n", argv[1]);
        return 2;
    }
    // Mono, and a box filter down to the analysis rate.
    constexpr size_t kPerSample = 2 * 2 * (kCaptureRate / kRate);
    std::vector<float> x(raw.size() / kPerSample);
    for (size_t i = 0; i < x.size(); ++i) {
        float sum = 0;
        for (size_t k = 0; k < kPerSample; k += 2)
            sum += static_cast<int16_t>(U16(raw.data() + i * kPerSample + k));
        x[i] = sum / (kPerSample / 2) / 32768.0f;
    }
    std::vector<double> energy(x.size() + 1, 0);  // running sum of squares
    for (size_t i = 0; i < x.size(); ++i) energy[i + 1] = energy[i] + static_cast<double>(x[i]) * x[i];
    std::printf("recording: %.2f s\n", static_cast<double>(x.size()) / kRate);

    int status = 0;
    for (int a = 2; a < argc; ++a) {
        std::string arg = argv[a], file = arg.substr(0, arg.find(':'));
        float lowest = 1, highest = 1, threshold = 0.6f;
        if (file.size() < arg.size() &&
            std::sscanf(arg.c_str() + file.size() + 1, "%f:%f:%f", &lowest, &highest, &threshold) < 2) {
            std::fprintf(stderr, "find_clips: '%s': give the pitches as :LOWEST:HIGHEST\n", arg.c_str());
            status = 2;
            continue;
        }
        std::vector<float> clip;
        int rate = 0;
        std::string error;
        if (!ReadWav(file, clip, rate, error)) {
            std::fprintf(stderr, "find_clips: the clip '%s' %s\n", file.c_str(), error.c_str());
            status = 2;
            continue;
        }
        std::string name = file.substr(file.find_last_of('/') + 1);
        std::vector<Place> found;
        for (float pitch = lowest; pitch <= highest + 1e-4f; pitch += kPitchStep) {
            // The clip as the device plays it at this pitch, filtered like the recording; half a
            // second of it is enough to know it.
            double step = rate * static_cast<double>(pitch) / kRate;
            std::vector<float> t;
            for (double q = 0; q + step <= clip.size() && t.size() < kRate / 2; q += step) {
                size_t k0 = static_cast<size_t>(q), k1 = std::max(k0 + 1, static_cast<size_t>(q + step));
                double s = 0;
                for (size_t k = k0; k < k1 && k < clip.size(); ++k) s += clip[k];
                t.push_back(static_cast<float>(s / static_cast<double>(k1 - k0)));
            }
            double te = 0;
            for (float v : t) te += static_cast<double>(v) * v;
            if (te <= 0 || t.size() >= x.size()) continue;
            size_t n = t.size();
            std::vector<float> score(x.size() - n, 0);
            for (size_t i = 0; i < score.size(); ++i) {
                double we = energy[i + n] - energy[i];
                if (we < te * 1e-3) continue;  // near silence: nothing to find
                double d = 0;
                for (size_t k = 0; k < n; ++k) d += static_cast<double>(x[i + k]) * t[k];
                score[i] = static_cast<float>(d / std::sqrt(we * te));
            }
            // Peaks: the best within a clip's length either side.
            for (size_t i = 0; i < score.size(); ++i) {
                if (score[i] < threshold) continue;
                bool peak = true;
                for (size_t k = i > n ? i - n : 0; k < std::min(score.size(), i + n) && peak; ++k)
                    peak = score[k] <= score[i];
                if (peak) found.push_back({i, pitch, score[i]});
            }
        }
        // One place per 25 ms: the pitch that matches best.
        std::sort(found.begin(), found.end(), [](const Place& p, const Place& q) { return p.at < q.at; });
        std::vector<Place> best;
        for (const Place& p : found) {
            if (!best.empty() && p.at - best.back().at < kRate / 40) {
                if (p.score > best.back().score) best.back() = p;
            } else {
                best.push_back(p);
            }
        }
        std::printf("%s: %zu\n", name.c_str(), best.size());
        for (const Place& p : best)
            std::printf("  %s %.3f s pitch %.2f match %.2f\n", name.c_str(),
                        static_cast<double>(p.at) / kRate, static_cast<double>(p.pitch),
                        static_cast<double>(p.score));
    }
    return status;
}
