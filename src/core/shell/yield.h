#pragma once

#include <functional>

namespace quorvex {

// Called between the items of a long loop (reading a race day, storing
// fetched records): the desktop processes pending events there, so that
// timers fire and the window repaints; the command line and the tests pass
// nothing.
using Yield = std::function<void()>;

} // namespace quorvex
