// XPTR, headless: the pointer record touches no platform call, so both
// platforms share its one source.
#include "xptr.cpp"
