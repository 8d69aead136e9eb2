#pragma once
// The main window's GM and GSD steps are the program's common step rules.
#include "state/steps.h"
