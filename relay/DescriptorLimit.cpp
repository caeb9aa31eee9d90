/*
 * Asks the system for this process's open-file limit, raises it where it can, and works out how
 * many connections fit within it.
 */
#include "relay/DescriptorLimit.h"

#include <sys/resource.h>

#include <algorithm>

namespace DescriptorLimit {

size_t raise() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit wanted = limit;
        wanted.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &wanted) == 0) limit = wanted;
    }
    if (limit.rlim_cur == RLIM_INFINITY) return static_cast<size_t>(1) << 20;
    return static_cast<size_t>(limit.rlim_cur);
}

size_t connectionsWithin(size_t descriptors, size_t wanted) {
    // With 1024 descriptors at most 992 connections fit; below 32 the subtraction would wrap
    // around.
    return std::min(wanted, descriptors > kReserved ? descriptors - kReserved : 1);
}

} // namespace DescriptorLimit
