/*
 * Registers ScoresRecord from a source file, since a header would repeat the registration in each
 * includer.
 */
#include "StandInServices.h"

namespace framework_tests {
ENGINE_REGISTER(ScoresRecord)
}  // namespace framework_tests
