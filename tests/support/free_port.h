#pragma once

namespace testing_support {

// A loopback port that was free a moment ago: nothing listens there until someone binds it.
int FreeLoopbackPort();

}  // namespace testing_support
