// Wealth tax: what the rest of TALVEROS sees of it.
#pragma once

#include "wealth/classes.h"
