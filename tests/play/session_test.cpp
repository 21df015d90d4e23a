#include "tests/play/play_fixture.h"
