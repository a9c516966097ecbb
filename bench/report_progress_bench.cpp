// What showing progress costs the comparison: the run over a large outline
// pair, once as a batch run makes it (the comparison on the calling thread,
// no window) and once as an interactive run makes it (the comparison on a
// thread of its own while the report window, on the offscreen platform,
// repaints its progress ten times a second). The two times should not differ
// measurably.
//
//   python3 bench/generate_outline_pair.py PAIR --members 1000000
//   report_progress_bench PAIR [benchmark options]
//
// Both runs open the two outlines and compare them; neither saves the
// report, as no output path is given, so the run's last step fails at once.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>

#include "src/dialogs/qt/report_desktop.h"
#include "src/driver/main_sequence.h"
#include "src/driver/run_state.h"

namespace {

std::string pair_folder;

// The two outlines of the pair, as if chosen in the dialogs.
class PairOutlines : public driver::InteractiveAcquisition {
 public:
  bool AcquireOutlines(driver::RunState& run, driver::RunServices& services) override {
    run.hInst = services.session.InstanceHandle();
    run.hLocalCtx = services.session.LocalContext();
    run.OriginalSpec = run.OriginalFile = pair_folder + "/original.otl";
    run.ModifiedSpec = run.ModifiedFile = pair_folder + "/modified.otl";
    return true;
  }
  void CloseDialogs() override {}
};

void RunOnce(benchmark::State& state, driver::ReportDesktop* desktop) {
  driver::RunState run;
  driver::SessionHolder session;
  driver::TemporaryOutlines temporary_files;
  PairOutlines acquisition;
  driver::RunServices services{session, temporary_files, &acquisition, desktop};
  driver::Main(run, {}, services);
  if (run.failure_message.find("no output path") == std::string::npos) {
    state.SkipWithError(run.failure_message.c_str());
  }
}

void BM_ComparisonOnTheCallingThread(benchmark::State& state) {
  for (auto _ : state) RunOnce(state, nullptr);
}
BENCHMARK(BM_ComparisonOnTheCallingThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

double ThreadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Beside the times, what the user-interface thread spent while the
// comparison ran elsewhere: an upper bound for what the window's repaints
// take from the machine, and unlike the wall time hardly moved by other
// work on a shared machine.
void BM_ComparisonShowingProgress(benchmark::State& state) {
  dialogs::QtReportDesktop desktop;
  double window_thread_milliseconds = 0;
  for (auto _ : state) {
    const double before = ThreadCpuMilliseconds();
    RunOnce(state, &desktop);
    window_thread_milliseconds += ThreadCpuMilliseconds() - before;
  }
  state.counters["window_thread_cpu_ms"] =
      benchmark::Counter(window_thread_milliseconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComparisonShowingProgress)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::cerr << "usage: " << argv[0] << " PAIR_FOLDER [benchmark options]\n"
              << "PAIR_FOLDER holds original.otl and modified.otl, as "
                 "bench/generate_outline_pair.py writes them\n";
    return 2;
  }
  pair_folder = argv[1];
  // The folder is ours; what follows it is the benchmark's.
  argv[1] = argv[0];
  --argc;
  ++argv;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
