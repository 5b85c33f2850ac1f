#pragma once
// Kernel services: profile, files, program start, modules, strings and resources, C runtime rules.
#include "platform/wintypes.h"
