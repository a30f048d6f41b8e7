/*
 * Looks the method up by name on the target at each call, so a vanished target or unknown method
 * gives a warning and false.
 */
#include "engine/content/ClickTarget.h"

#include "engine/core/Log.h"

namespace engine {

bool ClickTarget::Invoke() const {
    Object* o = target.get();
    if (!o) {
        Log::Warningf("Click target '{}' has no target object (missing or destroyed)", method);
        return false;
    }
    auto fn = FindMethod(*o, method);
    if (!fn) {
        Log::Warningf("Click target: '{}' has no authored method '{}'", o->Type().fullName, method);
        return false;
    }
    fn(o);
    return true;
}

}  // namespace engine
