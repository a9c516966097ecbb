// Runs the comparison engine on two outlines, through the real client API,
// into a sink that records what the passes give it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/olap/olap_api.h"
#include "src/common/run_progress.h"
#include "src/compare/change_sink.h"
#include "src/compare/comparison.h"
#include "tests/support/client_api.h"

namespace compare::testing {

using test_support::OpenOutlineDocument;
using test_support::OpenOutlineFile;
using test_support::OutlineDocument;

// One change row as the sink received it.
struct Row {
  std::string label;
  std::string text;
  bool operator==(const Row&) const = default;
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << row.label << " | " << ::testing::PrintToString(row.text);
  }
};

// Everything the passes gave it, in order. Its rows count as rows of one
// sheet, from a number that a test may set to bring the walks' row limit
// near.
class RecordingSink final : public ChangeSink {
 public:
  void BeginSheet(const SheetStart& start) override;
  void EndSheet() override;
  void Emit(std::string_view label, const ChangeEntry& entry) override;
  uint64_t RowsInSheet() const override { return rows_in_sheet; }
  void CutReport() override;

  // The calls as lines: "sheet D" (original-side pass, D matched under its
  // own name), "sheet D, matched E", "modified sheet D", "LABEL: TEXT" for a
  // row, "cut", "end".
  std::vector<std::string> trace;
  std::vector<Row> rows;
  // The dimension whose sheet start each row follows; empty before any.
  std::vector<std::string> row_dimensions;
  // Every field of each row's entry, and its label.
  std::vector<std::pair<std::string, ChangeEntry>> entries;
  uint64_t rows_in_sheet = 0;

 private:
  std::string dimension_;
};

// A sink whose rows cannot be written: each throws std::runtime_error.
class FailingSink final : public ChangeSink {
 public:
  void BeginSheet(const SheetStart&) override {}
  void EndSheet() override {}
  void Emit(std::string_view label, const ChangeEntry& entry) override;
  uint64_t RowsInSheet() const override { return 0; }
  void CutReport() override {}
  int rows_tried = 0;
};

struct OutlineFiles {
  std::string original;
  std::string modified;
};

class EngineRun {
 public:
  // Opens both outlines, each given as its dimension elements.
  EngineRun(std::string_view original_dimensions, std::string_view modified_dimensions);
  // The same for two outline files.
  explicit EngineRun(const OutlineFiles& files);
  ~EngineRun();
  EngineRun(const EngineRun&) = delete;
  EngineRun& operator=(const EngineRun&) = delete;

  // Main's passes: the original-side walk from the first dimension, the
  // modified-side walk, then the sheet writer's closing call.
  void WalkOriginal();
  void WalkModified();
  void CompareAll();

  // The run's comparison with another sink.
  Comparison WithSink(ChangeSink& other) const;

  OlapHandle OriginalMember(const std::string& name) const;
  OlapHandle ModifiedMember(const std::string& name) const;

  OlapStatus last_status = 0;
  MatchedMembers matched;
  SharedOccurrenceChains shared_chains;
  RecordingSink sink;
  common::RunProgress progress;
  // The passes shared between threads as in a run.
  Comparison comparison;

 private:
  EngineRun(OlapHandle original, OlapHandle modified);
};

// The first member of the outline.
OlapHandle FirstMember(OlapHandle outline);

}  // namespace compare::testing
