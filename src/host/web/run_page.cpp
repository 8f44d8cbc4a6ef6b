#include "host/web/run_page.h"

#include <string>
#include <vector>

#include "host/common/errors.h"
#include "host/common/settings.h"
#include "host/web/page.h"
#include "host/web/web_host.h"

namespace host {

namespace {

// The settings the address makes; an error text for a bad seed.
bool settings_from_page(const page::Options& options, Settings& settings, std::string& error) {
  if (!options.seed) return true;
  settings.seed = parse_seed(*options.seed);
  if (!settings.seed) error = "?seed=" + *options.seed + ": the seed is " + seed_range_text();
  return settings.seed.has_value();
}

}  // namespace

int run_in_page(const Program& music, const Program& silent, int argc, char** argv) {
  const page::Options options = page::options();
  Settings settings;
  std::string error;
  if (!settings_from_page(options, settings, error)) {
    page::fail(error);
    page::ended(kExitUsage);
    return kExitUsage;
  }
  const Program& program = options.silent ? silent : music;
  ProgramRunner runner(settings, program.command);
  // The card runs in step with the show whether or not the page has an audio output.
  WebHost web(options, runner.console(), program.has_music());
  const int code =
      runner.run(program, {std::vector<std::string>(argv + 1, argv + argc), {}}, web);
  web.finish();
  page::ended(code);
  return code;
}

}  // namespace host
