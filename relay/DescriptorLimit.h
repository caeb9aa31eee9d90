#pragma once
// Open-file limits: every connection costs a descriptor, and one that cannot be had leaves a
// client hanging without an answer. The relay takes what the system allows and never promises
// more connections than that.
#include <cstddef>

namespace DescriptorLimit {

// Kept back from connections: the listening socket, the database or Redis links, the log, and
// the spare one that lets an over-limit client still hear "full".
constexpr size_t kReserved = 32;

// Raises the soft limit of open files to the hard limit; returns the soft limit now in force.
size_t raise();

// How many connections fit in `descriptors`, at most `wanted`.
size_t connectionsWithin(size_t descriptors, size_t wanted);

} // namespace DescriptorLimit
