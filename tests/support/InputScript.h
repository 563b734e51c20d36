#pragma once
// Writing the --input scripts that tests give the game binary.
#include <sstream>
#include <string>

namespace test {

// A press and release of the on-screen element `name` at t seconds, as two events of the
// script's "events" list (the release a tenth of a second later, as a finger's would be).
inline std::string tap(double t, const std::string& name) {
    std::ostringstream s;
    s << R"({"t": )" << t << R"(, "press": ")" << name << R"("}, {"t": )" << t + 0.1
      << R"(, "release": ")" << name << R"("})";
    return s.str();
}

} // namespace test
