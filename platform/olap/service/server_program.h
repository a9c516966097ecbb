// The program outline-delta-server:
//   outline-delta-server --config FILE | --help | --version
// Serves the catalogs of the configuration (configuration.h) until SIGTERM,
// SIGINT or SIGHUP, logging one line per event on the standard error. Exit
// status: 0 stopped by a signal, 1 could not start or serve (one line says
// why), 2 the command line is unusable.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace olap {

// `arguments` without the program's name. Blocks the stopping signals in the
// calling thread (and so in every thread it starts) to wait for them itself.
int RunServiceProgram(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& err);

}  // namespace olap
