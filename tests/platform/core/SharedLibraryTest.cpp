// Libraries opened at run time: what is found works, and what is missing is named.
#include "platform/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::SharedLibrary;

TEST(SharedLibrary, FindsWhatIsThereAndNamesWhatIsNot) {
    struct Case {
        const char* file;
        const char* function;
        const char* error; // "" when both are found
    };
    const Case cases[] = {
        {"libm.so.6", "cos", ""},
        {"libm.so.6", "no_such_function", "libm.so.6 has no function no_such_function"},
        {"libno-such-library.so.0", "cos", "cannot load libno-such-library.so.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.function);
        std::string error;
        const SharedLibrary lib(c.file, error);
        double (*fn)(double) = nullptr;
        const bool found = lib.ok() && lib.find(c.function, fn, error);
        EXPECT_EQ(found, *c.error == '\0');
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (found) {
            EXPECT_EQ(fn(0.0), 1.0);
        } else {
            EXPECT_EQ(fn, nullptr);
            // A missing library refuses every lookup too, with its name, rather than crash.
            if (!lib.ok()) {
                EXPECT_FALSE(lib.find("cos", fn, error));
            }
        }
    }
}

} // namespace
