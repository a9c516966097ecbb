// Opening an outline of a million typical members, and finding its members by
// name and alias, as the comparison engine does for every member.
//
//   outline_open_bench                       runs the benchmarks on a generated outline
//   outline_open_bench --write PATH [N]      writes an outline of N members (1,000,000)
//   outline_open_bench --open PATH...        opens the files together and reports the time,
//                                            for measuring peak memory with /usr/bin/time -v
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/olap/olap_api.h"
#include "tests/support/client_api.h"

namespace {

constexpr int kDefaultMembers = 1'000'000;

// Ten dimensions of 100 parents with children, each member with an alias, a
// few with a UDA or a formula: about 90 bytes a member.
void WriteTypicalOutline(const std::string& path, int members) {
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outline version=\"1\">\n";
  const int per_dimension = members / 10;
  const int per_parent = per_dimension / 100;
  int written = 0;
  for (int dimension = 0; dimension < 10; ++dimension) {
    out << "  <dimension name=\"Dimension " << dimension << "\" dimension-storage=\"sparse\">\n";
    ++written;
    for (int parent = 0; parent < 100 && written < members; ++parent) {
      out << "    <member name=\"Group " << dimension << "-" << parent
          << "\" consolidation=\"+\">\n      <alias>Group alias " << dimension << "-" << parent
          << "</alias>\n";
      ++written;
      for (int child = 0; child + 1 < per_parent && written < members; ++child, ++written) {
        out << "      <member name=\"Product " << written << "\" consolidation=\"+\"><alias>"
            << "Alias of product " << written << "</alias>";
        if (written % 50 == 0) out << "<uda>Seasonal</uda>";
        if (written % 200 == 0) out << "<formula>\"Product " << written - 1 << "\" * 2;</formula>";
        out << "</member>\n";
      }
      out << "    </member>\n";
    }
    out << "  </dimension>\n";
  }
  out << "</outline>\n";
}

const std::string& BenchmarkOutline() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("outline-bench-" + std::to_string(getpid()) + ".otl"))
                                 .string();
    WriteTypicalOutline(file, kDefaultMembers);
    return file;
  }();
  return path;
}

void BM_OpenOutline(benchmark::State& state) {
  const std::string& path = BenchmarkOutline();
  for (auto _ : state) {
    const OlapHandle outline = test_support::OpenOutlineFile(path);
    benchmark::DoNotOptimize(outline);
    OlapOtlCloseOutline(outline);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_OpenOutline)->Unit(benchmark::kMillisecond)->Iterations(3);

// The engine looks up the members of one outline in the other in outline
// order; so do these lookups, one by name and one by alias each.
void BM_FindByNameAndAlias(benchmark::State& state) {
  const OlapHandle outline = test_support::OpenOutlineFile(BenchmarkOutline());
  std::vector<std::string> names;
  std::vector<std::string> aliases;
  for (int product = 2; product < kDefaultMembers; product += 7) {
    names.push_back("PRODUCT " + std::to_string(product));
    aliases.push_back("alias of product " + std::to_string(product));
  }
  size_t next = 0;
  for (auto _ : state) {
    OlapHandle member = 0;
    OlapOtlFindMember(outline, names[next].c_str(), &member);
    benchmark::DoNotOptimize(member);
    OlapOtlFindAlias(outline, aliases[next].c_str(), "", &member);
    benchmark::DoNotOptimize(member);
    next = next + 1 == names.size() ? 0 : next + 1;
  }
  OlapOtlCloseOutline(outline);
}
BENCHMARK(BM_FindByNameAndAlias);

// Resident memory now, in MB.
double ResidentMegabytes() {
  long pages = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

int OpenTogether(int count, char** paths) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<OlapHandle> outlines;
  for (int i = 0; i < count; ++i) {
    const auto opening = std::chrono::steady_clock::now();
    try {
      outlines.push_back(test_support::OpenOutlineFile(paths[i]));
    } catch (const std::runtime_error& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - opening;
    std::printf("%s opened in %.3f s, %.1f MB resident\n", paths[i], took.count(),
                ResidentMegabytes());
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("opened %d outline(s) in %.3f s\n", count, elapsed.count());
  for (const OlapHandle outline : outlines) OlapOtlCloseOutline(outline);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--write") == 0) {
    WriteTypicalOutline(argv[2], argc >= 4 ? std::stoi(argv[3]) : kDefaultMembers);
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "--open") == 0) return OpenTogether(argc - 2, argv + 2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(BenchmarkOutline());
  return 0;
}
