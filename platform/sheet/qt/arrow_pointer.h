// The arrow pointer over the busy one while the report window asks the user
// something: the report may be finished while the run still shows itself busy.
#pragma once

#include <QApplication>

namespace sheet {

class ArrowPointer {
 public:
  ArrowPointer() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
  ~ArrowPointer() { QApplication::restoreOverrideCursor(); }
  ArrowPointer(const ArrowPointer&) = delete;
  ArrowPointer& operator=(const ArrowPointer&) = delete;
};

}  // namespace sheet
