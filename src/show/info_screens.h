// The help and greetings screens: fixed lines on standard output, then exit code 0.
#pragma once

[[noreturn]] void HELP();
[[noreturn]] void GREEETINX();
