// Income data entry: what the rest of TALVEROS sees of it.
#pragma once

#include "income/sections.h"
