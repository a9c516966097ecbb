// A workbook written to a stream that cannot be replaced as a file can: the
// reader gets the bytes of a complete workbook or, after a failure, a
// message, but never the beginning of a workbook that failed half-way.
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/desktop/atomic_file.h"
#include "platform/desktop/file_descriptor.h"
#include "platform/desktop/open_stream.h"
#include "platform/sheet/spreadsheet.h"
#include "platform/sheet/xlsx_writer.h"

namespace sheet {
namespace {

constexpr unsigned kOwnerOnly = 0600;

SheetError StreamFailure(const std::string& stream_label, const std::string& cause) {
  const bool ends_sentence = !cause.empty() && cause.back() == '.';
  return SheetError("Cannot write the workbook to " + stream_label + ": " + cause +
                    (ends_sentence ? "" : "."));
}

std::string TemporaryFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  return error ? "/tmp" : folder.string();
}

// The finished workbook, open for reading, its file already removed.
desktop::FileDescriptor WriteToTemporaryFile(const Workbook& workbook,
                                             const std::string& stream_label) {
  const std::string folder_path = TemporaryFolder();
  const desktop::FileDescriptor folder(
      ::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.valid()) {
    throw StreamFailure(stream_label, "the temporary folder " + folder_path +
                                          " cannot be opened (" + std::strerror(errno) + ")");
  }
  // Never committed: the writer removes its file and folder when it goes.
  desktop::AtomicFileWriter staged(folder.get(), folder_path, "report.xlsx", kOwnerOnly,
                                   desktop::Staging::kPrivateFolder);
  if (!staged.ok()) throw StreamFailure(stream_label, staged.Error());
  try {
    WriteXlsxFile(workbook, staged.StagedPath(), staged.StagingFolder(), CellStorageFor(workbook));
  } catch (const SheetError& error) {
    throw StreamFailure(stream_label, error.what());
  }
  desktop::FileDescriptor finished(::open(staged.StagedPath().c_str(), O_RDONLY | O_CLOEXEC));
  if (!finished.valid()) throw StreamFailure(stream_label, std::strerror(errno));
  return finished;
}

}  // namespace

void Workbook::SaveToStream(int stream, const std::string& stream_label) {
  RequireOpen();
  desktop::FileDescriptor finished;
  try {
    finished = WriteToTemporaryFile(*this, stream_label);
  } catch (const std::bad_alloc&) {
    throw StreamFailure(stream_label, "there is not enough memory for it");
  }
  if (const int error = desktop::CopyToStream(finished.get(), stream)) {
    throw StreamFailure(stream_label, std::strerror(error));
  }
}

}  // namespace sheet
