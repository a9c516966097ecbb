// Reading speed on an outline of 1,000,000 members, ours against expat on
// the same document, both with handlers that only count.

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "platform/olap/xml/reader.h"

namespace {
// Not atomic, so the count is exact only while a single thread allocates.
size_t allocations = 0;
}  // namespace

// Counted, to show that the reading allocates only while its buffers grow,
// not per element.
void* operator new(size_t size) {
  ++allocations;
  // malloc may return null for a size of zero, which would look like exhausted memory here, so one
  // byte is asked for instead.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
  std::free(block);
}
// Replaced together with the unsized form, since every block comes from malloc and must go back
// through free.
void operator delete(void* block, size_t) noexcept {
  std::free(block);
}

namespace {

// An outline as the tools write it: ten dimensions of 100,000 members in
// three generations, indented; some members with aliases, UDAs, comments and
// formulas, a few names with non-ASCII letters and references.
std::string MakeOutline() {
  constexpr int kDimensions = 10;
  constexpr int kParentsPerDimension = 100;
  // With its parent that makes 1,000 members a group, so 10 x 100 x 1,000 gives the million; the
  // dimensions themselves are not counted.
  constexpr int kChildrenPerParent = 999;
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<outline version=\"1\">\n";
  document.reserve(100'000'000);
  int member = 0;
  for (int d = 0; d < kDimensions; ++d) {
    const std::string dimension = "Dimension " + std::to_string(d);
    document += "  <dimension name=\"" + dimension + "\" dimension-storage=\"sparse\">\n";
    for (int p = 0; p < kParentsPerDimension; ++p) {
      document += "    <member name=\"" + dimension + " Group " + std::to_string(p) +
                  "\" consolidation=\"+\" storage=\"dynamic-calc\">\n";
      document +=
          "      <alias table=\"Default\">Group &amp; total " + std::to_string(p) + "</alias>\n";
      ++member;
      // The number runs on through the whole document, which keeps the names unique: the first
      // parent takes 0 and its children 1 to 999, the second parent takes 1000 and its children
      // start at 1001.
      for (int c = 0; c < kChildrenPerParent; ++c, ++member) {
        const std::string name =
            (member % 20 == 0 ? "Caf\xC3\xA9 " : "Product ") + std::to_string(member);
        document += "      <member name=\"" + name + "\" consolidation=\"";
        document += member % 7 == 0 ? "~\"" : "+\"";
        if (member % 3 == 0) document += " storage=\"never\"";
        // Three members in four are empty elements. The tests below nest, as 8, 16 and 32 are
        // multiples of 4: member 4 has only an alias, member 8 also a UDA, member 16 also a
        // comment, and member 32 all four.
        if (member % 4 != 0) {
          document += "/>\n";
          continue;
        }
        document += ">\n        <alias table=\"Default\">Description of " + name + "</alias>\n";
        if (member % 8 == 0) document += "        <uda>Flow</uda>\n";
        if (member % 16 == 0) document += "        <comment>Checked by finance</comment>\n";
        if (member % 32 == 0) {
          document += "        <formula>\"Sales\" - \"COGS\" * 1.25;</formula>\n";
        }
        document += "      </member>\n";
      }
      document += "    </member>\n";
    }
    document += "  </dimension>\n";
  }
  document += "</outline>\n";
  return document;
}

// Built on the first call and then shared, so both readers get the same bytes. The benchmarks call
// it ahead of their loops, which keeps the building out of the measured time.
const std::string& Outline() {
  static const std::string outline = MakeOutline();
  return outline;
}

// Counts each element and each attribute as one, so an element with two attributes adds 3.
// BM_Expat uses only the two totals and fills them from its own callbacks.
class CountingHandler : public olap::xml::Handler {
 public:
  bool StartElement(std::string_view, std::span<const olap::xml::Attribute> attributes,
                    size_t) override {
    elements += 1 + attributes.size();
    return true;
  }
  bool EndElement(std::string_view, size_t) override { return true; }
  bool Text(std::string_view text, size_t) override {
    text_bytes += text.size();
    return true;
  }
  size_t elements = 0;
  size_t text_bytes = 0;
};

void BM_XmlReader(benchmark::State& state) {
  const std::string& document = Outline();
  // Taken after Outline() has returned, so the allocations that build the document are not charged
  // to the reader.
  const size_t allocations_before = allocations;
  for (auto _ : state) {
    CountingHandler handler;
    olap::xml::ReadError error;
    if (olap::xml::Read(document, handler, error) != olap::xml::ReadResult::kOk) {
      state.SkipWithError(error.message.c_str());
      break;
    }
    // Using both totals keeps the compiler from discarding the counting as unused work.
    benchmark::DoNotOptimize(handler.elements + handler.text_bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
  state.counters["allocations_per_read"] = benchmark::Counter(
      static_cast<double>(allocations - allocations_before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_XmlReader)->Unit(benchmark::kMillisecond);

void BM_Expat(benchmark::State& state) {
  const std::string& document = Outline();
  for (auto _ : state) {
    CountingHandler counts;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    // Expat takes plain function pointers, so the lambdas cannot capture; the totals reach them
    // through this pointer.
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char*, const XML_Char** attributes) {
          auto& counts = *static_cast<CountingHandler*>(data);
          // Expat passes names and values alternately, ending in null, hence the step of two:
          // name, "A", storage, "never", null adds 1 + 2 = 3, as CountingHandler does.
          for (++counts.elements; *attributes != nullptr; attributes += 2) ++counts.elements;
        },
        [](void*, const XML_Char*) {});
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char*, int length) {
      static_cast<CountingHandler*>(data)->text_bytes += static_cast<size_t>(length);
    });
    // The length is an int, so the document must stay below 2 GB. XML_TRUE marks this buffer as
    // the last, which makes expat also check that the document is complete.
    const bool parsed = XML_Parse(parser, document.data(), static_cast<int>(document.size()),
                                  XML_TRUE) == XML_STATUS_OK;
    // Freed before the result is looked at, so that the break below leaves no parser behind.
    XML_ParserFree(parser);
    if (!parsed) {
      state.SkipWithError("expat refused the document");
      break;
    }
    benchmark::DoNotOptimize(counts.elements + counts.text_bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
