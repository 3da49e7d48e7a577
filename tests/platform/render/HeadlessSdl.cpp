// Every test here runs without a display or a sound card: SDL reads these
// before its first initialisation, which happens after static setup.

#include <cstdlib>

namespace {

struct HeadlessSdl {
    HeadlessSdl() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

const HeadlessSdl headless;

}  // namespace
