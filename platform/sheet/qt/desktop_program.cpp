/*
 * Asks xdg-mime which program opens .xlsx files and takes only a normal exit with blank output for
 * a no.
 */
#include "platform/sheet/qt/desktop_program.h"

#include <QProcess>

namespace sheet {
namespace {

constexpr int kQueryMilliseconds = 3000;

}  // namespace

bool DesktopOpensWorkbooks() {
  QProcess query;
  query.start(
      QStringLiteral("xdg-mime"),
      {QStringLiteral("query"), QStringLiteral("default"),
       QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")});
  // Also false when xdg-mime could not be started, so a desktop without it counts as having a
  // program.
  if (!query.waitForFinished(kQueryMilliseconds)) {
    query.kill();
    query.waitForFinished();
    return true;
  }
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return true;
  return !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace sheet
