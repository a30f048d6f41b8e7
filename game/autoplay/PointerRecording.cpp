/*
 * Records injected pointer events with their frame numbers, stores them as text and injects them
 * again at the same frames. PointerRecorder::Inject stamps an event with the coming frame and
 * passes it to the event system, Save and Load turn the list into lines and back, and
 * PointerReplayer::BeforeTick injects what is due in the coming frame. Load accepts frames only in
 * non-decreasing order, and the replayer's single forward index relies on that.
 */
#include "game/autoplay/PointerRecording.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"

namespace Pellora::Autoplay {

namespace {
// Begins with '#', so Load skips it like any comment line.
constexpr const char* kHeader = "# pellora pointer recording 1";

const char* NameOf(PointerEventKind kind) {
    switch (kind) {
        case PointerEventKind::Down: return "down";
        case PointerEventKind::Move: return "move";
        case PointerEventKind::Up: return "up";
    }
    // Reached only for a value outside the enum. KindOf does not know this word, so Load would
    // skip such a line.
    return "?";
}

// The inverse of NameOf; an unknown word leaves kind unchanged.
bool KindOf(const std::string& word, PointerEventKind& kind) {
    if (word == "down") kind = PointerEventKind::Down;
    else if (word == "move") kind = PointerEventKind::Move;
    else if (word == "up") kind = PointerEventKind::Up;
    else return false;
    return true;
}

// from_chars keeps the shortest round-trip text fmt writes exact, whatever the locale.
bool ReadFloat(const std::string& word, float& out) {
#ifdef __EMSCRIPTEN__
    // This libc++ has no floating-point from_chars; the web build never changes the C locale.
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0]))) return false;
    char* end = nullptr;
    // strtof reports a range error through errno but does not clear it on success, so an older
    // error would make a good number fail.
    errno = 0;
    out = std::strtof(word.c_str(), &end);
    return errno == 0 && end == word.c_str() + word.size() && std::isfinite(out);
#else
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    // The whole word must be used, so "12px" fails, and the value must be finite, because
    // from_chars also accepts "inf" and "nan".
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
#endif
}

// Recorder and replayer both inject through here, so a replayed event enters the event system just
// as the recorded one did.
void InjectInto(engine::World& world, const PointerEvent& e) {
    engine::EventSystem& events = engine::EventSystem::Of(world);
    switch (e.kind) {
        case PointerEventKind::Down: events.InjectPointerDown(e.pointerId, e.position); break;
        case PointerEventKind::Move: events.InjectPointerMove(e.pointerId, e.position); break;
        case PointerEventKind::Up: events.InjectPointerUp(e.pointerId, e.position); break;
    }
}
}  // namespace

bool PointerRecording::Save(const std::string& file) const {
    // Binary mode keeps line ends as a plain '\n' on every platform, and trunc replaces an earlier
    // recording of that name.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        engine::Log::Errorf("PointerRecording: cannot write '{}'; the recording is lost", file);
        return false;
    }
    out << kHeader << '\n';
    // Without this line Load leaves both sizes at 0, and the replayer then skips its screen
    // comparison.
    if (screenWidth > 0 && screenHeight > 0) out << fmt::format("screen {} {}\n", screenWidth, screenHeight);
    for (const PointerEvent& e : events)
        out << fmt::format("{} {} {} {} {}\n", e.frame, NameOf(e.kind), e.pointerId, e.position.x, e.position.y);
    // An end frame of 0 means that no end was marked.
    if (endFrame > 0) out << fmt::format("{} end\n", endFrame);
    // Output is buffered, so a failed write may show only at the flush; the stream is tested after
    // it.
    out.flush();
    if (!out) {
        engine::Log::Errorf("PointerRecording: writing '{}' failed", file);
        return false;
    }
    return true;
}

