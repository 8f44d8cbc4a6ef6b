#include "host/web/run_page.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/errors.h"
#include "host/common/moment.h"
#include "host/common/settings.h"
#include "host/web/page.h"
#include "host/web/web_host.h"

namespace host {

// What is wrong with the run the address asks for, in the address's own terms; empty when
// nothing is.
std::string address_error(const std::optional<std::string>& seed, const std::string& start,
                          const std::string& keys) {
  if (seed && !parse_seed(*seed)) return "?seed=" + *seed + ": the seed is " + seed_range_text();
  if (!start.empty() && !parse_moment(start))
    return "?t=" + start + ": a moment is seconds since the start (12.5) or f and a frame (f1234)";
  if (!parse_keys(keys))
    return "?keys=" + keys + ": keys are the frames after which a key went in, like 1500,2300";
  return {};
}

int run_in_page(const Program& music, const Program& silent, int argc, char** argv) {
  const page::Options options = page::options();
  if (const std::string error = address_error(options.seed, options.start, options.keys);
      !error.empty()) {
    page::fail(error);
    page::ended(kExitUsage);
    return kExitUsage;
  }
  Settings settings;
  if (options.seed) settings.seed = parse_seed(*options.seed);
  const Program& program = options.silent ? silent : music;
  ProgramRunner runner(settings, program.command);
  runner.say_with(page::notice);
  runner.speak_of_music({options.module_name, options.module_place,
                         "drop a four-track MOD file on the page to hear one",
                         "the card holds 1 MB at most"});
  // The card runs in step with the show whether or not the page has an audio output.
  WebHost web(options, runner.console(), program.has_music(), runner.inspector());
  const RunScript script{std::vector<std::string>(argv + 1, argv + argc),
                         *parse_keys(options.keys)};
  const int code = runner.run(program, script, web,
                              options.start.empty() ? StartAt{} : *parse_moment(options.start));
  web.finish();
  page::ended(code);
  return code;
}

}  // namespace host

// The page checks its address with the hosts' own rules before anything starts: the text
// of what is wrong, or an empty one. The page frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* korb_address_error(const char* seed, const char* start,
                                                         const char* keys) {
  const std::string error =
      host::address_error(seed && *seed ? std::optional<std::string>(seed) : std::nullopt,
                          start ? start : "", keys ? keys : "");
  char* out = static_cast<char*>(std::malloc(error.size() + 1));
  std::memcpy(out, error.c_str(), error.size() + 1);
  return out;
}
