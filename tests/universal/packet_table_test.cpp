#include "tests/universal/universal_fixture.h"
