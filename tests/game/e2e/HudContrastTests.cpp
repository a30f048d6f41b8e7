#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double Channel(unsigned char c) {
    double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double Luminance(const unsigned char* p) {
    return 0.2126 * Channel(p[0]) + 0.7152 * Channel(p[1]) + 0.0722 * Channel(p[2]);
}

struct Measured {
    int textPixels = 0;
    double ratio = 0;
};

// In a rectangle of the picture (pixels from the top left), the white text against what lies
// behind it: the text's mean luminance against the lightest of the dark pixels around the
// letters (the 95th percentile, so a stray pixel does not decide).
Measured Contrast(const unsigned char* image, int width, int x0, int y0, int w, int h) {
    std::vector<double> text, behind;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            double l = Luminance(image + (static_cast<size_t>(y) * width + x) * 3);
            if (l >= 0.8)
                text.push_back(l);
            else if (l < 0.4)
                behind.push_back(l);
        }
    Measured m;
    m.textPixels = static_cast<int>(text.size());
    if (text.empty() || behind.empty()) return m;
    double t = 0;
    for (double l : text) t += l;
    t /= static_cast<double>(text.size());
    std::sort(behind.begin(), behind.end());
    double b = behind[std::min(behind.size() - 1, behind.size() * 95 / 100)];
    m.ratio = (t + 0.05) / (b + 0.05);
    return m;
}

}  // namespace

// The app in a window at 540 x 960, waiting for the first touch of level 1: the level label at the
// top and the hint at the bottom read at 4.5 : 1 or better.
TEST(HudContrast, TheLevelLabelAndTheHintReadAgainstWhatIsBehindThem) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    namespace fs = std::filesystem;
    fs::path app = fs::read_symlink("/proc/self/exe").parent_path() / "pellora";
    fs::path dir = fs::temp_directory_path() / ("pellora-contrast-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    fs::path shot = dir / "hud.png";
    std::string command = "xvfb-run -a -s '-screen 0 540x960x24' '" + app.string() + "' --content '" +
                          PELLORA_SOURCE_CONTENT_DIR + "' --data-dir '" + (dir / "data").string() +
                          "' --frames 300 --screenshot-at 3 --screenshot '" + shot.string() + "' > '" +
                          (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "out.txt");
    int width = 0, height = 0, channels = 0;
    unsigned char* image = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(width, 540);
    ASSERT_EQ(height, 960);

    struct Region {
        const char* name;
        int x, y, w, h;  ///< inside the label's backing, at half the 1080 x 1920 layout
    };
    const Region regions[] = {
        {"level label", 270 - 130, 70 - 26, 260, 52},
        {"hint", 270 - 200, 787 - 26, 400, 52},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(r.name);
        Measured m = Contrast(image, width, r.x, r.y, r.w, r.h);
        std::printf("%s: %.2f : 1 over %d text pixels\n", r.name, m.ratio, m.textPixels);
        EXPECT_GT(m.textPixels, 40);
        EXPECT_GE(m.ratio, 4.5);
    }
    stbi_image_free(image);
    fs::remove_all(dir);
}
