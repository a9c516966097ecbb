// libxlsxwriter's temporary files, made here in place of the library's own.
// The library writes every part of a workbook through temporary files and
// checks none of those writes, nor the reads that copy them into the zip: on
// a full disk it would save a workbook with its sheets cut short and report
// success. And where it cannot make a temporary file in the folder it is
// given, it makes it in $TMPDIR, /tmp or the working folder instead. Its
// calls to lxw_tmpfile go through the dynamic linker, so the definition of
// that function here takes the place of the library's: each temporary file
// is made in the save's own folder or not at all, and every failed write,
// read or seek on it is kept for the save to report.
#pragma once

#include <cstdio>
#include <vector>

namespace sheet {

// While one lives, the library's temporary files are made in `folder` (an
// open directory). Only one at a time: the saves that use it are serialised.
class LibraryTemporaryFiles {
 public:
  explicit LibraryTemporaryFiles(int folder);
  // Closes the files that the library left open (it leaves that of a sheet
  // written row by row that got no row): it is done with them by then.
  ~LibraryTemporaryFiles();
  LibraryTemporaryFiles(const LibraryTemporaryFiles&) = delete;
  LibraryTemporaryFiles& operator=(const LibraryTemporaryFiles&) = delete;

  // The system's cause of the first failure (0 for none), and what failed
  // ("write the temporary data of the workbook").
  int ErrorNumber() const { return error_number_; }
  const char* FailedStep() const { return failed_step_; }
  // How many files the library asked for. None after a save means that the
  // library's own function ran (a build in which this one could not take its
  // place), so nothing was checked.
  int FilesMade() const { return files_made_; }

  // A new temporary file in the folder, or null with the failure kept. Never
  // throws: the library that asks is C.
  std::FILE* MakeFile() noexcept;
  // For the files' own functions.
  void Fail(const char* step, int error_number);
  void Closed(std::FILE* file);

 private:
  int folder_;
  std::vector<std::FILE*> open_files_;
  int files_made_ = 0;
  int error_number_ = 0;
  const char* failed_step_ = "";
};

}  // namespace sheet
