/*
 * Backs the event bus with process-wide list numbering, a silent purge of dead handlers and
 * readable type names.
 */
#include "game/framework/EventManager.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

namespace Pellora {

size_t EventManager::NextListIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

void EventManager::ForgetDeadHandlers() {
    if (!engine::World::HasCurrent()) return;
    // Numbers are shared by all worlds, so a slot is null where this world has no list for that
    // type.
    for (auto& list : engine::World::Current().handlerLists())
        if (list) static_cast<ListBase&>(*list).DropDead();
}

std::string EventManager::TypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangler allocates with malloc; freeing null after a failure is harmless.
    std::free(name);
    return out;
}

std::string EventManager::EventName(const CustomEvent& eventData) {
    std::string name = TypeName(typeid(eventData));
    size_t colon = name.rfind("::");
    // Skips both colons: Pellora::CutHairEvent gives CutHairEvent.
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace Pellora
