/*
 * Implements the recording and failing sinks and the EngineRun harness. EngineRun opens two
 * outlines and builds a Comparison over its own members, so what the walks do can be read from
 * those members afterwards. The original-side walk has to come first in a full run, since the
 * modified-side walk reports what was left unmatched.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/olap/olap_test_seam.h"
#include "src/compare/outline_walk.h"
#include "tests/src/compare/engine_run.h"

namespace compare::testing {
namespace {

// A miss fails the test without stopping it, and the caller gets whatever handle the look-up left,
// 0 if it set none.
OlapHandle FindIn(OlapHandle outline, const std::string& name) {
  OlapHandle member = 0;
  if (OlapOtlFindMember(outline, name.c_str(), &member) != 0 || member == 0) {
    ADD_FAILURE() << "no member " << name;
  }
  return member;
}

}  // namespace

void RecordingSink::BeginSheet(const SheetStart& start) {
  const std::string name(start.dimension_name);
  // Kept for Emit, which notes under which dimension each row arrived.
  dimension_ = name;
  if (start.pass == Pass::kModified) {
    trace.push_back("modified sheet " + name);
  } else if (start.matched_name == start.dimension_name) {
    trace.push_back("sheet " + name);
  } else {
    trace.push_back("sheet " + name + ", matched " + std::string(start.matched_name));
  }
}

void RecordingSink::EndSheet() {
  trace.push_back("end");
}

void RecordingSink::Emit(std::string_view label, const ChangeEntry& entry) {
  // trace, rows, row_dimensions and entries each grow here; the last three stay in step, so one
  // index fits them all.
  trace.push_back(std::string(label) + ": " + entry.text);
  rows.push_back({std::string(label), entry.text});
  row_dimensions.push_back(dimension_);
  entries.emplace_back(std::string(label), entry);
  ++rows_in_sheet;
}

void RecordingSink::CutReport() {
  trace.push_back("cut");
  // The cut counts as a row of the sheet but is not added to rows, so the two counts differ after
  // it.
  ++rows_in_sheet;
}

void FailingSink::Emit(std::string_view, const ChangeEntry&) {
  // Counted before the throw, so that failed attempts are included.
  ++rows_tried;
  throw std::runtime_error("the report cannot take the row");
}

EngineRun::EngineRun(std::string_view original_dimensions, std::string_view modified_dimensions)
    : EngineRun(OpenOutlineDocument(OutlineDocument(original_dimensions)),
                OpenOutlineDocument(OutlineDocument(modified_dimensions))) {}

EngineRun::EngineRun(const OutlineFiles& files)
    : EngineRun(OpenOutlineFile(files.original), OpenOutlineFile(files.modified)) {}

// comparison is declared after the members passed to it, so they are already constructed here. It
// refers to them, which is why EngineRun cannot be copied.
EngineRun::EngineRun(OlapHandle original, OlapHandle modified)
    : comparison{{original, modified, test_support::LocalContext()},
                 last_status,
                 matched,
                 shared_chains,
                 sink,
                 progress,
                 {}} {}

EngineRun::~EngineRun() {
  // Faults go first, or an injected one could hit the closing calls or the next test.
  OlapTestClearFaults();
  OlapOtlCloseOutline(comparison.handles.original_outline);
  OlapOtlCloseOutline(comparison.handles.modified_outline);
}

void EngineRun::WalkOriginal() {
  // The compare:: prefix is needed: inside the class the plain name means this method.
  compare::WalkOriginal(comparison, FirstMember(comparison.handles.original_outline));
}

void EngineRun::WalkModified() {
  compare::WalkModified(comparison, FirstMember(comparison.handles.modified_outline));
}

void EngineRun::CompareAll() {
  WalkOriginal();
  WalkModified();
  sink.EndSheet();
}

// Shares the matches, chains and progress with this run, so the result must not outlive it.
Comparison EngineRun::WithSink(ChangeSink& other) const {
  return {comparison.handles,
          comparison.last_status,
          comparison.matched,
          comparison.shared_chains,
          other,
          comparison.progress,
          comparison.threading};
}

OlapHandle EngineRun::OriginalMember(const std::string& name) const {
  return FindIn(comparison.handles.original_outline, name);
}

OlapHandle EngineRun::ModifiedMember(const std::string& name) const {
  return FindIn(comparison.handles.modified_outline, name);
}

OlapHandle FirstMember(OlapHandle outline) {
  OlapHandle first = 0;
  EXPECT_EQ(OlapOtlGetFirstMember(outline, &first), 0);
  return first;
}

}  // namespace compare::testing
