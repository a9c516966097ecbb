// outline-delta-server: serves server catalogs over the network.
#include <iostream>

#include "platform/olap/service/server_program.h"

int main(int argc, char** argv) {
  return olap::RunServiceProgram(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
