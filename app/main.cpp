#include <cstdio>

#include "engine/core/World.h"

int main() {
    engine::World world;
    for (int i = 0; i < 10; ++i) world.Tick(1.0f / 60);
    std::puts("ok");
    return 0;
}
