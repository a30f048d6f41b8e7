#include "engine/tween/Shake.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A stateless hash, so a shake can be sampled at any point without storing its path.
float Random01(uint32_t seed, uint32_t a, uint32_t b) {
    uint64_t x = (static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(a) << 16) ^ b;
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    x ^= x >> 31;
    return static_cast<float>(x >> 40) / static_cast<float>(1u << 24);
}

Vector3 RandomUnit(uint32_t seed, uint32_t k) {
    float z = Random01(seed, k, 0) * 2 - 1;
    float a = Random01(seed, k, 1) * 6.2831853f;
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Direction of shake point k: alternate sides of one random base direction, each turned off it
// by up to `randomness` degrees around an arbitrary axis.
Vector3 ShakeDirection(uint32_t seed, int k, float randomness) {
    Vector3 dir = RandomUnit(seed, 0);
    if (k % 2 == 0) dir = -dir;
    Vector3 axis = glm::cross(dir, RandomUnit(seed, static_cast<uint32_t>(k)));
    float len = glm::length(axis);
    if (len < 1e-4f) return dir;
    float angle = Random01(seed, static_cast<uint32_t>(k), 2) * randomness * math::Deg2Rad;
    return glm::angleAxis(angle, axis / len) * dir;
}

Vector3 ShakePoint(int k, int count, const Vector3& strength, float randomness, bool fadeOut, uint32_t seed) {
    if (k <= 0 || k > count) return {0, 0, 0};
    float scale = fadeOut ? static_cast<float>(count - k + 1) / static_cast<float>(count) : 1.0f;
    return ShakeDirection(seed, k, randomness) * strength * scale;
}

Vector3 PunchPoint(int k, int count, const Vector3& punch, float elasticity) {
    if (k <= 0 || k > count) return {0, 0, 0};
    float decay = static_cast<float>(count - k + 1) / static_cast<float>(count);
    return punch * (decay * (k % 2 == 1 ? 1.0f : -elasticity));
}

// Which of `segments` equal parts p falls in, and how far into it.
void Segment(float p, int segments, int& k, float& f) {
    float x = std::clamp(p, 0.0f, 1.0f) * static_cast<float>(segments);
    k = std::min(static_cast<int>(x), segments - 1);
    f = x - static_cast<float>(k);
}
}  // namespace

Vector3 ShakeOffset(float p, const Vector3& strength, int vibrato, float randomness, bool fadeOut, uint32_t seed) {
    int count = std::max(vibrato, 1);
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    int k;
    float f;
    Segment(p, count + 1, k, f);
    Vector3 a = ShakePoint(k, count, strength, randomness, fadeOut, seed);
    Vector3 b = ShakePoint(k + 1, count, strength, randomness, fadeOut, seed);
    return a + (b - a) * f;
}

Vector3 PunchOffset(float p, const Vector3& punch, int vibrato, float elasticity) {
    int count = std::max(vibrato, 1);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    int k;
    float f;
    Segment(p, count + 1, k, f);
    float smooth = f * f * (3 - 2 * f);
    Vector3 a = PunchPoint(k, count, punch, elasticity);
    Vector3 b = PunchPoint(k + 1, count, punch, elasticity);
    return a + (b - a) * smooth;
}

}  // namespace engine