bool PointerRecording::Load(const std::string& file) {
    std::string why;
    std::string text;
    if (!engine::Content::ReadFileText(file, kMaxFileBytes, text, why)) {
        engine::Log::Errorf("PointerRecording: '{}' {}; nothing to replay", engine::Content::Printable(file),
                            why == "cannot be read" || why == "cannot be opened" ? std::string("cannot be opened") : why);
        return false;
    }
    std::istringstream in(std::move(text));
    // Cleared only once the file has been read, so a failed read leaves the earlier recording as
    // it was.
    events.clear();
    endFrame = 0;
    screenWidth = screenHeight = 0;
    std::string line;
    int number = 0;
    uint32_t lastFrame = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so warnings give the position in the
        // file itself.
        ++number;
        // getline removes only '\n', so a file with CRLF line ends would keep a '\r' on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string frameText, kindText, x, y, rest;
        PointerEvent e;
        words >> frameText >> kindText;
        if (frameText == "screen") {
            int width = 0, height = 0;
            // Skips the six letters of the keyword: "screen 1080 1920" leaves 1080 and 1920. Both
            // must be positive and nothing may follow them.
            std::istringstream size(line.substr(6));
            if (size >> width >> height && !(size >> rest) && width > 0 && height > 0) {
                screenWidth = width;
                screenHeight = height;
            } else {
                engine::Log::Warningf("{}:{}: expected \"screen <width> <height>\", found \"{}\"; line skipped", file,
                                      number, line);
            }
            continue;
        }
        // If more words follow "end", the line drops through to the event parse, which rejects it
        // with a warning.
        if (kindText == "end" && !(words >> rest)) {
            uint32_t frame = 0;
            // For an unsigned value from_chars takes no sign and reports overflow, so "-5", "12a"
            // and a number past 32 bits all end in the warning.
            auto [end, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
            if (ec == std::errc() && end == frameText.data() + frameText.size()) endFrame = frame;
            else engine::Log::Warningf("{}:{}: expected \"<frame> end\", found \"{}\"; line skipped", file, number, line);
            continue;
        }
        words >> e.pointerId >> x >> y;
        // fail() has to be asked before the extra read, because on a good line that read finds
        // nothing and fails as well.
        bool ok = !words.fail() && !(words >> rest);
        auto [end, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), e.frame);
        ok = ok && ec == std::errc() && end == frameText.data() + frameText.size();
        ok = ok && KindOf(kindText, e.kind) && ReadFloat(x, e.position.x) && ReadFloat(y, e.position.y);
        if (!ok) {
            engine::Log::Warningf("{}:{}: expected \"<frame> down|move|up <pointer> <x> <y>\", found \"{}\"; line skipped",
                                  file, number, line);
            continue;
        }
        // Tested before lastFrame is raised; otherwise one huge frame number would make the lines
        // after it look out of order.
        if (e.frame > kMaxFrame) {
            engine::Log::Warningf("{}:{}: frame {} is past the longest run a recording holds ({} frames, an hour); "
                                  "line skipped",
                                  file, number, e.frame, kMaxFrame);
            continue;
        }
        // Equal frames pass, so several events of one frame keep their order in the file.
        if (e.frame < lastFrame) {
            engine::Log::Warningf("{}:{}: frame {} comes after frame {}; line skipped", file, number, e.frame, lastFrame);
            continue;
        }
        lastFrame = e.frame;
        events.push_back(e);
    }
    // An end far past the last event (a frame number near 2^32, say) would replay nothing for ever.
    uint32_t latest = lastFrame + std::min<uint32_t>(kMaxFramesAfterLastEvent, UINT32_MAX - lastFrame);
    // With no events lastFrame is 0, and the limit is kMaxFramesAfterLastEvent itself. Only a late
    // end is cut back; an end before the last event stays as read.
    if (endFrame > latest) {
        engine::Log::Warningf("{}: the end frame {} lies more than {} frames after the last event (frame {}); the "
                              "replay ends at frame {}",
                              file, endFrame, kMaxFramesAfterLastEvent, lastFrame, latest);
        endFrame = latest;
    }
    return true;
}

void PointerRecorder::Inject(PointerEventKind kind, int pointerId, engine::Vector2 position) {
    // Injected now, dispatched in the input stage of the coming frame.
    PointerEvent e{world.time().frameCount + 1, kind, pointerId, position};
    InjectInto(world, e);
    // The event has been injected either way; isRecording decides only whether it is kept.
    if (!isRecording) return;
    recorded.events.push_back(e);
    const engine::Screen& screen = engine::Screen::Of(world);
    // Taken again with each event, so the recording holds the screen size at its last event.
    recorded.screenWidth = screen.width();
    recorded.screenHeight = screen.height();
}

// Takes the current frame without the + 1 of Inject: the end is a frame already reached, while an
// injected event belongs to the next one.
void PointerRecorder::MarkEnd() { recorded.endFrame = world.time().frameCount; }

// Has to run before the world counts the next frame. At frameCount 41 it injects the events
// stamped 42, the same offset Inject used when it stamped them.
void PointerReplayer::BeforeTick() {
    if (!screenChecked) {
        // Positions are screen pixels: on another screen they land elsewhere, and drags measure otherwise.
        screenChecked = true;
        const engine::Screen& screen = engine::Screen::Of(world);
        if (recording.screenWidth > 0 && (recording.screenWidth != screen.width() || recording.screenHeight != screen.height()))
            engine::Log::Warningf("PointerReplayer: the recording was made on a {}x{} screen and replays on {}x{}; the "
                                  "run may differ from the recorded one",
                                  recording.screenWidth, recording.screenHeight, screen.width(), screen.height());
    }
    uint32_t coming = world.time().frameCount + 1;
    // Events of frames already passed (a replay started late) are dropped, not bunched up.
    while (next < recording.events.size() && recording.events[next].frame < coming) ++next;
    while (next < recording.events.size() && recording.events[next].frame == coming) InjectInto(world, recording.events[next++]);
}

}  // namespace Pellora::Autoplay
