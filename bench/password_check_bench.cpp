// The time a password check takes for each kind of users.ini entry: a wrong
// password against a real hash, and any password against a corrupt hash, a
// hash of weaker limits, or none. All should take the same time, so that an
// observer cannot tell which accounts are broken.
//
//   password_check_bench [benchmark options]
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <string>

#include "platform/olap/catalog/password_hash.h"

namespace {

std::string WeakHash() {
  char hash[crypto_pwhash_STRBYTES];
  if (sodium_init() < 0 || crypto_pwhash_str(hash, "s3cret", 6, crypto_pwhash_OPSLIMIT_MIN,
                                             crypto_pwhash_MEMLIMIT_MIN) != 0) {
    return {};
  }
  return hash;
}

void CheckAgainst(benchmark::State& state, const std::string& hash) {
  for (auto _ : state) benchmark::DoNotOptimize(olap::PasswordMatches(hash, "guess"));
}

void BM_WrongPassword(benchmark::State& state) {
  CheckAgainst(state, olap::HashPassword("s3cret").value());
}
void BM_CorruptHash(benchmark::State& state) {
  CheckAgainst(state, "$argon2id$v=19$m=65536,t=2,p=1$broken");
}
void BM_WeakHash(benchmark::State& state) {
  CheckAgainst(state, WeakHash());
}
void BM_NoHash(benchmark::State& state) {
  CheckAgainst(state, "");
}
BENCHMARK(BM_WrongPassword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorruptHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeakHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoHash)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
