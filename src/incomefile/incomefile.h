// The income-tax return file: what the rest of TALVEROS sees of it.
#pragma once

#include "incomefile/fields.h"
