#pragma once

// The in-memory preferences store of tests.
#include "core/memory_preferences.h"
