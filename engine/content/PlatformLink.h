#pragma once

namespace engine {

class Content;

// The content cache serves the platform (engine/platform): it is the asset loader's content
// (parse off the main thread, build and instantiate on it) and a releaser for "unload unused
// assets". Content's constructor links itself; internal to engine/content.
void LinkContentToPlatform(Content& content);
void SetPlatformContentRoot(Content& content);

}  // namespace engine
