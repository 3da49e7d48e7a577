/*
 * Binds each command-line option to a field of the caller's Options and leaves parsing, checking
 * and reporting to CLI11. A field whose option is not given keeps the value it came with.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

namespace vr {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App app{"Vaultreach"};
    app.add_flag("--headless", options.headless, "Run the frame loop without a window");
    app.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.seconds, "Stop after this many seconds of game time")
        ->check(CLI::PositiveNumber);
    // Both ends are accepted, so 0.0001 passes while 0 is refused.
    app.add_option("--dt", options.dt, "Fixed frame duration of headless runs, in seconds")
        ->check(CLI::Range(0.0001, 1.0));
    app.add_option("--data-dir", options.dataDir, "Persistent data folder (player state, local cloud)");
    app.add_option("--assets", options.assetsDir, "Packaged assets folder");
    app.add_option("--seed", options.seed, "Seed of the game's random source");
    app.add_option("--clock", options.clockStart,
                   "Headless runs: the calendar clock starts at this Unix time and follows the frames");
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG file");
    app.add_option("--script", options.script, "Drive the UI with this JSON script")
        ->check(CLI::ExistingFile);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for help also arrives as an exception; exit prints the fitting text and
        // returns 0 for help, nonzero for a bad option.
        return app.exit(e);
    }
    return std::nullopt;
}

}  // namespace vr
