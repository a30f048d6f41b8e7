#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace engine {

/// An authored button click target: a component (or object) and the name of one of its
/// authored-callable methods (declared with `v.Method<&T::_NextButton>("_NextButton")`).
/// JSON: `{"ref": "Path/In/Template", "method": "_NextButton"}`, optionally with
/// `"component": "Full.Type.Name"`; without it the target is the first component of the object
/// that declares the method. The loader checks that the method exists.
struct ClickTarget {
    Ref<Object> target;
    std::string method;

    void Describe(FieldVisitor& v) {
        v("target", target);
        v("method", method);
    }
    /// Calls the method; false (and a warning) when the target is gone or lacks the method.
    bool Invoke() const;
};

}  // namespace engine
