// The test programs' main: headless defaults for SDL before anything touches it, so a test
// program run by hand behaves as it does under ctest. Values already set win.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/type_registry.hpp"

// Mesa's software GL driver and its LLVM JIT keep allocations past the context's deletion;
// they are not ours to free. Read by LeakSanitizer when the build has it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n";
}

// In every test program: whatever it links registered without a collision or a failing
// table (registration never throws; problems wait here).
TEST(Registration, EveryLinkedTypeRegisteredWithoutAProblem) {
    std::string all;
    for (const std::string& problem : ck::TypeRegistry::Instance().Problems())
        all += problem + "\n";
    EXPECT_TRUE(all.empty()) << all;
}

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
