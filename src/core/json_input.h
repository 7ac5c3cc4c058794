#pragma once

// The outside-JSON reader lives beneath every layer; this name stays for the rules' code.
#include "base/json_input.h"
