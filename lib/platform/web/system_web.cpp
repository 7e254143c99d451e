// The browser's counterpart of lib/platform/posix/posix.cpp: a page has no
// descriptors to make safe and no signals to ignore.
#include "base/base.h"

int base_start(void) { return 0; }
