#include "game/framework/EventManager.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Pellora {

namespace {
std::vector<void*>& Lists() {
    static std::vector<void*> lists;
    return lists;
}
}  // namespace

void EventManager::Track(ListBase* list) { Lists().push_back(list); }

void EventManager::ForgetDeadHandlers() {
    for (void* list : Lists()) static_cast<ListBase*>(list)->DropDead();
}

void EventManager::ResetForTests() {
    for (void* list : Lists()) static_cast<ListBase*>(list)->Clear();
}

std::string EventManager::TypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string EventManager::EventName(const CustomEvent& eventData) {
    std::string name = TypeName(typeid(eventData));
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace Pellora
