#pragma once

namespace quv::desktop::linux_host {

// Builds the application on GTK, runs the setup hook and the main loop;
// returns the process's exit status.
int run(int argc, char** argv);

} // namespace quv::desktop::linux_host
