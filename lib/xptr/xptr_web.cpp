// XPTR in a web browser: the pointer record touches no platform call, so
// every platform shares its one source.
#include "xptr.cpp"
