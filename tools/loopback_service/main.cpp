// quenderhofs-loopback-service: the loopback ordering service on the command line, for running the app
// against a local peer. Serves until interrupted. Its kitchen page is the service's origin + "/kitchen".
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "loopback_service/loopback_service.h"

namespace {

// Written by the signal handler and read by the loop in main; volatile sig_atomic_t is the type
// that a handler may portably store to.
volatile std::sig_atomic_t stopRequested = 0;

// Sets the flag and nothing else, since printing, locking or stopping the service is not allowed
// inside a signal handler.
void stopOnSignal(int) { stopRequested = 1; }

int usage() {
    std::fprintf(stderr,
                 "usage: quenderhofs-loopback-service --port N --cert server.pem --key server.key "
                 "[--host 127.0.0.1] [--menu catalogue.json] [--hours HH:MM-HH:MM] [--kitchen-step SECONDS]\n"
                 "  --hours         the deli's daily hours in its own time (America/Chicago); around the clock\n"
                 "                  without it\n"
                 "  --kitchen-step  how long a paid order stays received, preparing and ready before it moves\n"
                 "                  on; 0 (the default) moves orders only from the kitchen page\n");
    // Exit code 2 marks a bad command line; main returns 1 when the menu cannot be read or the
    // service cannot start.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    loopback::LoopbackService::Options options;
    std::string menuFile;
    loopback::OpeningHours hours;
    loopback::KitchenSchedule kitchen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options come in name and value pairs, so a last argument without a partner ends in the
        // usage text.
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        // Text that is no number becomes 0 here and is turned down by the port check after the
        // loop.
        if (arg == "--port") options.port = std::atoi(value.c_str());
        else if (arg == "--cert") options.certificateFile = value;
        else if (arg == "--key") options.keyFile = value;
        else if (arg == "--host") options.host = value;
        else if (arg == "--menu") menuFile = value;
        else if (arg == "--hours") {
            const auto parsed = loopback::OpeningHours::parse(value);
            if (!parsed) return usage();
            hours = *parsed;
        } else if (arg == "--kitchen-step") {
            char* end = nullptr;
            const long seconds = std::strtol(value.c_str(), &end, 10);
            // For an empty value strtol leaves `end` on the terminating zero, so emptiness needs
            // its own test. An overflowing number comes back as LONG_MAX and fails the one-day
            // limit.
            if (value.empty() || *end != '\0' || seconds < 0 || seconds > 24 * 3600) return usage();
            kitchen = loopback::KitchenSchedule::everyStep(std::chrono::seconds(seconds));
        } else return usage();
    }
    // Options itself allows port 0 for any free port, but the command line demands a fixed one.
    if (options.port <= 0 || options.certificateFile.empty() || options.keyFile.empty()) return usage();

    loopback::LoopbackService service(options);
    service.setOpeningHours(hours);
    // The site content states the hours in words, so it is built from the same value the service
    // opens and closes by.
    service.setSiteContent(loopback::defaultSiteContent(hours));
    service.setKitchenSchedule(kitchen);
    if (!menuFile.empty()) {
        std::ifstream in(menuFile);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, malformed JSON gives a discarded value, which is neither object nor
        // array and so ends in the error below.
        const nlohmann::json menu = nlohmann::json::parse(text.str(), nullptr, false);
        // Takes either a bare array of items or an object holding them under "items"; an object
        // without that key yields null and is refused.
        const nlohmann::json items = menu.is_object() ? menu.value("items", nlohmann::json()) : menu;
        if (!in || !items.is_array()) {
            std::fprintf(stderr, "cannot read a menu from %s\n", menuFile.c_str());
            return 1;
        }
        service.setMenuItems(items);
    }
    // Installed before the service starts, so that an interrupt during start-up is remembered and
    // ends the loop at its first check.
    std::signal(SIGINT, stopOnSignal);
    std::signal(SIGTERM, stopOnSignal);
    if (!service.start()) {
        std::fprintf(stderr, "cannot serve on %s:%d with %s\n", options.host.c_str(), options.port,
                     options.certificateFile.c_str());
        return 1;
    }
    std::printf("Serving the ordering service at %s\n", service.apiBaseURL().c_str());
    // Output to a pipe or file is buffered in blocks; without the flush, a script waiting for this
    // line would not see it while the service runs.
    std::fflush(stdout);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    service.stop();
    return 0;
}
