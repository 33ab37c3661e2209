#include "window_state.h"
