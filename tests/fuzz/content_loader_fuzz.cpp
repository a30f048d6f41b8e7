// Feeds arbitrary bytes to the content loaders as a template, a scene, a data asset and a level's
// content, each in a world of its own over a copy of the shipped content folder (so that the input
// can reference the real templates and assets); whatever loads is instantiated and runs a frame.
// Bad content must be refused with a logged error; nothing may crash, hang or leak.
//
// Byte mutations seldom build deep nesting, so a quarter of the mutations wrap the input in
// nested object nodes (children), lists or overrides, up to a few times the nesting limit; run
// with the dictionary next to this file: -dict=tests/fuzz/content_loader.dict.
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/DataAsset.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "game/flow/levels/LevelData.h"
#include "game/gameplay/level/LevelLoader.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kInput = "fuzz/Input.json";
constexpr const char* kLevel = "fuzz/InputLevel.json";
constexpr const char* kAdded = "fuzz/Added.json";
constexpr float kFrame = 1.0f / 60;

std::string g_root;

std::string MakeTempDir(const char* name) {
    std::string pattern = (fs::temp_directory_path() / name).string();
    char* made = mkdtemp(pattern.data());
    if (!made) std::abort();
    return made;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct FuzzWorld {
    engine::World world;
    FuzzWorld() { engine::Content::Of(world).SetRoot(g_root); }
    ~FuzzWorld() { world.Quit(); }
    engine::Content& content() { return engine::Content::Of(world); }
    void Frame() { world.Tick(kFrame); }
};

void AsTemplateFile() {
    FuzzWorld w;
    engine::World::Guard([&] {
        if (auto t = w.content().LoadTemplate(kInput)) t->Instantiate();
    });
    engine::World::Guard([&] { w.Frame(); });
}

void AsTemplateNode(const nlohmann::json& doc) {
    FuzzWorld w;
    engine::World::Guard([&] {
        if (auto t = w.content().AddTemplate(kAdded, doc)) t->Instantiate();
    });
    engine::World::Guard([&] { w.Frame(); });
}

void AsScene() {
    FuzzWorld w;
    engine::World::Guard([&] { engine::SceneLoader::Of(w.world).LoadScene(kInput); });
    engine::World::Guard([&] { w.Frame(); });
}

void AsDataAsset() {
    FuzzWorld w;
    engine::World::Guard([&] { w.content().LoadAsset(kInput, engine::DataAsset::StaticType()); });
    engine::World::Guard([&] { w.Frame(); });
}

// As the game scene spawns a level: the level loader instantiates the template at the origin
// and builds its track.
void AsLevel() {
    FuzzWorld w;
    engine::World::Guard([&] {
        auto level = w.content().LoadAsset<Pellora::Systems::Levels::LevelData>(kLevel);
        if (!level) return;
        w.world.BeginBuild();
        engine::GameObject* go = w.world.CreateGameObject("LevelLoader");
        auto* loader = go->AddComponent<Pellora::GamePlay::LevelLoader>();
        w.world.EndBuild({go});
        loader->Spawn(level.get());
    });
    engine::World::Guard([&] { w.Frame(); });
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    if (random() % 4 != 0) return LLVMFuzzerMutate(data, size, maxSize);
    struct Wrap {
        const char* open;
        const char* close;
    };
    static const Wrap kWraps[] = {
        {R"({"name":"n","children":[)", "]}"},
        {R"({"template":"prefabs/gameplay/HairPickupBlue.json","children":[)", "]}"},
        {R"({"template":"prefabs/gameplay/HairPickupBlue.json","overrides":{"objects":{"a":)", "}}}"},
        {"[", "]"},
        {R"({"a":)", "}"},
        {R"({"type":"Pellora.GamePlay.GameSettings","fields":{"runSpeed":)", "}}"},
    };
    const Wrap& w = kWraps[random() % (sizeof kWraps / sizeof kWraps[0])];
    // Depths around the limit matter most: either side of it, and well past it.
    static const int kDepths[] = {1, 2, 8, 31, 32, 33, 63, 64, 65, 200, 1000};
    int depth = kDepths[random() % (sizeof kDepths / sizeof kDepths[0])];
    size_t open = std::strlen(w.open), close = std::strlen(w.close);
    size_t body = size;
    while (depth > 0 && static_cast<size_t>(depth) * (open + close) + body > maxSize) depth /= 2;
    if (depth == 0) return LLVMFuzzerMutate(data, size, maxSize);
    std::string out;
    out.reserve(static_cast<size_t>(depth) * (open + close) + body);
    for (int i = 0; i < depth; ++i) out += w.open;
    out.append(reinterpret_cast<const char*>(data), body);
    for (int i = 0; i < depth; ++i) out += w.close;
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    engine::DataFolder::SetOverride(MakeTempDir("pellora-fuzz-data-XXXXXX"));
    g_root = MakeTempDir("pellora-fuzz-content-XXXXXX");
    fs::copy(PELLORA_SOURCE_CONTENT_DIR, g_root, fs::copy_options::recursive);
    fs::create_directories(fs::path(g_root) / "fuzz");
    WriteFile(g_root + "/" + kLevel,
              R"({"type": "Pellora.Systems.Levels.LevelData", "fields": {"id": "fuzz",
                  "levelTemplate": {"template": "fuzz/Input.json"}}})");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(g_root + "/" + kInput, bytes);
    AsTemplateFile();
    AsScene();
    AsDataAsset();
    AsLevel();
    nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    if (!doc.is_discarded()) AsTemplateNode(doc);
    return 0;
}
