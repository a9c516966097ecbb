#include "src/dialogs/qt/interactive_mode.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>

#include "src/dialogs/interactive_dialogs.h"
#include "src/dialogs/qt/form_factory.h"
#include "src/dialogs/qt/report_desktop.h"
#include "src/dialogs/qt/screen.h"

namespace dialogs {
namespace {

// Qt ends the process when its platform cannot start (a display that is
// named but cannot be opened), so a child process tries it first.
bool DisplayOpens(int argc, char** argv) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const int null_device = open("/dev/null", O_WRONLY);
    if (null_device >= 0) dup2(null_device, STDERR_FILENO);
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    QGuiApplication probe(argc, argv);
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class QtInteractiveMode : public driver::InteractiveMode {
 public:
  QtInteractiveMode(int& argc, char** argv) : application_(argc, argv) {}

  driver::SessionHolder& Session() override { return dialogs_.Session(); }
  driver::InteractiveAcquisition& Acquisition() override { return dialogs_.Acquisition(); }
  driver::ReportDesktop* Desktop() override { return &desktop_; }

 private:
  // Destroyed in reverse: the forms go before the application.
  QApplication application_;
  QtReportDesktop desktop_;
  QtScreen screen_;
  FormFactory views_;
  InteractiveDialogs dialogs_{views_, screen_};
};

}  // namespace

std::unique_ptr<driver::InteractiveMode> StartInteractiveMode(int& argc, char** argv) {
  if (!DisplayOpens(argc, argv)) return nullptr;
  return std::make_unique<QtInteractiveMode>(argc, argv);
}

}  // namespace dialogs
