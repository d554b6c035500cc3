#pragma once
// TempHome now lives with the other shared test helpers; this include keeps older paths working.

#include "support/TempHome.h"
