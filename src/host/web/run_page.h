// The main of the web build: the program the page's address asks for, run in the page.
#pragma once

#include <optional>
#include <string>

#include "host/common/run.h"

namespace host {

// What is wrong with the run an address asks for (a seed, a moment, keys), in the address's
// own terms; empty when nothing is.
std::string address_error(const std::optional<std::string>& seed, const std::string& start,
                          const std::string& keys);

// Runs the music or the silent program with the command line argv[1..] and returns its
// exit code, or 64 for a bad option in the address.
int run_in_page(const Program& music, const Program& silent, int argc, char** argv);

}  // namespace host
