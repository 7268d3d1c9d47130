// Compiled by the layering tests with one target's include path: the header
// named by RMK40_PROBE_HEADER is found only from a target at or above its
// layer.
#include RMK40_PROBE_HEADER
