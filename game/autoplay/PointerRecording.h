#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace Pellora::Autoplay {

enum class PointerEventKind : uint8_t { Down, Move, Up };

/// One injected pointer event and the frame that dispatches it.
struct PointerEvent {
    uint32_t frame = 0;
    PointerEventKind kind = PointerEventKind::Down;
    int pointerId = 0;
    engine::Vector2 position{0, 0};

    bool operator==(const PointerEvent&) const = default;
};

// The pointer events of a run as text, one per line: "<frame> down|move|up <pointer> <x> <y>",
// after a "# pellora pointer recording 1" header and a "screen <width> <height>" line (the screen
// the positions are pixels of), and a last "<frame> end" line: the frame the recorded run stopped
// at, so that a replay runs exactly as long. Positions are written so that
// they read back bit for bit, which makes a replay at a fixed step give the same run on every
// machine.
struct PointerRecording {
    /// A recording file is a regular file of at most this size (some 600,000 events).
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
    /// The end of a run lies at most this far after its last event: one level's time limit, three
    /// minutes at 60 frames a second. A later end is moved back to it.
    static constexpr uint32_t kMaxFramesAfterLastEvent = 60 * 180;
    /// Frame numbers go up to an hour of play at 60 frames a second; later lines are skipped.
    static constexpr uint32_t kMaxFrame = 60 * 3600;

    std::vector<PointerEvent> events;
    /// The frame the run stopped at; 0: not known (the replay ends with its events).
    uint32_t endFrame = 0;
    /// The screen the positions were recorded on; 0: not known.
    int screenWidth = 0, screenHeight = 0;

    /// False (and an error naming the file) when it cannot be written.
    bool Save(const std::string& file) const;
    /// Lines that do not read are logged with the file and line number and skipped; false (and
    /// nothing read, an error logged) when the file cannot be opened, is not a regular file (a
    /// FIFO or a device might never end) or is larger than kMaxFileBytes.
    bool Load(const std::string& file);
};

/// Injects pointer events into the world's UI event system and, while recording, writes them
/// down with their frame numbers. Everything that touches the screen on behalf of the player
/// (the desktop backend, the steering bot) goes through one of these.
class PointerRecorder {
public:
    explicit PointerRecorder(engine::World& world, bool recording = false) : world(world), isRecording(recording) {}

    void Down(int pointerId, engine::Vector2 position) { Inject(PointerEventKind::Down, pointerId, position); }
    void Move(int pointerId, engine::Vector2 position) { Inject(PointerEventKind::Move, pointerId, position); }
    void Up(int pointerId, engine::Vector2 position) { Inject(PointerEventKind::Up, pointerId, position); }
    void Inject(PointerEventKind kind, int pointerId, engine::Vector2 position);

    bool IsRecording() const { return isRecording; }
    const PointerRecording& Recording() const { return recorded; }
    /// Notes the world's current frame as the end of the recording.
    void MarkEnd();

private:
    engine::World& world;
    bool isRecording;
    PointerRecording recorded;
};

/// Plays a recording back: before each frame, the events recorded for it. Drive the world at
/// the recording's fixed step (1/60 s).
class PointerReplayer {
public:
    PointerReplayer(engine::World& world, PointerRecording recording) : world(world), recording(std::move(recording)) {}

    /// Injects the events of the coming frame; call once before every Tick.
    void BeforeTick();
    bool IsFinished() const { return next >= recording.events.size(); }
    /// The frame of the last event; 0 for an empty recording.
    uint32_t LastFrame() const { return recording.events.empty() ? 0 : recording.events.back().frame; }
    /// The frame the recorded run stopped at; 0 when the recording does not say.
    uint32_t EndFrame() const { return recording.endFrame; }

private:
    engine::World& world;
    PointerRecording recording;
    size_t next = 0;
    bool screenChecked = false;
};

}  // namespace Pellora::Autoplay
