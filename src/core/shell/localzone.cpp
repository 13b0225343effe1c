/*
 * Sets TZ to /etc/localtime when unset, so tzset reads the zone once.
 */
#include "shell/localzone.h"

#include <cstdlib>
#include <ctime>

namespace quorvex {

void readLocalTimeZoneOnce()
{
    if (std::getenv("TZ") == nullptr) {
        ::setenv("TZ", ":/etc/localtime", 0);
        ::tzset();
    }
}

} // namespace quorvex
