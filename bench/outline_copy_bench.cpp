// Times copies of a server's outline through the client API, as a run makes
// them: logs in to the server once, then copies the database's outline into
// TARGET again and again, and prints the wall time of each copy in seconds,
// one a line. The password comes from OUTLINE_DELTA_PASSWORD. bench/remote_copy
// runs it against a catalog folder and against the catalog service.
//
// Usage: outline_copy_bench SERVER USER APPLICATION DATABASE TARGET COPIES
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/olap/olap_api.h"

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: outline_copy_bench SERVER USER APPLICATION DATABASE TARGET COPIES\n");
    return 2;
  }
  const char* password = std::getenv("OUTLINE_DELTA_PASSWORD");
  OlapInitRecord init{};
  init.Version = OLAP_API_VERSION;
  OlapHandle instance = 0;
  OlapHandle context = 0;
  if (OlapInit(&init, &instance) != OLAP_OK ||
      OlapAutoLogin(instance, argv[1], argv[2], password != nullptr ? password : "", argv[3],
                    argv[4], 1, nullptr, &context) != OLAP_OK) {
    std::fprintf(stderr, "outline_copy_bench: %s\n", OlapGetLastMessage());
    return 1;
  }
  const int copies = std::atoi(argv[6]);
  for (int copy = 0; copy < copies; ++copy) {
    const auto start = std::chrono::steady_clock::now();
    if (OlapGetObject(context, OLAP_OBJECT_OUTLINE, argv[3], argv[4], argv[4], argv[5], 0) !=
        OLAP_OK) {
      std::fprintf(stderr, "outline_copy_bench: %s\n", OlapGetLastMessage());
      return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.6f\n", took.count());
  }
  OlapLogout(context);
  OlapTerm(instance);
  return 0;
}
